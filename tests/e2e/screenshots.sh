#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# screenshots.sh GAME PROBE OUTDIR: the README's pictures of the main screen, taken
# under Xvfb: main-screen.png (a tile under the mouse), main-move.png (a
# move's red flash and glow) and main-counters.png (the counters once a move
# has scored). The screen is read straight from Xvfb's frame
# buffer file, so a burst of copies catches the 150 ms flash.
set -euo pipefail
probe=$(realpath "$2")
out=$(realpath "$3")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
saved="$folder/Inf/game.inf"
rm -f "$saved"
(cd /tmp && exec "$game") &
pid=$!
wait_for_window || fail "no window"
away
shown || fail "the main screen did not come up"
# Hot red pixels on the board (sampled every fourth pixel): the flash adds many.
reds() {
  convert "$1[384x384+209+50]" -sample 25% -fx "(r>0.8&&g<0.35&&b<0.35)?1:0" -format "%[fx:round(mean*9216)]" info:
}
# hover X Y: the pointer onto cell (x, y); waits (a second at most) for its tile to turn.
hover() {
  cell rest "$1" "$2"
  xdotool mousemove $(centre "$1" "$2")
  for _ in $(seq 10); do sleep 0.1; cell now "$1" "$2"; differ rest now && return 0; done
  return 1
}

hover 5 3 || true
convert "xwd:$work/Xvfb_screen0" "$out/main-screen.png"
best=0
for c in 3,3 4,4 2,2 5,3 3,5 4,2 2,4 5,5; do
  IFS=, read -r x y <<<"$c"
  hover "$x" "$y" || continue   # an empty cell
  want=$(( $(moves_saved) + 1 ))
  cp "$work/Xvfb_screen0" "$work/pre.xwd"
  base=$(reds "$work/pre.xwd")
  xdotool click 1
  for t in $(seq 30); do cp "$work/Xvfb_screen0" "$work/f$t.xwd"; sleep 0.02; done
  for t in $(seq 30); do
    n=$(( $(reds "$work/f$t.xwd") - base ))
    if [ "$n" -gt "$best" ]; then best=$n; convert "$work/f$t.xwd" "$out/main-move.png"; fi
  done
  wait_moves "$want" || fail "a click on a turning tile made no move"
  [ "$best" -gt 200 ] && break
done
# The counters beside the board show their values once a move has scored.
away; settle 209 50 591 384 || fail "the board does not hold still"
convert "xwd:$work/Xvfb_screen0" "$out/main-counters.png"
echo "screenshots: main-screen.png, main-move.png ($best flash pixels), main-counters.png"
