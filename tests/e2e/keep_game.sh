#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# keep_game.sh GAME PROBE [SHOTS]: the player never loses a game, and the game
# does only what a key or click asks, played under Xvfb with clicks and keys.
#
#   - A move, then SIGKILL: Inf/game.inf already holds the move, and the next
#     start offers it with "LAST GAME".
#   - Resumed, then undo, then Ctrl+Q: the saved game is the resumed one, byte
#     for byte (undo right after a resume keeps it).
#   - An arrow key selects a tile, then a click on Hiscores: the table opens
#     and no tile moves.
#   - F2 in a game with moves asks "Start a new game?"; N keeps the game.
#   - A move, then the X server ends: the game saves and ends by itself, and
#     the next start offers the move.
# With SHOTS, the new-game question is written there (docs/ of the README).
set -euo pipefail
probe=$(realpath "$2")
shots=${3:-}
[ -n "$shots" ] && shots=$(realpath "$shots")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
saved="$folder/Inf/game.inf"

dialog_open() { paper "$@"; }
message_x=200 message_y=170
scores_x=190 scores_y=100
start_game() {
  (cd /tmp && exec "$game") &
  pid=$!
  wait_for_window || fail "no window"
}
# offered: the next start asks "LAST GAME"; Y resumes.
resume() {
  start_game
  dialog_open $message_x $message_y || fail "no LAST GAME question"
  xdotool key y
  main_ready
}

rm -f "$saved" "$folder/Error.rep"

# ---- A move, then SIGKILL ------------------------------------------------------------------
start_game
main_ready
move
move
cp "$saved" "$work/killed.inf"
kill -9 "$pid"; wait "$pid" 2>/dev/null || true; pid=""
[ "$(stat -c %s "$saved")" = 340 ] || fail "no 340-byte saved game after the kill"
[ "$(moves_saved)" = 2 ] || fail "the killed game holds $(moves_saved) moves, not 2"

# ---- Resume, undo, Ctrl+Q: the resumed game byte for byte -------------------------------------
resume
cmp -s "$saved" "$work/killed.inf" || fail "the resumed game is not kept on disk"
xdotool key BackSpace ctrl+q
wait_end
cmp -s "$saved" "$work/killed.inf" || fail "undo after the resume changed the saved game"

# ---- A keyboard selection, then a click on Hiscores --------------------------------------------
resume
board still
xdotool key Right
for _ in $(seq 40); do board look; differ still look && break; sleep 0.05; done
differ still look || fail "the arrow key selected nothing"
xdotool mousemove 104 278 click 1   # Hiscores
dialog_open $scores_x $scores_y || fail "the Hiscores button shows no table"
cmp -s "$saved" "$work/killed.inf" || fail "the click on Hiscores moved a tile"
xdotool key Escape
# The mouse onto a tile and off the board takes the selection over and drops it.
for c in 3,3 4,4 2,2 5,3; do IFS=, read -r x y <<<"$c"; xdotool mousemove $(centre "$x" "$y"); done
main_ready
cmp -s "$saved" "$work/killed.inf" || fail "a move was made after the table closed"

# ---- F2, then N ------------------------------------------------------------------------------
# The preview and the counters (the board may hold the turning selected tile).
grab kept 604 90 188 200
xdotool key F2
dialog_open $message_x $message_y || fail "F2 in a game with moves asks nothing"
if [ -n "$shots" ]; then convert "xwd:$work/Xvfb_screen0" "$shots/dialog-new-game.png"; fi
xdotool key n
main_ready
grab after_no 604 90 188 200
differ kept after_no && fail "N on the new-game question changed the game"
cmp -s "$saved" "$work/killed.inf" || fail "N on the new-game question changed the saved game"

# ---- A move, then the X server ends ----------------------------------------------------------
move
[ "$(moves_saved)" = 3 ] || fail "the move after resuming is not saved"
cp "$saved" "$work/lost.inf"
kill "$xvfb"
wait_end
cmp -s "$saved" "$work/lost.inf" || fail "the game in progress was not kept when the display went away"
grep -q "DxClose launched" "$folder/Log.txt" || fail "the game did not end on its own path"
# A new X server: the next start offers the game.
rm -f "$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -fbdir "$work" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")
resume
cmp -s "$saved" "$work/lost.inf" || fail "the game kept at the display's loss was not resumed"
xdotool key ctrl+q
wait_end
[ ! -e "$folder/Error.rep" ] || fail "Error.rep: $(cat "$folder/Error.rep")"
echo "keep_game: ok"
