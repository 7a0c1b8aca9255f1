#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The long run of the random whole games (tests/random_games): COUNT sequences
# (default 1000000) from seed FIRST_SEED on (default 1000001, past the seeds
# the test suite plays), split over the machine's cores at the lowest
# priority (each sequence's player folder is under $TMPDIR, else /dev/shm
# when there is one, else /tmp).
#
#   scripts/random-games.sh [COUNT] [FIRST_SEED]
#
# Builds build/bin/random_games first (ZORVEX_BUILD: another build tree;
# ZORVEX_RANDOM_DRIVER: run that binary as it is, e.g. a copy kept apart
# from a tree being rebuilt; ZORVEX_RANDOM_SECONDS: stop each part after
# that many seconds, for a run as long as the machine can give).
# Prints, per part and in all, the sequences played and sequences per second;
# a failing seed is printed with its shrunk list of actions and the command
# that plays that list again. Fails when any sequence failed.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-1000000}
first=${2:-1000001}
build=${ZORVEX_BUILD:-build}
driver=${ZORVEX_RANDOM_DRIVER:-}
if [ -z "$driver" ]; then
  cmake --build "$build" --target random_games -j2 >/dev/null
  driver=$build/bin/random_games
fi
parts=$(nproc)
per=$(( (count + parts - 1) / parts ))
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
start=$(date +%s.%N)
pids=()
for ((p = 0; p < parts; ++p)); do
  from=$(( first + p * per ))
  n=$(( count - p * per < per ? count - p * per : per ))
  [ "$n" -gt 0 ] || break
  nice -n 19 "$driver" --count "$n" --first "$from" --seconds "${ZORVEX_RANDOM_SECONDS:-0}" >"$logs/$p" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
cat "$logs"/*
played=$(awk '/ sequences \(/ { n += $1 } END { print n + 0 }' "$logs"/*)
awk -v c="$played" -v s="$start" -v e="$(date +%s.%N)" -v bad=$status \
  'BEGIN { printf "in all: %d sequences in %.0f s, %.1f sequences/s%s\n", c, e - s, c / (e - s), bad ? ", FAILURES above" : "" }'
exit $status
