#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# install.sh BUILD PROBE: installs the game into a temporary prefix, checks the
# desktop files with desktop-file-validate and appstreamcli, makes the
# install tree read-only and plays the installed command from another folder
# under Xvfb: it runs, a move is saved on close into the XDG data folder (not
# into the tree), and the next start resumes that game.
set -euo pipefail
build=$(realpath "$1")
probe=$(realpath "$2")
work=$(mktemp -d)
pid="" xvfb=""
cleanup() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; fail "install"; }
app=org.brimovzorvex.BrimovZorvex
for f in bin/brimov-zorvex share/brimov-zorvex/Modes/main/buttons.inf share/applications/$app.desktop \
         share/metainfo/$app.metainfo.xml share/man/man6/brimov-zorvex.6; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
for size in 16 24 32 48 64 128 256; do
  head -c 8 "$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png" | od -An -c | grep -q 'P   N   G' ||
    fail "no ${size}x${size} PNG icon"
done
[ -e "$prefix/share/brimov-zorvex/Log.txt" ] && fail "a build run's Log.txt was installed"
desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" || fail "appstreamcli validate"

# A read-only tree, a player with their own data folder, started from elsewhere.
chmod -R a-w "$prefix"
touch "$work/stamp"
export XDG_DATA_HOME="$work/data"
data="$XDG_DATA_HOME/brimov-zorvex"
mkdir -p "$work/elsewhere"

Xvfb -displayfd 3 -screen 0 800x600x24 -fbdir "$work" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$work/display")

# The shared looks and waits (grab, settle, shown, move, wait_end), on this Xvfb and the player's files.
source "$(dirname "$0")/../support/game_under_x.sh"
folder="$data" saved="$data/Inf/game.inf"
start_game() {
  (cd "$work/elsewhere" && exec "$prefix/bin/brimov-zorvex" --fullscreen) &
  pid=$!
  wait_for_window || fail "no window"
  away
  shown || fail "the main screen did not come up"
}
end_game() {
  kill -TERM "$pid"   # the desktop's close: the game in progress is saved
  wait_end
}

start_game
move  # a click that moves a tile; the move is on disk when it returns
board left
end_game
[ -s "$data/Inf/game.inf" ] || fail "closing did not save into $data/Inf"
grep -q "Player's files: $data" "$data/Log.txt" || fail "the log does not name the player's folder"
[ ! -e "$data/Error.rep" ] || fail "Error.rep: $(cat "$data/Error.rep")"
changed=$(find "$prefix" -newer "$work/stamp" | head -n 3)
[ -z "$changed" ] || fail "the install tree was written: $changed"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "files left in the starting folder: $(ls "$work/elsewhere")"

cp "$data/Inf/game.inf" "$work/left.inf"
start_game
xdotool key y   # "LAST GAME": yes
no_paper || fail "the LAST GAME question stayed"
away; shown || fail "the resumed game did not come up"
cmp -s "$data/Inf/game.inf" "$work/left.inf" || fail "the resumed game is not kept on disk as it was"
away; board resumed
differ left resumed && fail "the resumed board differs from the one left"
end_game
echo "install: ok"
