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
#
# The helpers below wait for what a script needs to see (a window, a file, a
# log line, a still or changed picture), never for a fixed time; each polls
# every 0.1 s and gives up after about 10 s. They assume the 800x600 picture
# at the screen's corner; a script that scales it defines its own grab.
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

# Pointer and board places (the board's cell (x, y) is 48 pixels square from (209, 50)).
centre() { echo $(( 209 + 48 * $1 + 24 )) $(( 50 + 48 * $2 + 24 )); }
board() { grab "$1" 209 50 591 384; }
cell() { grab "$1" $(( 209 + 48 * $2 )) $(( 50 + 48 * $3 )) 48 48; }
away() { xdotool mousemove 790 590; }
# click X Y: the pointer there and a click, in one go (the game reads each event's own place).
click() { xdotool mousemove "$1" "$2" click 1; }

# settle X Y W H: waits until two looks at the rectangle 0.1 s apart agree (kept as s2).
settle() {
  for _ in $(seq 100); do
    grab s1 "$@"; sleep 0.1; grab s2 "$@"
    differ s1 s2 || return 0
  done
  return 1
}
# shown: the main screen is up: the whole picture is lit and holds still.
shown() {
  for _ in $(seq 100); do
    settle 0 0 800 600 && [ "$(bright s2)" -gt 50 ] && return 0
  done
  return 1
}
# changes NAME X Y W H: waits until the rectangle differs from the look kept as NAME.
changes() {
  local ref=$1; shift
  for _ in $(seq 100); do
    grab now "$@"; differ "$ref" now && return 0
    sleep 0.1
  done
  return 1
}
# paper X Y: a light dialog with its corner at (X, Y) has faded in and holds still.
paper() {
  for _ in $(seq 100); do
    grab p "$(( $1 + 20 ))" "$(( $2 + 66 ))" 60 8
    [ "$(bright p)" -gt 650 ] && settle "$1" "$2" 380 200 && return 0
    sleep 0.1
  done
  return 1
}
# no_paper: the dialog over the board is gone (the board there is dark).
no_paper() {
  for _ in $(seq 100); do
    grab p 220 236 60 8
    [ "$(bright p)" -lt 650 ] && return 0
    sleep 0.1
  done
  return 1
}
# main_ready: the main screen is up and still, no light dialog over the board.
main_ready() {
  away
  settle 209 50 384 384 || fail "the main screen did not settle"
  grab paper 220 236 60 8
  [ "$(bright paper)" -lt 650 ] || fail "a dialog is still open"
}
# log_has TEXT: waits for a line of the game's log holding TEXT.
log_has() {
  for _ in $(seq 100); do
    grep -qF -- "$1" "$folder/Log.txt" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
# wait_end: waits up to 15 s for the game to end, and reaps it.
wait_end() {
  for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the game did not end"
  wait "$pid" || true
  pid=""
}

# The saved game (the caller sets saved, usually "$folder/Inf/game.inf"); it
# is written after every move, so a move is seen on disk.
moves_saved() { [ -s "$saved" ] && od -An -t d4 -j 308 -N 4 "$saved" | tr -d ' ' || echo 0; }
# wait_moves N: waits until the saved game holds N moves.
wait_moves() {
  for _ in $(seq 100); do [ "$(moves_saved)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}
# tile_cells: the inner cells "x,y" holding a tile in the saved game (cell (x, y) is byte 22x + y).
tile_cells() {
  od -An -v -t u1 -N 308 "$saved" | tr -s ' \n' '\n\n' | sed '/^$/d' |
    awk '{ x = int((NR - 1) / 22); y = (NR - 1) % 22; if ($1 > 0 && x >= 1 && x <= 6 && y >= 1 && y <= 6) print x "," y }'
}
all_cells() { for x in 1 2 3 4 5 6; do for y in 1 2 3 4 5 6; do echo "$x,$y"; done; done; }
# move: clicks inner cells until one holds a tile and its move reaches the
# disk, then waits for the board to hold still. A click on an empty cell
# changes nothing on the board, which is seen at once.
move() {
  local want=$(( $(moves_saved) + 1 ))
  away
  settle 209 50 384 384 || fail "the board does not hold still"
  cp "$work/s2" "$work/before_move"
  local cells="3,3 4,4 2,2 5,3 3,5 1,1 6,6 2,5 5,2 4,1 1,6 6,1"
  [ -s "$saved" ] && cells=$(tile_cells)
  for c in $cells $(all_cells); do
    IFS=, read -r x y <<<"$c"
    xdotool mousemove $(centre "$x" "$y") click 1 mousemove 790 590
    local started=no
    for _ in 1 2 3 4; do
      sleep 0.1
      grab look 209 50 384 384
      differ before_move look && { started=yes; break; }
    done
    [ "$started" = yes ] || [ "$(moves_saved)" = "$want" ] || continue  # an empty cell
    wait_moves "$want" || continue
    settle 209 50 384 384 || fail "the board does not hold still after a move"
    return 0
  done
  fail "no click made a move"
}
