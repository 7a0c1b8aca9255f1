#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# statistics.sh GAME PROBE HISTORY_TOOL [OUTDIR]: the statistics (F6) in the
# real game under Xvfb, over a generated history of 300 games.
#
# Without a game in play the line under the list is empty; after two moves
# it shows the game in play. C copies the chosen game's board code and the
# line says so. The same in Russian. With OUTDIR, the pictures for the README
# go to OUTDIR/dialog-statistics.png and OUTDIR/ru/dialog-statistics.png.
set -euo pipefail
probe=$(realpath "$2")
tool=$(realpath "$3")
out=${4:-}
[ -n "$out" ] && out=$(realpath "$out")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
saved="$folder/Inf/game.inf"
log="$folder/Log.txt"
shot() { [ -z "$out" ] || { mkdir -p "$(dirname "$out/$1")" && convert "xwd:$work/Xvfb_screen0" "$out/$1"; }; }
hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }
until_true() {
  local tries=$(($1 * 10)); shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}
logged() { grep -q -- "$1" "$log" 2>/dev/null; }
stable_screen() { settle 0 0 800 600 && [ "$(bright s2)" -gt 50 ]; }
changed() { grab now 0 0 800 600; differ before now; }
press() {
  grab before 0 0 800 600
  xdotool key "$1"
  until_true 10 changed || fail "$1 changed nothing on the screen"
  until_true 10 stable_screen || fail "the screen does not settle after $1"
}
saved_is_not() { [ -f "$saved" ] && [ "$(hex "$saved")" != "$1" ]; }
# move_by_keys: Right then Enter, until the saved game changes. Keys sent while
# the loading screen hands over to the board are dropped with its queue (a
# slow machine can show a still loading picture), so a try that moved nothing
# is made again.
move_by_keys() {
  local before; before=$(hex "$saved" 2>/dev/null || echo none)
  for _ in 1 2 3; do
    xdotool key Right
    xdotool key Return
    until_true 10 saved_is_not "$before" && return 0
  done
  fail "Right and Enter made no move"
}
stop() { kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""; }
start() {
  rm -f "$saved"
  : > "$log"
  (cd /tmp && exec "$game" --date 2026-12-24 "$@") &
  pid=$!
  wait_for_window || fail "no window"
  xdotool mousemove 790 590
  until_true 20 logged "Options loading" || fail "the screens did not load"
  until_true 20 stable_screen || fail "the main screen did not come up"
}
# The statistics dialog (700 x 520) sits at (50, 10); the line under its list
# runs from y 465 to 479, the game in play at its left, a copy's news at its right.
in_play() { grab "$1" 82 465 300 15; }
copy_news() { grab "$1" 382 465 340 15; }
ink() { [ "$(cut -d' ' -f1 "$work/$1")" != "$(cut -d' ' -f1 "$work/$2")" ]; }

rm -f "$folder/history.sqlite"*
"$tool" --generate 300 --seed 7 --start 1796083200 "$folder/history.sqlite" >/dev/null  # from 2026-12-01

for language in en ru; do
  # A fresh start has no game in play (the dialog is left by a new run: keys
  # sent while it closes could reach it).
  start --lang "$language"
  press F6
  until_true 10 logged "Stats loading" || fail "F6 opened no statistics"
  in_play empty_line
  copy_news no_news
  stop
  start --lang "$language"
  move_by_keys
  move_by_keys
  press F6
  in_play playing
  ink empty_line playing || fail "$language: the game in play is not shown under the list"
  press c
  copy_news copied
  ink no_news copied || fail "$language: C said nothing about the copied code"
  if [ "$language" = en ]; then shot dialog-statistics.png; else shot ru/dialog-statistics.png; fi
  press Down
  copy_news after_down
  ink copied after_down || fail "$language: the copy's news stays after another game is chosen"
  stop
done
echo "statistics: the game in play shown apart, a code copied, in English and Russian"
