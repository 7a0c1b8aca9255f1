#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# wait_cpu.sh GAME PROBE NEAR_END: the CPU time the real game takes under
# Xvfb while it waits, 10 s in each state, read from /proc (user + system):
#   - the start-up question "LAST GAME" left open (a dialog);
#   - the idle main screen, the mouse off the board;
#   - the options dialog left open;
#   - the demo, which starts after a minute without input;
#   - the name entry left open (a game ended with a new hiscore).
# PROBE is tests/e2e's frame_probe, NEAR_END its near_end_game (both built with
# the tests): build/bin/... or build/tests/e2e/... .
#   bench/screens/wait_cpu.sh build/game/zorvex build/tests/e2e/frame_probe build/tests/e2e/near_end_game
set -euo pipefail
probe=$(realpath "$2")
near_end=$(realpath "$3")
source "$(dirname "$0")/../../tests/support/game_under_x.sh"
game_under_x "$1"
inf="$folder/Inf"
mkdir -p "$inf"
rm -f "$inf"/game.inf "$inf"/scores.inf "$inf"/Options.inf

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
# measure LABEL: the share of one core over the next 10 s.
measure() {
  sleep 1   # the opening transition is over
  local t0 t1
  t0=$(ticks); sleep 10; t1=$(ticks)
  awk -v t="$((t1 - t0))" -v hz="$hz" -v what="$1" 'BEGIN { printf "%-28s %5.1f%% of one core\n", what, t * 100 / hz / 10 }'
}
start_game() {
  (cd /tmp && exec "$game") &
  pid=$!
  wait_for_window || { echo "no window"; exit 1; }
}

read -r end_x end_y _ < <("$near_end" "$inf/game.inf" 1600)
cp "$inf/game.inf" "$work/near-end.inf"
start_game
xdotool mousemove 790 590
paper 200 170 || { echo "no LAST GAME question"; exit 1; }
measure "start-up question open:"
xdotool mousemove 470 332 click 1   # No
no_paper || { echo "the question did not close"; exit 1; }
xdotool mousemove 790 590
measure "main screen, idle:"
xdotool key F5
sleep 1
measure "options dialog open:"
xdotool key Escape
sleep 1
xdotool mousemove 790 590
echo "waiting a minute for the demo..."
sleep 62
measure "demo playing:"
kill -9 "$pid"; wait "$pid" 2>/dev/null || true
pid=""

cp "$work/near-end.inf" "$inf/game.inf"
start_game
paper 200 170 || { echo "no LAST GAME question the second time"; exit 1; }
xdotool mousemove 310 332 click 1   # Yes
no_paper || { echo "the question did not close"; exit 1; }
sleep 1   # the main screen's entry transition
xdotool mousemove "$end_x" "$end_y" click 1
paper 210 160 || { echo "no name entry"; exit 1; }
xdotool mousemove 790 590
measure "name entry open:"
