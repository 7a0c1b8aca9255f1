# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that run the real game under a virtual X server.
#
# game_under_x GAME [WxH]: copies GAME's folder into a fresh work folder (a
# player's saved game and log stay untouched), starts an Xvfb screen of WxH
# (default 800x600) there whose frame
# buffer is the file "$work/Xvfb_screen0", and exports DISPLAY and, unless
# set already, SDL's dummy audio driver (the game plays into nothing). It sets work,
# game (the copy), folder, xvfb and pid (empty); the EXIT trap stops the game
# and Xvfb and removes the work folder.
# Stops the game (if still running) and Xvfb; never fails, so set -e keeps the script's own status.
game_under_x_cleanup() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}

game_under_x() {
  work=$(mktemp -d)
  cp -r "$(dirname "$(realpath "$1")")" "$work/game"
  game="$work/game/$(basename "$1")"
  folder=$(dirname "$game")
  pid=""
  Xvfb -displayfd 3 -screen 0 "${2:-800x600}x24" -fbdir "$work" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  trap 'game_under_x_cleanup' EXIT
  # Xvfb picks a free display number and writes it once it is ready.
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
  export DISPLAY=:$(head -n 1 "$work/display")
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
}

# wait_for_window: waits up to 10 s for the game's window; false when none appears.
wait_for_window() {
  local window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Brimov Zorvex$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  return 1
}

# Looks at the screen through the frame probe (the caller sets probe):
# grab NAME X Y W H keeps the hash and brightness of that rectangle in
# "$work/NAME"; differ A B compares two hashes; bright NAME gives the brightness.
grab() { "$probe" "$work/Xvfb_screen0" "$2" "$3" "$4" "$5" > "$work/$1"; }
differ() { [ "$(cut -d' ' -f1 "$work/$1")" != "$(cut -d' ' -f1 "$work/$2")" ]; }
bright() { cut -d' ' -f2 "$work/$1"; }
# fail TEXT: says why, with the end of the game's log, and stops the script.
fail() { echo "FAIL: $*"; [ -f "$folder/Log.txt" ] && tail -n 5 "$folder/Log.txt"; exit 1; }
