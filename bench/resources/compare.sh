#!/usr/bin/env bash
# LzwDecode against `compress -d` on the same 2 MiB inputs.
# Usage: bench/resources/compare.sh [BUILD_DIR]   (default: build)
# compress uses its own LZW stream format, so each tool decodes its own
# packing of the same raw bytes; both figures are output MiB per second.
# compress is timed as a whole process (start-up included), best of RUNS.
set -euo pipefail
build=${1:-build}
bench="$build/bin/resources_bench"
runs=${RUNS:-15}
command -v compress > /dev/null || { echo "compress (ncompress) is not installed" >&2; exit 1; }
[ -x "$bench" ] || { echo "$bench not built (configure with -DZORVEX_BENCH=ON)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --dump-inputs="$work"

for input in image text; do
  raw="$work/$input.raw"
  compress -c "$raw" > "$raw.Z"
  compress -d -c "$raw.Z" | cmp -s - "$raw" || { echo "compress round trip failed" >&2; exit 1; }
  size=$(stat -c %s "$raw")
  best=0
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    compress -d -c "$raw.Z" > /dev/null
    ns=$(( $(date +%s%N) - start ))
    if [ "$best" -eq 0 ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
  done
  awk -v s="$size" -v ns="$best" -v z="$(stat -c %s "$raw.Z")" -v n="$input" \
    'BEGIN { printf "compress -d  %-5s  %8.1f MiB/s  (ratio %.3f, best of runs)\n", n, s / 1048576 / (ns / 1e9), z / s }'
done

"$bench" --benchmark_filter=BM_LzwDecode --benchmark_min_time=0.5 2>/dev/null | grep -E 'BM_LzwDecode|^Benchmark'
