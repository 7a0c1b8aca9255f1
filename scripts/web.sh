#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game in a browser, in one command: installs the toolchain (Debian's
# emscripten and chromium), builds the four libraries once into a cache
# (scripts/web-libs.sh), builds the game's asset tree natively (the tools that
# draw, synthesise and pack it run on this machine), builds the game with
# emscripten from the same CMake files, and serves the page on 127.0.0.1.
#
#   scripts/web.sh              build, then serve (Ctrl+C stops)
#   scripts/web.sh --no-serve   build only; the last line is the page's folder
#
# ZORVEX_NATIVE_BUILD names a native build tree to take the assets from
# (default build-web/native, made here); ZORVEX_WEB_PORT the port (8080).
# Each phase's time is printed, and written to build-web/times.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
[ "${1:-}" = "--no-serve" ] && serve=0
out=build-web
mkdir -p "$out"
: > "$out/times.txt"
phase_start=$(date +%s)
phase() {  # phase NAME: the time since the last phase, under that name
  local now; now=$(date +%s)
  printf '%-10s %4d s\n' "$1" $((now - phase_start)) | tee -a "$out/times.txt" >&2
  phase_start=$now
}

# ---- The toolchain (and what the native build needs) ------------------------
scripts/deps.sh
packages=(emscripten chromium tcl dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
phase toolchain

# ---- The libraries, once --------------------------------------------------------
libs=$(scripts/web-libs.sh | tail -n 1)
phase libraries

# ---- The asset tree, drawn natively ------------------------------------------
native=${ZORVEX_NATIVE_BUILD:-$out/native}
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DZORVEX_TESTS=OFF -DZORVEX_BENCH=OFF > "$out/native-configure.log" 2>&1 ||
    { cat "$out/native-configure.log"; exit 1; }
fi
nice -n 10 cmake --build "$native" -j2 >&2
phase assets

# ---- The game for the browser --------------------------------------------------
export NODE_PATH=/usr/share/nodejs  # emcc's optimiser needs Debian's node modules
game=$out/game
emcmake cmake -S . -B "$game" -DCMAKE_BUILD_TYPE=Release -DZORVEX_WERROR=ON \
  -DZORVEX_WEB_LIBS="$libs" -DZORVEX_NATIVE_GAME="$(cd "$native/game" && pwd)" > "$out/game-configure.log" 2>&1 ||
  { cat "$out/game-configure.log"; exit 1; }
nice -n 10 cmake --build "$game" -j2 --target zorvex >&2
page=$(cd "$game/web" && pwd)
phase game

# What a server sends, compressed as it would send it.
for f in zorvex.wasm zorvex.js zorvex.data index.html zorvex-page.js zorvex-page.css; do
  printf '%-16s %9d bytes, %9d gzipped\n' "$f" "$(stat -c %s "$page/$f")" "$(gzip -9 -c "$page/$f" | wc -c)"
done | tee "$out/sizes.txt" >&2
total=$(for f in "$page"/*; do gzip -9 -c "$f"; done | wc -c)
echo "page download: $total bytes gzipped" | tee -a "$out/sizes.txt" >&2

if [ "$serve" = 1 ]; then
  port=${ZORVEX_WEB_PORT:-8080}
  echo "Brimov Zorvex is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page"
fi
echo "$page"
