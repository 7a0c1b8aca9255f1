#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# review_shot.sh GAME PROBE HISTORYTOOL OUTDIR: the replay viewer's review of
# every move, in English and Russian, as pictures for the README.
#
# A generated game (a greedy player's, so most moves cost something) is
# exported as a replay file and opened with --replay; Space pauses it, Right
# steps a few moves, and once the whole game is reviewed (the log says so)
# the screen is taken; C then jumps to the costliest move.
set -euo pipefail
probe=$(realpath "$2")
history_tool=$(realpath "$3")
out=$(realpath "$4")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
log="$folder/Log.txt"
until_true() {
  local tries=$(($1 * 10)); shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}
logged() { grep -q -- "$1" "$log" 2>/dev/null; }
changed() { grab now 0 0 800 600; differ before now; }
shot() { convert "xwd:$work/Xvfb_screen0" "$out/$1"; }

# A player who has seen how to play: its reminder would take turns with the review's line.
mkdir -p "$folder/Inf" && echo seen > "$folder/Inf/Help.inf"
"$history_tool" --generate 1 --seed 7 "$work/h.sqlite" > /dev/null
"$history_tool" --replay 1 "$work/h.sqlite" > "$work/replay.txt"

for lang in en ru; do
  : > "$log"
  (cd /tmp && exec "$game" --lang "$lang" --replay "$work/replay.txt") &
  pid=$!
  wait_for_window || fail "no window"
  xdotool mousemove 700 590
  until_true 20 logged "Replay " || fail "--replay opened no viewer"
  xdotool key space
  for _ in 1 2 3; do
    grab before 0 0 800 600
    xdotool key Right
    until_true 10 changed || fail "Right did not step"
  done
  until_true 60 logged "Review done" || fail "the review did not finish"
  until_true 10 settle 0 0 800 600 || fail "the screen does not settle"
  if [ "$lang" = en ]; then shot replay-review.png; else mkdir -p "$out/ru" && shot ru/replay-review.png; fi
  # C walks the three costliest; the first may be the position already shown.
  jumped=""
  for _ in 1 2 3; do
    grab before 0 0 800 600
    xdotool key c
    until_true 3 changed && { jumped=yes; break; }
  done
  [ -n "$jumped" ] || fail "C jumped nowhere"
  until_true 10 settle 0 0 800 600 || fail "the screen does not settle after C"
  if [ "$lang" = en ]; then shot replay-review-costliest.png; else shot ru/replay-review-costliest.png; fi
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
done
echo "review pictures in $out"
