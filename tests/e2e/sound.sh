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
saved="$folder/Inf/game.inf"
out="$work/out.raw"
bytes_per_second=$(( 44100 * 4 ))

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
# it; sets quiet_end (the output before the move) and move_start / move_end
# (the output from the move's first click to a second after its end).
play_with() {
  rm -f "$out" "$folder/Inf/game.inf"
  printf '\x01\x00\x00\x00'"$(printf '\\x%02x' "$1")"'\x00\x00\x00' > "$folder/Inf/Options.inf"
  (cd /tmp && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" exec "$game") &
  pid=$!
  wait_for_window || fail "no window"
  away
  shown || fail "the main screen did not come up"
  # Hovering the buttons of the left column plays nothing.
  for y in 150 200 250 300 350 400; do xdotool mousemove 104 "$y"; done
  away
  shown || fail "the screen does not hold still after hovering"
  quiet_end=$(size)
  move_start=$quiet_end
  move
  # The move's sounds, and a second after them.
  move_end=$(( $(size) + bytes_per_second ))
  wait_output "$move_end"
  kill -TERM "$pid"
  wait_end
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
