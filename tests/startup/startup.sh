#!/usr/bin/env bash
# startup.sh GAME: starts GAME under Xvfb, finds its window, asks it to quit,
# and checks the log and the failure report it leaves behind.
set -euo pipefail
work=$(mktemp -d)
# A private copy of the game folder: a player's saved game and log stay untouched.
cp -r "$(dirname "$1")" "$work/game"
game="$work/game/$(basename "$1")"
folder=$(dirname "$game")
fail() { echo "FAIL: $*"; exit 1; }

printf 'left over\r\n' > "$folder/Error.rep"
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display

(cd /tmp && "$game") &
pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Brimov Zorvex$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled Brimov Zorvex"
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
