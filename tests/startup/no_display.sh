#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# no_display.sh GAME: started where there is no display at all (no DISPLAY,
# no WAYLAND_DISPLAY, no driver asked for), the game ends at once with a
# non-zero status, says why on standard error, and leaves Error.rep.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$(dirname "$(realpath "$1")")" "$work/game"
game="$work/game/$(basename "$1")"
fail() { echo "FAIL: $*"; exit 1; }
start=$(date +%s%N)
set +e
(cd /tmp && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$game") 2>"$work/stderr"
status=$?
set -e
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
echo "ended with status $status after $elapsed ms"
[ "$status" -ne 124 ] || fail "still running after 10 s"
[ "$status" -ne 0 ] || fail "exit status 0"
grep -q "cannot open its window: no display" "$work/stderr" || fail "no readable reason on stderr: $(cat "$work/stderr")"
grep -q "DISPLAY" "$work/stderr" || fail "the reason does not name DISPLAY"
grep -q "cannot open its window" "$work/game/Error.rep" || fail "Error.rep does not hold the reason"
last=$(tail -n 1 "$work/game/Log.txt" | tr -d '\r')
[ "$last" = "DxClose launched" ] || fail "Log.txt ends with '$last'"
echo "no_display: ok"
