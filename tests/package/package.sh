#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# package.sh SOURCE BUILD PROBE: the Debian package, end to end, as a player
# meets it. Builds the .deb from a copy of the sources with
# dpkg-buildpackage, runs lintian on it (no error, no warning), installs it,
# plays the installed brimov-zorvex as an unprivileged user under Xvfb (the
# window comes up, a move is made, closing saves the game into that user's
# ~/.local/share/brimov-zorvex/), then purges the package and checks that
# no file of it is left (dpkg -L before, find /usr -newer after).
#
# Skipped (77) without the Debian tools, without root (installing needs it)
# or when brimov-zorvex is installed already (this test would replace it).
set -euo pipefail
src=$(realpath "$1")
build=$(realpath "$2")
probe=$(realpath "$3")
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for tool in dpkg-buildpackage dh lintian Xvfb xdotool setpriv useradd flock; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
# One package test at a time on a machine: they share dpkg and the package name.
exec 9>/tmp/brimov-zorvex-package-test.lock
flock -w 1200 9 || fail "another package test holds the lock"
dpkg-query -W -f='${Status}' brimov-zorvex 2>/dev/null | grep -q 'installed' &&
  skip "brimov-zorvex is installed already"
start=$(date +%s)

# ---- Build, in a fixed folder of the build tree (a compiler cache hits there) ----
top="$build/package-test"
rm -rf "$top"
mkdir -p "$top/brimov-zorvex"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$src" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$src/$f" ] && printf '%s\0' "$f"; done |
    tar -C "$src" --null -T - -cf - | tar -C "$top/brimov-zorvex" -xf -
else
  tar -C "$src" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$top/brimov-zorvex" -xf -
fi
cache=""
command -v ccache >/dev/null && cache=$(ccache -k cache_dir 2>/dev/null || true)
(
  cd "$top/brimov-zorvex"
  export DEB_BUILD_OPTIONS="parallel=$(nproc)"
  if [ -n "$cache" ]; then export ZORVEX_PACKAGE_CCACHE=1 CCACHE_DIR="$cache"; fi
  dpkg-buildpackage -us -uc -b
) > "$top/build.log" 2>&1 || { tail -n 40 "$top/build.log"; fail "dpkg-buildpackage"; }
built=$(date +%s)
deb=$(ls "$top"/brimov-zorvex_*.deb)
lintian --fail-on error,warning "$top"/brimov-zorvex_*.changes > "$top/lintian.log" 2>&1 ||
  { cat "$top/lintian.log"; fail "lintian"; }
grep -v 'running with root privileges' "$top/lintian.log" || true  # tags below "warning", if any

# ---- Install, and a player who is not root ----
work=$(mktemp -d)
chmod 755 "$work"
user=zorvex-pkgtest-$$
home="$work/home"
pid="" xvfb="" installed=no made_user=no
cleanup() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  if [ "$installed" = yes ]; then dpkg --purge brimov-zorvex >/dev/null 2>&1 || true; fi
  if [ "$made_user" = yes ]; then userdel "$user" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
touch -d "2 seconds ago" "$work/stamp"  # what the install writes is then strictly newer
dpkg -i "$deb" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "dpkg -i"; }
installed=yes
dpkg -L brimov-zorvex > "$work/files"
for f in /usr/games/brimov-zorvex /usr/share/brimov-zorvex/Modes/main/buttons.inf \
         /usr/share/brimov-zorvex/Modes/About/Image.bmp \
         /usr/share/applications/org.brimovzorvex.BrimovZorvex.desktop \
         /usr/share/metainfo/org.brimovzorvex.BrimovZorvex.metainfo.xml \
         /usr/share/icons/hicolor/256x256/apps/org.brimovzorvex.BrimovZorvex.png \
         /usr/share/man/man6/brimov-zorvex.6.gz /usr/share/doc/brimov-zorvex/copyright; do
  grep -qx "$f" "$work/files" || fail "the package lacks $f"
done
useradd --home-dir "$home" --create-home --shell /bin/sh "$user"
made_user=yes

Xvfb -displayfd 3 -screen 0 800x600x24 -fbdir "$work" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$work/display")
# The shared looks and waits (grab, settle, shown, move, wait_end), on this Xvfb and the player's files.
source "$(dirname "$0")/../support/game_under_x.sh"
data="$home/.local/share/brimov-zorvex"
folder="$data" saved="$data/Inf/game.inf"

# The player's own environment: the menu's command from the usual PATH.
(cd "$home" && exec setpriv --reuid="$user" --regid="$user" --init-groups --reset-env \
   env DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
   brimov-zorvex --fullscreen) &
pid=$!
wait_for_window || fail "no window"
away
shown || fail "the main screen did not come up"
move  # a click that moves a tile; the move is on disk when it returns
kill -TERM "$pid"  # the desktop's close: the game in progress is saved
wait_end
[ -s "$data/Inf/game.inf" ] || fail "no saved game in $data/Inf"
[ "$(stat -c %U "$data/Inf/game.inf")" = "$user" ] || fail "the saved game is not the player's"
[ ! -e "$data/Error.rep" ] || fail "Error.rep: $(cat "$data/Error.rep")"

# ---- Remove: nothing of the package stays ----
dpkg --purge brimov-zorvex > "$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "dpkg --purge"; }
installed=no
while IFS= read -r f; do
  [ -d "$f" ] && [ ! -L "$f" ] && continue  # shared folders such as /usr/share stay
  [ -e "$f" ] || [ -L "$f" ] && fail "left behind: $f"
done < "$work/files"
[ -e /usr/share/brimov-zorvex ] && fail "left behind: /usr/share/brimov-zorvex"
# Folders change when entries go; the desktop and icon caches are refreshed by triggers.
left=$(find /usr -newer "$work/stamp" ! -type d ! -name mimeinfo.cache ! -name icon-theme.cache 2>/dev/null | head -n 5)
[ -z "$left" ] || fail "files newer than the install remain: $left"
done_at=$(date +%s)
echo "package: ok (build $((built - start)) s, lintian to removal $((done_at - built)) s)"
