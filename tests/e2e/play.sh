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
fail() { echo "FAIL: $*"; exit 1; }

start_game() {
  (cd /tmp && exec "$game") &
  pid=$!
  wait_for_window || fail "no window"
  # Loading and the entry transition: wait for a lit screen that stays the same.
  xdotool mousemove 700 560
  local shown=no
  for _ in $(seq 100); do
    grab s1 0 0 800 600; sleep 0.2; grab s2 0 0 800 600
    if ! differ s1 s2 && [ "$(cut -d' ' -f2 "$work/s2")" -gt 50 ]; then shown=yes; break; fi
  done
  [ "$shown" = yes ] || fail "the main screen did not come up"
  sleep 0.3  # the first idle tick
}
wait_end() {
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "game did not end"
  wait "$pid" || true
  pid=""
}
# grab NAME X Y W H: the hash and brightness of a screen rectangle, kept as NAME.
grab() { "$probe" "$work/Xvfb_screen0" "$2" "$3" "$4" "$5" > "$work/$1"; }
# board NAME: the 8x8 board and the preview, taken with the mouse away from them.
board() { grab "$1" 209 50 591 384; }
cell() { grab "$1" $(( 209 + 48 * $2 )) $(( 50 + 48 * $3 )) 48 48; }
differ() { [ "$(cut -d' ' -f1 "$work/$1")" != "$(cut -d' ' -f1 "$work/$2")" ]; }
centre() { echo $(( 209 + 48 * $1 + 24 )) $(( 50 + 48 * $2 + 24 )); }
away() { xdotool mousemove 700 560; sleep 0.2; }
moves_saved() { od -An -t d4 -j 308 -N 4 "$saved" | tr -d ' '; }

# Clicks inner cells until one holds a tile and the move changes the board.
move_somewhere() {
  away; board before
  for c in 3,3 4,4 2,2 5,3 3,5 1,1 6,6 2,5 5,2 4,1; do
    IFS=, read -r x y <<<"$c"
    xdotool mousemove $(centre "$x" "$y"); sleep 0.15
    xdotool click 1
    sleep 1.6; away; board after
    if differ before after; then return 0; fi
  done
  fail "no click moved a tile"
}

rm -f "$saved" "$folder/Error.rep"
start_game

# A tile under the mouse animates: two looks at its cell differ.
animated=no
for c in 3,3 4,4 2,2 5,3 3,5 1,1 6,6 2,5; do
  IFS=, read -r x y <<<"$c"
  xdotool mousemove $(centre "$x" "$y"); sleep 0.15
  cell a "$x" "$y"; sleep 0.12; cell b "$x" "$y"
  if differ a b; then animated=yes; break; fi
done
[ "$animated" = yes ] || fail "no tile animates under the mouse"

move_somewhere
cp "$work/before" "$work/first"
xdotool key BackSpace; sleep 0.5; away; board undone
differ first undone && fail "undo did not bring the board back"
move_somewhere
board left
xdotool mousemove 104 394; sleep 0.2; xdotool click 1   # Exit
wait_end
[ -s "$saved" ] || fail "leaving did not save the game"
[ "$(stat -c %s "$saved")" = 340 ] || fail "saved game is not 340 bytes"
[ "$(moves_saved)" -ge 1 ] || fail "saved game has no moves"
[ ! -e "$folder/Error.rep" ] || fail "Error.rep after leaving: $(cat "$folder/Error.rep")"

cp "$saved" "$work/left.inf"
start_game
xdotool key y   # "LAST GAME": yes
sleep 0.5; away; sleep 0.5
cmp -s "$saved" "$work/left.inf" || fail "the resumed game is not kept on disk as it was"
away; board resumed
differ left resumed && fail "the resumed board differs from the one left"
move_somewhere
kill -TERM "$pid"   # the desktop's quit request while a game is on
wait_end
[ -s "$saved" ] || fail "closing the window lost the game"
[ "$(moves_saved)" -ge 2 ] || fail "closing saved $(moves_saved) moves"
[ ! -e "$folder/Error.rep" ] || fail "Error.rep after closing: $(cat "$folder/Error.rep")"
last=$(tail -n 1 "$folder/Log.txt" | tr -d '\r')
[ "$last" = "DxClose launched" ] || fail "Log.txt ends with '$last'"
echo "play: ok"
