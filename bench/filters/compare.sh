#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Our BoxBlurH + BoxBlurV at radius 4 beside Pillow's BoxBlur(4), and one
# SoftBlur pass beside a memcpy of the same buffer, all on 800 x 600 pictures
# of 32-bit pixels (Pillow keeps RGB in four bytes a pixel too), in one run.
# Usage: bench/filters/compare.sh [BUILD_DIR]   (default: build)
# Needs Pillow (Debian: python3-pil). Figures are CPU time per call, the
# median of several runs; targets: our box blur at least 3x faster than
# Pillow's, SoftBlur within 10x the memcpy. Exit status 1 if one is missed.
set -euo pipefail
build=${1:-build}
bench="$build/bin/filters_bench"
[ -x "$bench" ] || { echo "$bench not built (configure with -DZORVEX_BENCH=ON)" >&2; exit 2; }

# A Python that has Pillow: the one on PATH, else the system's own.
py=""
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" > /dev/null && "$candidate" -c 'import PIL' 2> /dev/null; then
    py=$candidate
    break
  fi
done
[ -n "$py" ] || { echo "Pillow is missing: install python3-pil (apt-get install python3-pil)" >&2; exit 2; }

json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$bench" --benchmark_filter='^BM_(Memcpy32|SoftBlur32|BoxBlurHV32/4)$' --benchmark_repetitions=7 \
  --benchmark_format=json > "$json" 2> /dev/null

"$py" - "$json" <<'PY'
import json, statistics, sys, time
from PIL import Image, ImageFilter, __version__ as pil_version

ours = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        ours[b["run_name"]] = b["cpu_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]]

def pillow_ms(mode, runs=15):
    im = Image.merge("RGB", [Image.effect_noise((800, 600), s) for s in (20, 40, 60)]).convert(mode)
    im.filter(ImageFilter.BoxBlur(4))  # warm up
    times = []
    for _ in range(runs):
        t = time.process_time_ns()
        im.filter(ImageFilter.BoxBlur(4))
        times.append((time.process_time_ns() - t) / 1e6)
    return statistics.median(times)

box, soft, copy = ours["BM_BoxBlurHV32/4"], ours["BM_SoftBlur32"], ours["BM_Memcpy32"]
failed = False
print(f"800 x 600, CPU ms per call (median); Pillow {pil_version}")
for mode in ("RGB", "RGBA"):
    pil = pillow_ms(mode)
    ok = pil >= 3 * box
    failed |= not ok
    print(f"  BoxBlurH+V radius 4   {box:8.3f}   Pillow BoxBlur(4) {mode:4s} {pil:8.3f}   {pil / box:5.1f}x faster  "
          f"(target 3x) {'ok' if ok else 'MISSED'}")
ok = soft <= 10 * copy
failed |= not ok
print(f"  SoftBlur one pass     {soft:8.3f}   memcpy            {copy:8.3f}   {soft / copy:5.1f}x the copy "
      f"(target at most 10x) {'ok' if ok else 'MISSED'}")
sys.exit(1 if failed else 0)
PY
