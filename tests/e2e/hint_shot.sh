#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# hint_shot.sh GAME PROBE OUTDIR: the README's picture of the hint on a yellow
# tile (main-hint-yellow.png), from the real game under Xvfb. The saved game
# holds yellow tiles only (kind 8), so whichever tile the hint picks is yellow.
set -euo pipefail
probe=$(realpath "$2")
out=$(realpath "$3")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
grab() { "$probe" "$work/$1.xwd" 209 50 384 384 > "$work/$1"; }
# The record: cell (x, y) is byte 22x + y; one move made, two tiles due (1, 2, 3 next).
python3 - "$folder/Inf/game.inf" <<'PY'
import struct, sys
board = bytearray(308)
for x, y in [(1, 2), (3, 1), (2, 4), (4, 3), (5, 5), (6, 2), (3, 6), (1, 6), (6, 4)]:
    board[22 * x + y] = 8
open(sys.argv[1], "wb").write(bytes(board) + struct.pack("<iiiiIiii", 1, 2, 0, 0, 12345, 1, 2, 3))
PY
(cd /tmp && exec "$game") &
pid=$!
wait_for_window || fail "no window"
for _ in $(seq 100); do
  "$probe" "$work/Xvfb_screen0" 220 236 60 8 > "$work/q"
  [ "$(cut -d' ' -f2 "$work/q")" -gt 650 ] && break
  sleep 0.1
done
xdotool key y mousemove 790 590
for _ in $(seq 60); do
  cp "$work/Xvfb_screen0" "$work/a.xwd"; grab a; sleep 0.2; cp "$work/Xvfb_screen0" "$work/b.xwd"; grab b
  differ a b || break
done
xdotool key h
for _ in $(seq 100); do
  cp "$work/Xvfb_screen0" "$work/h.xwd"; grab h
  if differ a h; then convert "xwd:$work/h.xwd" "$out/main-hint-yellow.png"; echo "hint_shot: ok"; exit 0; fi
  sleep 0.02
done
fail "H showed no ring"
