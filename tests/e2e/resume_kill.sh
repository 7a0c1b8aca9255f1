#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# resume_kill.sh GAME PROBE [ROUNDS]: the game is killed around the
# resume of a saved game, round after round, under Xvfb. ROUNDS defaults to
# ZORVEX_KILL_ROUNDS, else 4 (a long run: 30).
#
# Each round leaves a stale temporary save beside the saved game, starts the
# game and kills it at one of these instants, by turns with a random delay:
#   question  - while "LAST GAME" is asked, before the answer (SIGTERM: the
#               game saves on its way out; the others are SIGKILL);
#   answer    - 0 to 0.3 s after Y, around the resumed game's first save;
#   resumed   - once the resumed game is on the screen, still;
#   move      - in or after a move of the resumed game.
# After each kill the saved game is there, 340 bytes, the one kept after the
# last finished move byte for byte (or one move further when the kill came
# after the move in flight reached the disk); the next start offers it, so
# it loads, and by then no temporary save of a killed run is left.
set -euo pipefail
probe=$(realpath "$2")
rounds=${3:-${ZORVEX_KILL_ROUNDS:-4}}
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
saved="$folder/Inf/game.inf"
rm -f "$saved" "$folder/Error.rep"

start_game() {
  (cd /tmp && exec "$game") &
  pid=$!
  wait_for_window || fail "no window"
}
kill_game() {
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}
# A temporary save of a run that is gone: a process id no longer running.
plant_stale() {
  local dead
  dead=$(bash -c 'echo $$')
  while kill -0 "$dead" 2>/dev/null; do dead=$(( dead + 1 )); done
  printf 'half a save' > "$saved.new-$dead"
}
# The temporary saves left by runs other than the running one.
stale_saves() { find "$folder/Inf" -maxdepth 1 -type f -name '*.new-*' ! -name "*.new-$pid" | wc -l; }
random_delay() { echo "0.$(( RANDOM % 10 ))$(( RANDOM % 10 ))"; }

# A saved game of one move to begin with.
start_game
main_ready
move
cp "$saved" "$work/kept.inf"
kill_game

phases=(question answer resumed move)
for round in $(seq "$rounds"); do
  phase=${phases[$(( (round - 1) % 4 ))]}
  # A game grown long is left for a new one, so that no move can end it.
  if [ "$(moves_saved)" -ge 4 ]; then
    rm -f "$saved"
    start_game
    main_ready
    move
    cp "$saved" "$work/kept.inf"
    kill_game
  fi
  plant_stale
  echo "round $round ($phase): $(moves_saved) moves saved" >&2
  start_game
  paper 200 170 || fail "round $round: the saved game is not offered (it does not load)"
  [ "$(stale_saves)" = 0 ] || fail "round $round: a temporary save of a killed run is still there"
  case $phase in
    question)
      # SIGTERM here: the game saves on its way out, and must keep the
      # saved game it has not offered yet.
      sleep "$(random_delay)"
      kill -TERM "$pid"
      wait_end
      ;;
    answer)
      xdotool key y
      sleep "0.$(( RANDOM % 3 ))$(( RANDOM % 10 ))"   # 0 to 0.29 s: the save follows the answer at once
      ;;
    resumed)
      xdotool key y
      no_paper || fail "round $round: the question stayed"
      main_ready
      ;;
    move)
      xdotool key y
      no_paper || fail "round $round: the question stayed"
      main_ready
      move
      cp "$saved" "$work/kept.inf"
      IFS=, read -r x y < <(tile_cells | head -n 1)
      xdotool mousemove $(centre "$x" "$y") click 1
      sleep "$(random_delay)"
      ;;
  esac
  [ -n "$pid" ] && kill_game
  [ -f "$saved" ] || fail "round $round ($phase): no saved game after the kill"
  [ "$(stat -c %s "$saved")" = 340 ] || fail "round $round ($phase): the saved game is not 340 bytes"
  kept=$(od -An -t d4 -j 308 -N 4 "$work/kept.inf" | tr -d ' ')
  if ! cmp -s "$saved" "$work/kept.inf"; then
    [ "$phase" = move ] && [ "$(moves_saved)" = $(( kept + 1 )) ] ||
      fail "round $round ($phase): the saved game holds $(moves_saved) moves, not the $kept finished"
    cp "$saved" "$work/kept.inf"
  fi
done

# The last kill's game loads too, and its start leaves no temporary save.
plant_stale
start_game
paper 200 170 || fail "the last saved game is not offered"
[ "$(stale_saves)" = 0 ] || fail "a temporary save of a killed run is still there"
kill_game
echo "resume_kill: ok ($rounds rounds)"
