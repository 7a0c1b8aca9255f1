#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# play.sh GAME PROBE: plays the real game under Xvfb with xdotool; PROBE is
# frame_probe, which reads parts of the screen from Xvfb's frame buffer file.
#
# Hovers a tile (it animates), makes moves (the board changes), undoes one
# (the board comes back), leaves with the Exit button (inf/game.inf is
# written), starts again (the saved board is back and the file is gone),
# moves once more and closes the window from outside (the game is saved
# again).
set -euo pipefail
probe=$(realpath "$2")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
saved="$folder/Inf/game.inf"

start_game() {
  (cd /tmp && exec "$game") &
  pid=$!
  wait_for_window || fail "no window"
  away
  shown || fail "the main screen did not come up"
}

rm -f "$saved" "$folder/Error.rep"
start_game

# A tile under the mouse animates: a look at its cell changes.
animated=no
for c in 3,3 4,4 2,2 5,3 3,5 1,1 6,6 2,5; do
  IFS=, read -r x y <<<"$c"
  cell a "$x" "$y"
  xdotool mousemove $(centre "$x" "$y")
  for _ in $(seq 10); do  # a tile starts turning at once; an empty cell stays
    sleep 0.1; cell b "$x" "$y"
    differ a b && { animated=yes; break 2; }
  done
done
[ "$animated" = yes ] || fail "no tile animates under the mouse"

move
xdotool key BackSpace
wait_moves 0 || fail "undo did not reach the disk"
away; settle 209 50 384 384 || fail "the board does not hold still after undo"
differ before_move s2 && fail "undo did not bring the board back"
move
move
board left
xdotool mousemove 104 394 click 1   # Exit
wait_end
[ -s "$saved" ] || fail "leaving did not save the game"
[ "$(stat -c %s "$saved")" = 340 ] || fail "saved game is not 340 bytes"
[ "$(moves_saved)" -ge 1 ] || fail "saved game has no moves"
[ ! -e "$folder/Error.rep" ] || fail "Error.rep after leaving: $(cat "$folder/Error.rep")"

cp "$saved" "$work/left.inf"
start_game
xdotool key y   # "LAST GAME": yes
no_paper || fail "the LAST GAME question stayed"
away; shown || fail "the resumed game did not come up"
cmp -s "$saved" "$work/left.inf" || fail "the resumed game is not kept on disk as it was"
board resumed
differ left resumed && fail "the resumed board differs from the one left"
move
kill -TERM "$pid"   # the desktop's quit request while a game is on
wait_end
[ -s "$saved" ] || fail "closing the window lost the game"
[ "$(moves_saved)" -ge 3 ] || fail "closing saved $(moves_saved) moves"
[ ! -e "$folder/Error.rep" ] || fail "Error.rep after closing: $(cat "$folder/Error.rep")"
last=$(tail -n 1 "$folder/Log.txt" | tr -d '\r')
[ "$last" = "DxClose launched" ] || fail "Log.txt ends with '$last'"
echo "play: ok"
