#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# feedback_shots.sh GAME PROBE OUTDIR: the README's pictures of what the main
# screen tells and marks, in English (OUTDIR) and Russian (OUTDIR/ru), from the
# real game under Xvfb: main-board-code.png (the board's code under the
# counters), main-selection.png (a tile selected with the keyboard, outlined)
# main-undo-notice.png (an undo with no move to undo, said under the board)
# and main-undo-once.png (a second undo after a move).
set -euo pipefail
probe=$(realpath "$2")
out=$(realpath "$3")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
export LC_ALL=C
unset LANG LC_MESSAGES LANGUAGE
saved="$folder/Inf/game.inf"
mkdir -p "$folder/Inf" "$out/ru"
touch "$folder/Inf/Help.inf"  # the help was seen: the plaque keeps its own line
# plaque_usual: waits until the line under the board is its usual one again (a notice has gone).
plaque_usual() {
  for _ in $(seq 100); do
    grab now 190 462 420 26; differ usual now || return 0
    sleep 0.1
  done
  return 1
}
# shot NAME DIR: the screen as it is now.
shot() { convert "xwd:$work/Xvfb_screen0" "$2/$1"; }
for language in en ru; do
  dir=$out
  [ "$language" = ru ] && dir=$out/ru
  rm -f "$saved"
  (cd /tmp && LANGUAGE=$language exec "$game") &
  pid=$!
  wait_for_window || fail "no window"
  shown || fail "the main screen did not come up"
  main_ready
  shot main-board-code.png "$dir"
  grab usual 190 462 420 26
  # Backspace with no move made: the notice under the board.
  grab plaque 190 462 420 26
  xdotool key BackSpace
  changes plaque 190 462 420 26 || fail "Backspace said nothing under the board"
  settle 190 462 420 26 || true
  shot main-undo-notice.png "$dir"
  # Two moves, an undo, and a second undo, which says why it does nothing.
  plaque_usual || fail "the notice stayed"
  move
  move
  board played
  xdotool key BackSpace
  changes played 209 50 384 384 || fail "Backspace undid nothing"
  settle 209 50 384 384 || true
  plaque_usual || fail "the line under the board changed"
  xdotool key BackSpace
  changes usual 190 462 420 26 || fail "a second Backspace said nothing under the board"
  settle 190 462 420 26 || true
  shot main-undo-once.png "$dir"
  # Right: the keyboard selects the first tile, outlined.
  board before
  xdotool key Right
  changes before 209 50 384 384 || fail "Right selected nothing"
  settle 209 50 384 384 || true
  shot main-selection.png "$dir"
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
done
echo "feedback_shots: main-board-code.png, main-undo-notice.png, main-undo-once.png, main-selection.png in en and ru"
