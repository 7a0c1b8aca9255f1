#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
mkdir -p build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZORVEX_WERROR=OFF > build/configure.log 2>&1 || { cat build/configure.log; exit 1; }
cmake --build build -j"$(nproc)" --target zorvex zorvex_assets
exec build/game/zorvex
