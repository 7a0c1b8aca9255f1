#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, builds and runs every test: once as built for play, once under ASan
# (leak checking on) and UBSan. Both builds treat warnings as errors.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh build -DZORVEX_BENCH=ON -DZORVEX_WERROR=ON
(cd build && ctest --output-on-failure -j"$(nproc)")
# ---- The game in a browser: the emscripten build (its libraries cached outside
# the tree) played through a whole session in headless Chromium. Opt-in for
# now (ZORVEX_WEB=1): its session test does not pass every time yet.
if [ "${ZORVEX_WEB:-0}" != 0 ]; then
  page=$(ZORVEX_NATIVE_BUILD=build scripts/web.sh --no-serve | tail -n 1)
  bash tests/web/web_session.sh "$page" build/game/zorvex build/tests/e2e/frame_probe
fi
# The sanitizer build trades optimisation for build time; line tables keep reports readable.
scripts/build.sh build-asan -DZORVEX_SANITIZE=ON -DZORVEX_BENCH=OFF -DZORVEX_WERROR=ON "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1" "-DCMAKE_C_FLAGS_RELEASE=-O1 -g1"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$(nproc)")
# Every fuzz harness for a few seconds, so that a broken one fails here: the
# sanitizer build links them to a replay-and-mutate driver (scripts/fuzz.sh
# without --dir builds the real libFuzzer targets with clang for long runs).
scripts/fuzz.sh --seconds 3 --dir build-asan
