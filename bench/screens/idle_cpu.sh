#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# idle_cpu.sh GAME [X Y [hidden]]: CPU time the game uses idling 10 s on the
# main screen under Xvfb, with the mouse at (X, Y) (default: off the board; put
# it on a tile to measure the animated selection), read from /proc. With
# "hidden" the window is taken off the screen first (as when minimised).
set -euo pipefail
mx=${2:-700} my=${3:-560} state=${4:-shown}
source "$(dirname "$0")/../../tests/support/game_under_x.sh"
game_under_x "$1"
rm -f "$folder/Inf/game.inf"  # start on a new game
(cd /tmp && exec "$game") &
pid=$!
sleep 3
xdotool mousemove "$mx" "$my"
if [ "$state" = hidden ]; then
  wait_for_window || { echo "no window"; exit 1; }
  xdotool search --name '^Brimov Zorvex$' windowunmap
fi
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks); sleep 10; t1=$(ticks)
hz=$(getconf CLK_TCK)
awk -v t="$((t1 - t0))" -v hz="$hz" -v x="$mx" -v y="$my" -v s="$state" \
  'BEGIN { printf "idle CPU over 10 s: %.1f%% of one core (mouse at %d,%d, window %s)\n", t * 100 / hz / 10, x, y, s }'

