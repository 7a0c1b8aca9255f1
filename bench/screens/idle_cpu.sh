#!/usr/bin/env bash
# idle_cpu.sh GAME [X Y]: CPU time the game uses idling 10 s on the main
# screen under Xvfb, with the mouse at (X, Y) (default: off the board; put it
# on a tile to measure the animated selection), read from /proc.
set -euo pipefail
mx=${2:-700} my=${3:-560}
source "$(dirname "$0")/../../tests/support/game_under_x.sh"
game_under_x "$1"
rm -f "$folder/Inf/game.inf"  # start on a new game
(cd /tmp && exec "$game") &
pid=$!
sleep 3
xdotool mousemove "$mx" "$my"
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks); sleep 10; t1=$(ticks)
hz=$(getconf CLK_TCK)
awk -v t="$((t1 - t0))" -v hz="$hz" -v x="$mx" -v y="$my" \
  'BEGIN { printf "idle CPU over 10 s: %.1f%% of one core (mouse at %d,%d)\n", t * 100 / hz / 10, x, y }'
