#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# web_session.sh PAGE_DIR GAME PROBE [SHOT.png]: the browser build's session
# test (session.mjs) in headless Chromium. The desktop game GAME is first run
# under Xvfb on the same board code (PROBE is frame_probe) and its screen
# kept, so the page's board can be compared pixel for pixel with it.
# puppeteer-core (pinned) is installed from npm once into the web cache.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
page=$(realpath "$1")
probe=$(realpath "$3")
shot=${4:+$(realpath -m "$4")}
code=3T9H-HYTQ
node_dir=${ZORVEX_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brimov-zorvex-web}/node-puppeteer-24.8.2
if [ ! -d "$node_dir/node_modules/puppeteer-core" ]; then
  mkdir -p "$node_dir"
  npm install --silent --no-audit --no-fund --prefix "$node_dir" puppeteer-core@24.8.2 > /dev/null
fi

source "$here/../support/game_under_x.sh"
game_under_x "$2"
rm -f "$folder/Inf/game.inf"
(cd /tmp && exec "$game" --board "$code" --lang en) &
pid=$!
wait_for_window || fail "no window"
away
shown || fail "the desktop game's screen did not come up"
settle 209 50 384 384 || fail "the desktop board does not hold still"
convert "xwd:$work/Xvfb_screen0" -crop 800x600+0+0 +repage -depth 8 "rgb:$work/reference.rgb"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""

cp "$here/session.mjs" "$node_dir/session.mjs"  # beside its node_modules, where node finds them
node "$node_dir/session.mjs" "$page" "$work/reference.rgb" "$code" ${shot:+"$shot"}
