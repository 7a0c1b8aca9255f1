#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# LzwDecode against `compress -d` on the same 2 MiB inputs.
# Usage: bench/resources/compare.sh [BUILD_DIR]   (default: build)
# compress uses its own LZW stream format, so each tool decodes its own
# packing of the same raw bytes; all figures are output MiB per second.
# compress runs as a process: "wall" is its best whole-process time; "cpu"
# is its best user+sys time less that of decoding a 1-byte file (start-up),
# comparable with the benchmark's CPU-time figure.
set -euo pipefail
build=${1:-build}
bench="$build/bin/resources_bench"
runs=${RUNS:-15}
command -v compress > /dev/null || { echo "compress (ncompress) is not installed" >&2; exit 1; }
[ -x "$bench" ] || { echo "$bench not built (configure with -DZORVEX_BENCH=ON)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --dump-inputs="$work"

# Best wall and best user+sys time, in milliseconds, of `compress -d -c FILE`.
best_times() {
  local wall=0 cpu=0 start w c
  TIMEFORMAT='%3U %3S'
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    c=$( { time compress -d -c "$1" > /dev/null; } 2>&1 | awk '{ printf "%.3f", ($1 + $2) * 1000 }')
    w=$(awk -v ns=$(( $(date +%s%N) - start )) 'BEGIN { printf "%.3f", ns / 1e6 }')
    wall=$(awk -v a="$wall" -v b="$w" 'BEGIN { print (a == 0 || b < a) ? b : a }')
    cpu=$(awk -v a="$cpu" -v b="$c" 'BEGIN { print (a == 0 || b < a) ? b : a }')
  done
  echo "$wall $cpu"
}

printf 'x' > "$work/tiny"
compress -c "$work/tiny" > "$work/tiny.Z"
read -r _ startup_cpu < <(best_times "$work/tiny.Z")
for input in image text; do
  raw="$work/$input.raw"
  compress -c "$raw" > "$raw.Z"
  compress -d -c "$raw.Z" | cmp -s - "$raw" || { echo "compress round trip failed" >&2; exit 1; }
  read -r wall cpu < <(best_times "$raw.Z")
  awk -v s="$(stat -c %s "$raw")" -v w="$wall" -v c="$cpu" -v st="$startup_cpu" -v z="$(stat -c %s "$raw.Z")" \
      -v n="$input" 'BEGIN {
    mib = s / 1048576
    printf "compress -d  %-5s  wall %6.1f MiB/s   cpu %6.1f MiB/s (%.0f ms less %.0f ms start-up)   ratio %.3f\n",
           n, mib / (w / 1000), (c > st ? mib / ((c - st) / 1000) : 0), c, st, z / s }'
done

"$bench" --benchmark_filter=BM_LzwDecode --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E 'median|^Benchmark'
