#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# history_replay.sh GAME PROBE SIM [OUTDIR]: the history, replays and shared
# boards in the real game under Xvfb.
#
# Two short games, the first by clicks and the second by keys; F6 shows the
# statistics; the first game is watched to its end and exported, and
# zorvex-sim --replay on the export reaches the score the game showed.
# --board CODE starts the board zorvex-sim computes for the code, --daily
# with a fixed --date gives that day's board every time and another the next
# day. With OUTDIR, the pictures for the README go there.
set -euo pipefail
probe=$(realpath "$2")
sim=$(realpath "$3")
out=${4:-}
[ -n "$out" ] && out=$(realpath "$out")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
saved="$folder/Inf/game.inf"
log="$folder/Log.txt"
key() { xdotool key "$@"; }
shot() { [ -z "$out" ] || convert "xwd:$work/Xvfb_screen0" "$out/$1"; }
hex() { od -An -v -tx1 "$1" | tr -d ' \n'; }
score_of() { od -An -t d4 -j 320 -N 4 "$1" | tr -d ' '; }
# until SECONDS COMMAND...: retries the command every tenth of a second.
until_true() {
  local tries=$(($1 * 10)); shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}
logged() { grep -q -- "$1" "$log" 2>/dev/null; }
saved_is_not() { [ -f "$saved" ] && [ "$(hex "$saved")" != "$1" ]; }
# start ARGS...: a fresh run of the game, up to its main screen (its first idle tick has passed).
start() {
  rm -f "$saved"
  : > "$log"
  (cd /tmp && exec "$game" "$@") &
  pid=$!
  wait_for_window || fail "no window"
  xdotool mousemove 700 590
  until_true 20 logged "Options loading" || fail "the screens did not load"
  until_true 20 stable_screen || fail "the main screen did not come up"
}
# press KEY: a key whose effect shows, waiting until the screen changed (a
# key still waiting for its turn would be overtaken by the next one).
press() {
  grab before 0 0 800 600
  key "$1"
  until_true 10 changed || fail "$1 changed nothing on the screen"
}
changed() { grab now 0 0 800 600; differ before now; }
# The whole screen lit and still (settle: two looks 0.1 s apart agree).
stable_screen() { settle 0 0 800 600 && [ "$(bright s2)" -gt 50 ]; }
stop() { kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""; }
# The first inner cell (x, y) holding a tile in a record given as hex.
first_tile() {
  local h=$1 x y
  for x in 1 2 3 4 5 6; do for y in 1 2 3 4 5 6; do
    [ "${h:$((2 * (22 * x + y))):2}" != 00 ] && { echo "$x $y"; return; }
  done; done
}
click_cell() { xdotool mousemove $((209 + 48 * $1 + 24)) $((50 + 48 * $2 + 24)) click 1; }
# move_by_click: clicks the first tile of the board on disk (or of the record given) and waits for the save.
move_by_click() {
  local before; before=$(hex "$saved" 2>/dev/null || echo none)
  read -r x y < <(first_tile "${1:-$before}")
  click_cell "$x" "$y"
  until_true 10 saved_is_not "$before" || fail "the click on ($x, $y) made no move"
  echo "$x,$y"
}
move_by_keys() {
  local before; before=$(hex "$saved" 2>/dev/null || echo none)
  press Right
  key Return
  until_true 10 saved_is_not "$before" || fail "Right and Enter made no move"
}

# ---- Two games, the history, a replay watched and exported ----------------------------
start --date 2026-12-17
[ -f "$saved" ] && fail "a game without moves was saved"
# The first game: its first move by keys (the board is not on disk before a move), then clicks.
press Right
key Return
until_true 10 test -f "$saved" || fail "Right and Enter made no first move"
move_by_click > /dev/null
move_by_click > /dev/null
shown_score=$(score_of "$saved")
press F2
key y
until_true 10 bash -c "[ ! -f '$saved' ]" || fail "F2 and Y did not start a new game"
move_by_keys
move_by_keys
key F6
until_true 10 logged "Stats loading" || fail "F6 opened no statistics"
until_true 10 stable_screen || fail "the statistics do not settle"
shot statistics-dialog.png
# The recent games list the second game first: Down chooses the first game, Enter watches it.
press Down
key Return
until_true 10 logged "Replay " || fail "Enter in the statistics did not start the replay"
grab before 0 0 800 600
until_true 10 changed || fail "the replay does not step"   # a step or two in
shot replay-in-progress.png
until_true 30 logged "Replay at its end: score $shown_score" || fail "the replay did not end on score $shown_score: $(grep Replay "$log" | tail -2)"
press Escape
press F6
until_true 10 stable_screen || fail "the statistics do not settle"
press Down
key e
until_true 10 logged "Replay exported: " || fail "E in the statistics exported nothing"
export=$(grep "Replay exported: " "$log" | tail -1 | tr -d '\r' | sed 's/.*Replay exported: //')
case "$export" in /*) ;; *) export="$folder/$export" ;; esac
[ -f "$export" ] || fail "the export $export is not there"
key Return
sim_score=$("$sim" --replay "$export" | tail -1)
[ "$sim_score" = "score $shown_score" ] || fail "zorvex-sim says '$sim_score', the game showed $shown_score"
echo "two games, statistics, the first game watched to score $shown_score and exported: $(basename "$export")"
stop

# ---- --board CODE is the board zorvex-sim computes --------------------------------------
code=$(grep -o 'board [0-9A-Z]\{4\}-[0-9A-Z]\{4\}' "$export" | cut -d' ' -f2)
start --board "$code"
until_true 10 logged "New game on board $code" || fail "--board $code started no board"
start_hex=$("$sim" --code "$code" | head -1)
cell=$(move_by_click "$start_hex")
expected=$("$sim" --code "$code" --moves "$cell" | tail -1)
[ "$(hex "$saved")" = "$expected" ] || fail "--board $code: the game's board after $cell differs from zorvex-sim's"
stop
echo "--board $code plays zorvex-sim's board"

# ---- --daily: the same board all day, another the next day -----------------------------
daily_after() {  # DATE [SHOT]: the saved record after the first tile's move on that day's board
  start --daily --date "$1"
  until_true 10 logged "Daily board " || fail "--daily --date $1 started no daily board"
  [ -z "${2:-}" ] || { until_true 10 stable_screen; shot "$2"; }
  move_by_click "$("$sim" --daily "${1//-/}" | head -1)" > /dev/null
  hex "$saved"
  stop
}
sim_daily() {  # DATE: zorvex-sim's record after the same move
  local board; board=$("$sim" --daily "${1//-/}" | head -1)
  "$sim" --daily "${1//-/}" --moves "$(first_tile "$board" | tr ' ' ,)" | tail -1
}
day1=$(daily_after 2026-12-17 daily-board.png)
again=$(daily_after 2026-12-17)
day2=$(daily_after 2026-12-18)
[ "$day1" = "$again" ] || fail "--daily gave two boards on 2026-12-17"
[ "$day1" != "$day2" ] || fail "--daily gave the same board on 2026-12-18"
[ "$day1" = "$(sim_daily 2026-12-17)" ] || fail "--daily differs from zorvex-sim --daily"
[ "$day2" = "$(sim_daily 2026-12-18)" ] || fail "--daily of the next day differs from zorvex-sim --daily"
echo "--daily: one board on 2026-12-17 (twice), another on 2026-12-18, as zorvex-sim computes them"
