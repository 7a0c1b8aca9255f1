#!/usr/bin/env bash
# Sets everything up, builds and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh

scripts/build.sh build
exec build/game/zorvex
