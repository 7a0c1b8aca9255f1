#!/usr/bin/env bash
# Sets everything up, builds and runs every test: once as built for play, once under ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
mkdir -p build build-asan
scripts/build.sh build -DZORVEX_BENCH=ON
(cd build && ctest --output-on-failure -j"$(nproc)")
scripts/build.sh build-asan -DZORVEX_SANITIZE=ON -DZORVEX_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$(nproc)")
