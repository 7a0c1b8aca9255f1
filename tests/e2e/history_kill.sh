#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# history_kill.sh GAME PROBE HISTORY_TOOL [KILLS]: the game is killed (SIGKILL)
# in the middle of a move KILLS times in a row (default 50), under Xvfb.
#
# Each round starts the game (taking up the saved game), makes one move to
# its end, clicks a tile for a second move and kills the game somewhere in
# the next 2 s: before the move, during it or after it. After each kill
# the history opens (zorvex-history reads it, nothing is set aside) and holds
# every move that was finished before the kill; at most the one in flight is
# lost. A game grown to 4 moves is left behind for a new one (so that no
# move ends a game and opens its end-of-game boxes).
set -euo pipefail
probe=$(realpath "$2")
tool=$(realpath "$3")
kills=${4:-50}
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
saved="$folder/Inf/game.inf"
history="$folder/history.sqlite"
rm -f "$saved" "$history"*

# Moves kept in the history, over every game in it.
recorded() { "$tool" --export csv "$history" | awk -F, 'NR > 1 { s += $9 } END { print s + 0 }'; }

finished=0
for round in $(seq "$kills"); do
  echo "round $round: $(moves_saved) moves saved, $finished finished, $(recorded) kept" >&2
  [ "$(moves_saved)" -ge 4 ] && rm -f "$saved"   # a new game before this one can end: the old row is closed as left
  offered=no
  [ -s "$saved" ] && offered=yes
  (cd /tmp && exec "$game") &
  pid=$!
  wait_for_window || fail "round $round: no window"
  if [ "$offered" = yes ]; then
    paper 200 170 || fail "round $round: the saved game is not offered"
    xdotool key y
    no_paper || fail "round $round: the question stayed"
  fi
  away
  shown || fail "round $round: the main screen did not come up"
  move
  finished=$(( finished + 1 ))
  IFS=, read -r x y < <(tile_cells | head -n 1)
  xdotool mousemove $(centre "$x" "$y") click 1
  sleep "$(( RANDOM % 2 )).$(( RANDOM % 10 ))"   # before, in or after the move (about a second)
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  recorded >/dev/null || fail "round $round: the history does not open after the kill"
  ls "$folder"/history.sqlite.set-aside-* >/dev/null 2>&1 && fail "round $round: the history was set aside"
  kept=$(recorded)
  [ "$kept" -ge "$finished" ] || fail "round $round: $kept moves kept, $finished were finished"
done
echo "history_kill: ok ($kills kills, $finished finished moves, $(recorded) kept)"
