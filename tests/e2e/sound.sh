#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# sound.sh GAME PROBE: the real game under Xvfb with SDL's "disk" audio
# driver, which writes the mixed output (44.1 kHz, 16-bit stereo) to a file.
#
# With the options volume 6 the start and hovering stay silent and a move is
# heard (the output after it is not silent); with volume 1 the same play
# leaves the whole output silent. The volume is written into Inf/Options.inf
# (8 bytes: animation flag, 3 reserved, 32-bit volume) before each start.
set -euo pipefail
probe=$(realpath "$2")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
fail() { echo "FAIL: $*"; exit 1; }
out="$work/out.raw"
bytes_per_second=$(( 44100 * 4 ))

grab() { "$probe" "$work/Xvfb_screen0" "$2" "$3" "$4" "$5" > "$work/$1"; }
board() { grab "$1" 209 50 591 384; }
differ() { [ "$(cut -d' ' -f1 "$work/$1")" != "$(cut -d' ' -f1 "$work/$2")" ]; }
centre() { echo $(( 209 + 48 * $1 + 24 )) $(( 50 + 48 * $2 + 24 )); }
away() { xdotool mousemove 700 560; sleep 0.2; }
size() { stat -c %s "$out" 2>/dev/null || echo 0; }
# peak FROM TO: the largest absolute sample between two byte offsets of the output.
peak() {
  head -c "$2" "$out" | tail -c +$(( $1 + 1 )) | od -An -v -t d2 |
    awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }'
}
# wait_output BYTES: until the output holds at least BYTES bytes (the driver writes in real time).
wait_output() {
  for _ in $(seq 200); do [ "$(size)" -ge "$1" ] && return 0; sleep 0.05; done
  fail "the audio output stopped at $(size) bytes"
}

# play_with VOLUME: starts the game, hovers the buttons, makes a move, ends
# it; sets quiet_end (the output before the move) and move_start / move_end.
play_with() {
  rm -f "$out" "$folder/Inf/game.inf"
  printf '\x01\x00\x00\x00'"$(printf '\\x%02x' "$1")"'\x00\x00\x00' > "$folder/Inf/Options.inf"
  (cd /tmp && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" exec "$game") &
  pid=$!
  wait_for_window || fail "no window"
  away
  local shown=no
  for _ in $(seq 100); do
    grab s1 0 0 800 600; sleep 0.2; grab s2 0 0 800 600
    if ! differ s1 s2 && [ "$(cut -d' ' -f2 "$work/s2")" -gt 50 ]; then shown=yes; break; fi
  done
  [ "$shown" = yes ] || fail "the main screen did not come up"
  # Hovering the buttons of the left column plays nothing.
  for y in 150 200 250 300 350 400; do xdotool mousemove 104 "$y"; sleep 0.1; done
  away
  quiet_end=$(size)
  # A move: click inner cells until the board changes.
  move_start=""
  for c in 3,3 4,4 2,2 5,3 3,5 1,1 6,6 2,5 5,2 4,1; do
    IFS=, read -r x y <<<"$c"
    board before
    xdotool mousemove $(centre "$x" "$y"); sleep 0.15
    move_start=$(size)
    xdotool click 1
    sleep 1.6; away; board after
    if differ before after; then break; fi
    move_start=""
  done
  [ -n "$move_start" ] || fail "no click moved a tile"
  move_end=$(( move_start + 2 * bytes_per_second ))
  wait_output "$move_end"
  kill -TERM "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "game did not end"
  wait "$pid" || true
  pid=""
  ! grep -a "^Sound" "$folder/Log.txt" || fail "the sound did not start cleanly"
}

play_with 6
[ "$quiet_end" -gt 0 ] || fail "no audio output before the move"
p=$(peak 0 "$quiet_end"); [ "$p" -eq 0 ] || fail "volume 6: start and hovering are not silent (peak $p)"
p=$(peak "$move_start" "$move_end"); [ "$p" -gt 1000 ] || fail "volume 6: the move is not heard (peak $p)"
echo "volume 6: move peak $p"

play_with 1
p=$(peak 0 "$(size)"); [ "$p" -eq 0 ] || fail "volume 1: the output is not silent (peak $p)"
echo "volume 1: silent over $(( $(size) / bytes_per_second )) s"
echo "sound: ok"
