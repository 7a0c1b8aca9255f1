#!/usr/bin/env bash
# idle_cpu.sh GAME [X Y]: CPU time the game uses idling 10 s on the main
# screen under Xvfb, with the mouse at (X, Y) (default: off the board; put it
# on a tile to measure the animated selection), read from /proc.
set -euo pipefail
game=$(realpath "$1")
mx=${2:-700} my=${3:-560}
work=$(mktemp -d)
# A private copy of the game folder: a player's saved game stays untouched.
cp -r "$(dirname "$game")" "$work/game"
game="$work/game/$(basename "$game")"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
pid=""
trap '[ -n "$pid" ] && kill -9 $pid 2>/dev/null; kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")
rm -f "$(dirname "$game")/Inf/game.inf"  # start on a new game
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
