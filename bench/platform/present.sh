#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# present.sh BENCH [WxH]: runs the present benchmark on a virtual X screen of
# WxH (default 1920x1080: the full-screen picture is then scaled 1.8x).
set -euo pipefail
bench=$(realpath "$1")
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${2:-1920x1080}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=:$(head -n 1 "$work/display") "$bench" "${@:3}"
