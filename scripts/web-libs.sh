#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game's four C libraries (SDL2, SDL2_mixer, libjpeg-turbo, SQLite)
# for the browser, from Debian's own source packages, into a cache folder that
# is reused until one of their versions (or emscripten's, or this script)
# changes. Emscripten's ports download from the internet and its cache is
# read-only here, so they are not used.
#
#   scripts/web-libs.sh            prints the cache folder (its last line)
#
# The folder holds include/ and lib/*.a; a file "complete" marks a finished
# build, so an interrupted one is started again. Its name is a hash of the
# four source versions, emscripten's version and the recipe below: raise
# recipe when a change here must rebuild the libraries.
recipe=2
set -euo pipefail
root=${ZORVEX_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brimov-zorvex-web}
jobs=${ZORVEX_WEB_JOBS:-2}
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# Binary package -> source package: the binary's candidate version is the
# source version apt-get source fetches.
declare -A sources=(
  [libsdl2-dev]=libsdl2 [libsdl2-mixer-dev]=libsdl2-mixer
  [libjpeg62-turbo-dev]=libjpeg-turbo [libsqlite3-dev]=sqlite3
)
versions=""
for bin in libsdl2-dev libsdl2-mixer-dev libjpeg62-turbo-dev libsqlite3-dev; do
  v=$(apt-cache policy "$bin" | awk '/Candidate:/ {print $2}')
  versions+="${sources[$bin]}=$v "
done
versions+="emscripten=$(dpkg-query -W -f='${Version}' emscripten) "
versions+="recipe=$recipe"
key=$(printf '%s' "$versions" | sha256sum | cut -c1-16)
prefix=$root/$key
if [ -f "$prefix/complete" ]; then
  echo "$prefix"
  exit 0
fi

echo "Building the browser libraries once into $prefix ($versions)" >&2
rm -rf "$prefix"
mkdir -p "$prefix/src"

# apt-get source needs a deb-src line: the machine's own Debian list, as source.
if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
  list=/etc/apt/sources.list.d/debian.sources
  [ -f "$list" ] || { echo "no $list to copy as a source list; add a deb-src entry" >&2; exit 1; }
  sed 's/^Types:.*/Types: deb-src/' "$list" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/zorvex-deb-src.sources > /dev/null
  "${sudo_cmd[@]}" apt-get update -qq
fi
cd "$prefix/src"
for s in libsdl2 libsdl2-mixer libjpeg-turbo sqlite3; do
  apt-get source -qq --download-only "$s" > /dev/null 2>&1 || apt-get source --download-only "$s"
done
for dsc in *.dsc; do dpkg-source -x --skip-patches "$dsc" > /dev/null 2>&1; done  # apt checked the files' hashes
# Node 20 cannot run the programs cmake's configure checks build; 32-bit wasm answers are set instead.
export NODE_PATH=/usr/share/nodejs
emcmake_args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF
              -DCMAKE_C_FLAGS=-O2 -DCMAKE_POLICY_DEFAULT_CMP0074=NEW)

build() {  # build NAME SOURCE-DIR cmake-args...
  local name=$1 dir=$2; shift 2
  echo "  $name ..." >&2
  emcmake cmake -S "$dir" -B "$prefix/build-$name" "${emcmake_args[@]}" "$@" > "$prefix/build-$name.log" 2>&1 &&
    cmake --build "$prefix/build-$name" -j"$jobs" >> "$prefix/build-$name.log" 2>&1 &&
    cmake --install "$prefix/build-$name" >> "$prefix/build-$name.log" 2>&1 ||
    { tail -40 "$prefix/build-$name.log" >&2; exit 1; }
}

build sdl2 "$(ls -d libsdl2-2*/)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
  -DSDL_THREADS=OFF
build sdl2-mixer "$(ls -d libsdl2-mixer-*/)" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DCMAKE_PREFIX_PATH="$prefix" \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_INSTALL=ON
build jpeg "$(ls -d libjpeg-turbo-*/)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DWITH_JAVA=OFF -DSIZE_T=4 -DHAVE_SIZE_T=TRUE -DUNSIGNED_LONG_LONG=TRUE -DHAVE_UNSIGNED_LONG_LONG=TRUE

# SQLite's one-file amalgamation is made by its own build (with tcl), then
# compiled alone. Without WAL: a page has no shared memory for its index, and
# the history's request for WAL then leaves it in the plain rollback journal.
echo "  sqlite ..." >&2
sq=$(ls -d sqlite3-*/)
(cd "$sq" && ./configure --disable-tcl > "$prefix/build-sqlite.log" 2>&1 && make sqlite3.c >> "$prefix/build-sqlite.log" 2>&1) ||
  { tail -40 "$prefix/build-sqlite.log" >&2; exit 1; }
emcc -O2 -c "$sq/sqlite3.c" -o "$prefix/build-sqlite.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
  -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_WAL >> "$prefix/build-sqlite.log" 2>&1
emar rcs "$prefix/lib/libsqlite3.a" "$prefix/build-sqlite.o"
cp "$sq/sqlite3.h" "$sq/sqlite3ext.h" "$prefix/include/"

rm -rf "$prefix/src" "$prefix"/build-*/
printf '%s\n' "$versions" > "$prefix/complete"
echo "$prefix"
