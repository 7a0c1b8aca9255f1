# Sourced by the scripts that run the real game under a virtual X server.
#
# game_under_x GAME: copies GAME's folder into a fresh work folder (a player's
# saved game and log stay untouched), starts an 800x600 Xvfb there whose frame
# buffer is the file "$work/Xvfb_screen0", and exports DISPLAY. It sets work,
# game (the copy), folder, xvfb and pid (empty); the EXIT trap stops the game
# and Xvfb and removes the work folder.
game_under_x() {
  work=$(mktemp -d)
  cp -r "$(dirname "$(realpath "$1")")" "$work/game"
  game="$work/game/$(basename "$1")"
  folder=$(dirname "$game")
  pid=""
  Xvfb -displayfd 3 -screen 0 800x600x24 -fbdir "$work" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
  # Xvfb picks a free display number and writes it once it is ready.
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
  export DISPLAY=:$(head -n 1 "$work/display")
}
