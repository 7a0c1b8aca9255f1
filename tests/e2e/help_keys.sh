#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# help_keys.sh GAME PROBE [SHOTS]: the real game under Xvfb, how to play and
# the desktop's usual keys.
#
# F1 opens how to play, Right turns a page (its text changes), Escape closes
# it onto the very board it opened over. After a move, Ctrl+N asks the
# new-game question and N keeps the game; Ctrl+Z undoes the move; Ctrl+F1
# shows the list of keys. With SHOTS, a folder, every page of how to play and
# the list of keys are also kept there as PNG pictures (for docs/).
set -euo pipefail
probe=$(realpath "$2")
shots=${3:+$(realpath "$3")}
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
saved="$folder/Inf/game.inf"
board() { grab "$1" 209 50 384 384; }
# The dialogs sit centred, 30 pixels above the middle: how to play (640 x 480)
# at (80, 30), its page text right of the small board; the list of keys
# (740 x 456) at (30, 42); the question (400 x 200) at (200, 170).
page_text() { grab "$1" 380 120 320 130; }
question() { grab "$1" 200 170 400 200; }
preview() { grab "$1" 600 110 200 60; }
moves_saved() { od -An -t d4 -j 308 -N 4 "$saved" | tr -d ' '; }
key() { xdotool key "$@"; }
shot() {
  [ -z "$shots" ] && return 0
  settle 0 0 800 600 || true   # a dialog's opening has ended
  convert "xwd:$work/Xvfb_screen0" "$shots/$1"
}
# until TRIES TEST...: runs TEST every 0.05 s until it holds; false if it never does.
until_true() {
  local tries=$1
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
# settled NAME: waits until the board holds still, keeps the look as NAME.
settled() { settle 209 50 384 384 || fail "the board does not settle"; cp "$work/s2" "$work/$1"; }
changed() { "$1" now && differ "$2" now; }
same() { "$1" now && ! differ "$2" now; }

rm -f "$saved" "$folder/Error.rep" "$folder/Inf/Help.inf"
(cd /tmp && exec "$game") &
pid=$!
wait_for_window || fail "no window"
away
shown || fail "the main screen did not come up"

# ---- How to play ---------------------------------------------------------------
settled before_help
page_text main_text
key F1
until_true 100 changed page_text main_text || fail "F1 opened nothing"
page_text page1
shot help-page1.png
for page in 2 3 4 5; do
  page_text last
  key Right
  until_true 100 changed page_text last || fail "Right did not turn to page $page"
  shot "help-page$page.png"
done
key Escape
until_true 100 same board before_help || fail "Escape did not return to the same board"
[ -s "$folder/Inf/Help.inf" ] || fail "opening the help was not remembered"

# ---- The list of keys ----------------------------------------------------------
grab whole_before 0 0 800 600
key ctrl+F1
until_true 100 changed page_text main_text || fail "Ctrl+F1 showed nothing"
shot dialog-keys.png
key Escape
until_true 100 same board before_help || fail "Escape did not close the list of keys"

# ---- Ctrl+N asks, N keeps the game; Ctrl+Z undoes ---------------------------------
preview p0
key Right
key Return
until_true 200 changed preview p0 || fail "no move was made"
until_true 100 test -s "$saved" || fail "the move was not saved"
[ "$(moves_saved)" -eq 1 ] || fail "the saved game has $(moves_saved) moves, not 1"
preview p1
question no_question
key ctrl+n
until_true 100 changed question no_question || fail "Ctrl+N did not ask"
key n
until_true 100 same question no_question || fail "N did not close the question"
same preview p1 || fail "N did not keep the game"
[ "$(moves_saved)" -eq 1 ] || fail "the game was not kept"
key ctrl+z
until_true 100 same preview p0 || fail "Ctrl+Z did not undo the move"
until_true 100 test ! -e "$saved" || fail "the undone game is still saved as one with moves"

# ---- Ctrl+Q leaves (Escape on the board does nothing) ---------------------------
key Right
key Return
until_true 200 test -s "$saved" || fail "the second move was not saved"
key ctrl+q
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Ctrl+Q did not leave"
wait "$pid" || true
pid=""
[ "$(moves_saved)" -eq 1 ] || fail "leaving with Ctrl+Q did not keep the game"
[ ! -e "$folder/Error.rep" ] || fail "Error.rep: $(cat "$folder/Error.rep")"
# A clean end closes the history and gives the folder back: no log, index or lock left.
[ -s "$folder/history.sqlite" ] || fail "no history after two moves"
for left in history.sqlite-wal history.sqlite-shm Zorvex.lock; do
  [ ! -e "$folder/$left" ] || fail "$left left behind after leaving with Ctrl+Q"
done

# ---- A pad plugged in: its hint on the plaque ------------------------------------
# SDL's virtual pad (ZORVEX_VIRTUAL_PAD=1) is noticed like a real one; the
# plaque under the board then tells the pad's buttons for a while.
grab plain 198 462 407 25
rm -f "$saved"
(cd /tmp && ZORVEX_VIRTUAL_PAD=1 exec "$game") &
pid=$!
wait_for_window || fail "no window with a pad"
away
shown || fail "the main screen did not come up with a pad"
changes plain 198 462 407 25 || fail "a plugged-in pad shows no hint"
shot main-pad.png
kill -TERM "$pid"
wait_end
echo "help and keys: ok"
