#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# keys.sh GAME PROBE: the real game under Xvfb, played with the keyboard only.
#
# H makes the hinted tile flash (the board changes for a moment and is back
# after the second), then an arrow key and Enter play three moves and
# Escape leaves with a saved game that counts them. The mouse stays parked away from the board throughout.
set -euo pipefail
probe=$(realpath "$2")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
saved="$folder/Inf/game.inf"
fail() { echo "FAIL: $*"; exit 1; }
grab() { "$probe" "$work/Xvfb_screen0" "$2" "$3" "$4" "$5" > "$work/$1"; }
board() { grab "$1" 209 50 384 384; }
differ() { [ "$(cut -d' ' -f1 "$work/$1")" != "$(cut -d' ' -f1 "$work/$2")" ]; }
moves_saved() { od -An -t d4 -j 308 -N 4 "$saved" | tr -d ' '; }
# settled NAME: waits until two looks at the board a moment apart agree, keeps it as NAME.
settled() {
  for _ in $(seq 60); do
    board s1; sleep 0.25; board s2
    if ! differ s1 s2; then cp "$work/s2" "$work/$1"; return 0; fi
  done
  fail "the board does not settle"
}

rm -f "$saved" "$folder/Error.rep"
(cd /tmp && exec "$game") &
pid=$!
wait_for_window || fail "no window"
xdotool mousemove 700 560
shown=no
for _ in $(seq 100); do
  grab a 0 0 800 600; sleep 0.2; grab b 0 0 800 600
  if ! differ a b && [ "$(cut -d' ' -f2 "$work/b")" -gt 50 ]; then shown=yes; break; fi
done
[ "$shown" = yes ] || fail "the main screen did not come up"
key() { xdotool key "$@"; }

# The hint: some look within its second differs from the still board, and it
# goes away. A machine loaded by other work can starve the game or the looks
# through the whole second, so H is pressed up to three times.
settled still
flashed=no
for _ in 1 2 3; do
  key h
  for _ in $(seq 30); do
    board look
    if differ still look; then flashed=yes; break 2; fi
    sleep 0.05
  done
done
[ "$flashed" = yes ] || fail "H flashed nothing"
ended=no
for _ in $(seq 60); do
  board after
  if ! differ still after; then ended=yes; break; fi
  sleep 0.1
done
[ "$ended" = yes ] || fail "the hint flash did not end"

# The keyboard alone plays: an arrow selects, Enter moves, three times; the
# saved game counts the moves. The game keeps one key press waiting while a
# move runs, so each Enter waits for the preview to show the move's new next
# tiles. The selected tile turns, so the board differs from the still one.
key Right
selected=no
for _ in $(seq 40); do
  board look
  if differ still look; then selected=yes; break; fi
  sleep 0.05
done
[ "$selected" = yes ] || fail "the arrow key selected nothing"
for move in 1 2 3; do
  grab preview_before 600 110 200 60
  key Return
  for _ in $(seq 100); do
    grab preview_after 600 110 200 60
    differ preview_before preview_after && break
    sleep 0.05
  done
done
key Escape
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Escape did not leave"
wait "$pid" || true
pid=""
[ "$(stat -c %s "$saved")" = 340 ] || fail "no saved game"
[ "$(moves_saved)" -eq 3 ] || fail "the saved game has $(moves_saved) moves, not 3"
[ ! -e "$folder/Error.rep" ] || fail "Error.rep: $(cat "$folder/Error.rep")"
echo "keys: ok"
