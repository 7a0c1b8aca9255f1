#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# keys.sh GAME PROBE: the real game under Xvfb, played with the keyboard only.
#
# H makes the hinted tile flash (the board changes for a moment and is back
# after the second), then an arrow key and Enter play three moves and
# Ctrl+Q leaves with a saved game that counts them. The mouse stays parked away from the board throughout.
set -euo pipefail
probe=$(realpath "$2")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
saved="$folder/Inf/game.inf"
# The board alone (no preview): the hint and the selection show there.
board() { grab "$1" 209 50 384 384; }
# settled NAME: waits until the board holds still, keeps the look as NAME.
settled() { settle 209 50 384 384 || fail "the board does not settle"; cp "$work/s2" "$work/$1"; }

rm -f "$saved" "$folder/Error.rep"
(cd /tmp && exec "$game") &
pid=$!
wait_for_window || fail "no window"
away
shown || fail "the main screen did not come up"
key() { xdotool key "$@"; }

# The hint: some look within its second differs from the still board, and it
# goes away. A machine loaded by other work can starve the game or the looks
# through the whole second, so H is pressed up to three times.
settled still
flashed=no
for _ in 1 2 3; do
  key h
  for _ in $(seq 10); do
    board look
    if differ still look; then flashed=yes; break 2; fi
    sleep 0.1
  done
done
[ "$flashed" = yes ] || fail "H flashed nothing"
ended=no
for _ in $(seq 100); do
  board after
  differ still after || { ended=yes; break; }
  sleep 0.1
done
[ "$ended" = yes ] || fail "the hint flash did not end"

# The keyboard alone plays: an arrow selects, Enter moves, three times; the
# saved game counts the moves. The selected tile turns, so the board differs
# from the still one.
key Right
changes still 209 50 384 384 || fail "the arrow key selected nothing"
# Each Enter waits for its move on disk (the game keeps one key press
# waiting while a move runs).
for n in 1 2 3; do
  key Return
  wait_moves "$n" || fail "Enter made no move $n"
done
key ctrl+q
wait_end
[ "$(stat -c %s "$saved")" = 340 ] || fail "no saved game"
[ "$(moves_saved)" -eq 3 ] || fail "the saved game has $(moves_saved) moves, not 3"
[ ! -e "$folder/Error.rep" ] || fail "Error.rep: $(cat "$folder/Error.rep")"
echo "keys: ok"
