#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# startup.sh GAME: starts GAME under Xvfb, finds its window, asks it to quit,
# and checks the log and the failure report it leaves behind.
set -euo pipefail
source "$(dirname "$0")/../support/game_under_x.sh"
# A screen larger than the game's picture: the window must still fill it.
game_under_x "$1" 1024x768
fail() { echo "FAIL: $*"; exit 1; }
printf 'left over\r\n' > "$folder/Error.rep"

(cd /tmp && "$game") &
pid=$!
wait_for_window || fail "no window titled Brimov Zorvex"
[ ! -e "$folder/Error.rep" ] || fail "old Error.rep still there after start"
sleep 1
kill -TERM "$pid"   # the desktop's quit request
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "game did not end"
wait "$pid" || true
[ ! -e "$folder/Error.rep" ] || fail "Error.rep after a clean end: $(cat "$folder/Error.rep")"
last=$(tail -n 1 "$folder/Log.txt" | tr -d '\r')
[ "$last" = "DxClose launched" ] || fail "Log.txt ends with '$last'"
head -n 1 "$folder/Log.txt" | grep -q $'^\tGame log:' || fail "Log.txt header"
echo "startup: ok"
