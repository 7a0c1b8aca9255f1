#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# coach_shots.sh GAME PROBE OUTDIR [LANG]: the README's pictures of the engine
# as a coach, from the real game under Xvfb: a game on a board code played
# with the keyboard to its end, the engine's race on the same board shown
# under the board once it has finished (main-race.png); then a new game and
# H, the hint with its words (main-hint-words.png). LANG (en by default)
# chooses the language.
set -euo pipefail
probe=$(realpath "$2")
out=$(realpath "$3")
lang=${4:-en}
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
plaque() { grab "$1" 185 462 433 25; }
(cd /tmp && exec "$game" --lang "$lang" --board 0K7M-3QPF) &
pid=$!
wait_for_window || fail "no window"
shown || fail "the main screen did not come up"
away
# Arrows and Enter play one move after another until the game ends; the race
# starts with the end, before the end-of-game box.
for _ in $(seq 400); do
  grep -qF "Engine race on the board" "$folder/Log.txt" 2>/dev/null && break
  xdotool key Right Return
  sleep 0.05
done
log_has "Engine race on the board" || fail "the game did not end"
# Enter closes the box (or takes the name and closes the table); on the
# ended board it does nothing. The race's score is logged once the screen sees it.
for _ in $(seq 600); do
  grep -qF "Engine race:" "$folder/Log.txt" && break
  xdotool key Return
  sleep 0.1
done
log_has "Engine race:" || fail "the race did not end"
# Its line comes first for four seconds: the plaque settles on it.
settle 185 462 433 25 || fail "the plaque did not settle"
convert "xwd:$work/Xvfb_screen0" "$out/main-race.png"
# A new game (the ended one gives way at once) and the hint.
xdotool key F2
main_ready
plaque before
grab ring_off 209 50 384 384
xdotool key h
# The words and the ring come in one redraw: the picture is taken while the
# ring shows (it flashes four times a second for one second).
changes before 185 462 433 25 || fail "H wrote nothing under the board"
for _ in $(seq 50); do
  cp "$work/Xvfb_screen0" "$work/hint.xwd"
  "$probe" "$work/hint.xwd" 209 50 384 384 > "$work/ring_on"
  differ ring_off ring_on && break
  sleep 0.02
done
differ ring_off ring_on || fail "H showed no ring"
convert "xwd:$work/hint.xwd" "$out/main-hint-words.png"
echo "coach_shots: ok ($lang)"
