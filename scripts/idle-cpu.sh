#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# idle-cpu.sh GAME [SECONDS]: how much CPU the game uses while it idles on
# the main screen with a game (no input, no animation running), under a
# virtual X server. Reads utime + stime of the process from /proc before and
# after SECONDS (default 30) of idling and prints the share of one core,
# then each thread's share from its run time in nanoseconds (schedstat): the
# game's own thread apart from the sound mixer's.
# A bench tool, not a test: the figure depends on the machine.
set -euo pipefail
seconds=${2:-30}
source "$(dirname "$0")/../tests/support/game_under_x.sh"
fail() { echo "FAIL: $*"; exit 1; }
game_under_x "$1"
(cd /tmp && exec "$game" 2>"$work/stderr") &
pid=$!
wait_for_window || fail "no window"
xdotool mousemove 790 590
for _ in $(seq 100); do grep -q "Main loading" "$folder/Log.txt" 2>/dev/null && break; sleep 0.1; done
grep -q "Main loading" "$folder/Log.txt" || fail "the main screen was not loaded"
sleep 3  # the entry transition and the first idle ticks are not idling
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
threads() { for t in /proc/$pid/task/*; do echo "$(basename "$t") $(cat "$t/comm") $(cut -d' ' -f1 "$t/schedstat")"; done; }
hz=$(getconf CLK_TCK)
threads > "$work/threads.before"
before=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
end=$(date +%s.%N)
threads > "$work/threads.after"
kill -0 "$pid" || fail "the game ended"
awk -v t=$((after - before)) -v hz="$hz" -v a="$start" -v b="$end" 'BEGIN {
  s = b - a
  printf "idle %.1f s on the main screen: %d ticks of CPU (%.2f s), %.3f %% of one core\n", s, t, t / hz, 100 * t / hz / s
}'
join "$work/threads.before" "$work/threads.after" | awk -v a="$start" -v b="$end" '{
  printf "  thread %s: %.3f %% of one core\n", $2, 100 * ($5 - $3) / 1e9 / (b - a)
}'
