#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets of fuzz/ (clang, ASan, UBSan) in build-fuzz/ and
# runs them one after the other at the lowest priority.
#
#   scripts/fuzz.sh [--seconds N] [--runs N] [--no-build] [--dir DIR] [TARGET...]
#
# --seconds N  run each target N seconds (default 10); --runs N stops a target
# after N executions instead (whichever comes first when both are given);
# --no-build runs the targets as they are built; --dir DIR runs the harnesses
# of another build tree instead, unbuilt (the sanitizer test build links them
# to a plain replay-and-mutate driver: no coverage figures, same findings).
# TARGET: names from fuzz/targets.txt (default: all). Seeds come from
# tests/data and the built game folder ($ZORVEX_GAME_DIR, default build/game);
# seeds "gen:NAME" are written by fuzz/seeds.py; each target keeps its corpus
# in build-fuzz/corpus/NAME. Findings (crashes,
# hangs, slow or leaking inputs) land in build-fuzz/findings/; the script
# prints one line per target (executions, seconds, coverage, findings) and
# fails when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=10
runs=0
out=$PWD/build-fuzz  # absolute: the harnesses work in scratch folders of their own
build=1
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    --dir) out=$(realpath "$2"); build=0; shift 2 ;;
    -*) echo "usage: scripts/fuzz.sh [--seconds N] [--runs N] [--no-build] [--dir DIR] [TARGET...]" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ "$runs" -gt 0 ] && [ "$seconds" = 10 ] && seconds=0
game=${ZORVEX_GAME_DIR:-build/game}
all=$(awk '/^[a-z]/ {print $1}' fuzz/targets.txt)
[ ${#targets[@]} -gt 0 ] || read -r -a targets <<< "$(echo $all)"
for t in "${targets[@]}"; do
  grep -qx "$t" <<< "$all" || { echo "fuzz: no target $t in fuzz/targets.txt" >&2; exit 2; }
done

if [ $build = 1 ] && [ ! -f $out/CMakeCache.txt ]; then
  mkdir -p $out
  CC=clang CXX=clang++ cmake -S . -B $out -DCMAKE_BUILD_TYPE=Release -DZORVEX_FUZZ=ON -DZORVEX_TESTS=OFF \
    -DZORVEX_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1" "-DCMAKE_C_FLAGS_RELEASE=-O1 -g1" \
    > $out/configure.log 2>&1 || { cat $out/configure.log; exit 1; }
fi
if [ $build = 1 ]; then
  nice -n 19 cmake --build $out -j2 --target "${targets[@]/#/fuzz_}" > $out/build.log 2>&1 || { tail -40 $out/build.log; exit 1; }
fi

failed=0
printf '%-12s %10s %8s %8s %8s %s\n' target executions seconds cov ft findings
for t in "${targets[@]}"; do
  line=$(awk -v t="$t" '$1 == t' fuzz/targets.txt)
  seeds=$out/seeds/$t corpus=$out/corpus/$t findings=$out/findings/$t
  rm -rf "$seeds"; mkdir -p "$seeds" "$corpus" "$findings"
  for seed in $(echo "$line" | awk '{for (i = 3; i <= NF; i++) print $i}'); do
    [ "$seed" = - ] && continue
    root=${seed%%:*} pattern=${seed#*:}
    # gen:NAME: seeds made by fuzz/seeds.py (large when unpacked, or long and repetitive).
    [ "$root" = gen ] && { python3 fuzz/seeds.py "$pattern" "$seeds"; continue; }
    [ "$root" = game ] && root=$game
    [ -d "$root" ] && find "$root" -type f -iname "$pattern" -size -256k -exec cp -t "$seeds" {} + 2>/dev/null || true
  done
  # -reload=0: one fuzzer per corpus, so the corpus folder (thousands of
  # files) is not listed again every second.
  args=(-timeout=20 -rss_limit_mb=2048 -max_len=65536 -reload=0 -print_final_stats=1 "-artifact_prefix=$findings/")
  [ -f fuzz/$t.dict ] && args+=("-dict=$PWD/fuzz/$t.dict")
  # fuzz/NAME.options: the target's own libFuzzer flags (later flags win).
  if [ -f fuzz/$t.options ]; then
    read -r -a own <<< "$(grep -v '^#' fuzz/$t.options | tr '\n' ' ')"
    args+=("${own[@]}")
  fi
  [ "$seconds" -gt 0 ] && args+=("-max_total_time=$seconds")
  [ "$runs" -gt 0 ] && args+=("-runs=$runs")
  log=$out/$t.log
  rm -f "$findings"/*
  start=$(date +%s%N)
  status=0
  ASAN_OPTIONS=detect_leaks=1 nice -n 19 $out/fuzz/fuzz_$t "${args[@]}" "$corpus" "$seeds" > "$log" 2>&1 || status=$?
  elapsed=$(awk -v a="$start" -v b="$(date +%s%N)" 'BEGIN {print (b - a) / 1e9}')
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1 || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | awk '{print $2}' || true)  # none from the replay driver
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | awk '{print $2}' || true)
  found=$(find "$findings" -type f | wc -l)
  printf '%-12s %10s %8.1f %8s %8s %s\n' "$t" "${execs:-?}" "$elapsed" "${cov:-?}" "${ft:-?}" "$found"
  if [ "$status" -ne 0 ] || [ "$found" -gt 0 ]; then
    failed=1
    grep -E 'ERROR|SUMMARY|failed|Test unit written' "$log" | head -8 | sed 's/^/    /'
  fi
done
exit $failed
