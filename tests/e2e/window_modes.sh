#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# window_modes.sh GAME PROBE: the window modes under Xvfb (1920x1440, no
# window manager). Starts with --windowed (a 1600x1200 window: the largest
# whole multiple of 800x600 within 90 % of the screen), switches to full
# screen with F11 and back; in each mode a click on a tile moves it, so mouse
# positions reach the game in its own 800x600 coordinates. Alt+F2 does not
# start a new game; Alt+F4 saves the game in progress and ends cleanly; the
# next start comes up in the mode chosen last.
set -euo pipefail
probe=$(realpath "$2")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1" 1920x1440
saved="$folder/Inf/game.inf"

# The window's place; the picture inside it keeps 4:3, centred (px py pw ph on screen).
place() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool search --name '^Brimov Zorvex$' getwindowgeometry --shell | head -n 5)"
  wx=$X wy=$Y ww=$WIDTH wh=$HEIGHT
  pw=$ww ph=$(( ww * 600 / 800 ))
  if [ "$ph" -gt "$wh" ]; then ph=$wh; pw=$(( wh * 800 / 600 )); fi
  px=$(( wx + (ww - pw) / 2 )) py=$(( wy + (wh - ph) / 2 ))
}
# Screen position of the centre of game pixel (x, y).
sx() { echo $(( px + ($1 * pw + pw / 2) / 800 )); }
sy() { echo $(( py + ($1 * ph + ph / 2) / 600 )); }
point() { xdotool mousemove "$(sx "$1")" "$(sy "$2")"; }
# grab NAME X Y W H (game coordinates): hash and brightness of that part of
# the picture; the shared waits (settle, changes) then look in game coordinates too.
grab() {
  local x0 y0 x1 y1
  x0=$(sx "$2") y0=$(sy "$3") x1=$(sx $(( $2 + $4 - 1 ))) y1=$(sy $(( $3 + $5 - 1 )))
  "$probe" "$work/Xvfb_screen0" "$x0" "$y0" $(( x1 - x0 + 1 )) $(( y1 - y0 + 1 )) > "$work/$1"
}
away() { point 700 560; }

# Waits for a lit board that stays the same (loading and the entry transition done).
settled() {
  for _ in $(seq 100); do
    settle 209 50 591 384 && [ "$(bright s2)" -gt 50 ] && return 0
  done
  return 1
}
expect_geometry() {
  for _ in $(seq 50); do
    place
    [ "$wx $wy $ww $wh" = "$1" ] && return 0
    sleep 0.1
  done
  fail "window at $wx $wy ${ww}x$wh, expected $1 ($2)"
}
# Clicks inner cells until one holds a tile and its move reaches the disk.
move_somewhere() {
  away; settled || fail "picture not steady before a move ($1)"
  local want=$(( $(moves_saved) + 1 )) cells="3,3 4,4 2,2 5,3 3,5 1,1 6,6 2,5 5,2 4,1"
  [ -s "$saved" ] && cells=$(tile_cells)
  board before
  for c in $cells; do
    IFS=, read -r x y <<<"$c"
    point $(( 209 + 48 * x + 24 )) $(( 50 + 48 * y + 24 ))
    xdotool click 1
    away
    # A move starts at once; an empty cell leaves the board as it was.
    local started=no
    for _ in 1 2 3 4; do
      sleep 0.1
      board look
      differ before look && { started=yes; break; }
    done
    [ "$started" = yes ] || [ "$(moves_saved)" = "$want" ] || continue
    if wait_moves "$want"; then settled || fail "picture not steady after a move ($1)"; return 0; fi
  done
  fail "no click moved a tile ($1)"
}

rm -f "$saved" "$folder/Error.rep" "$folder/Inf/Window.inf"
(cd /tmp && exec "$game" --windowed) &
pid=$!
wait_for_window || fail "no window"
expect_geometry "160 120 1600 1200" "windowed start"
away; settled || fail "the main screen did not come up"
move_somewhere "window"

xdotool key F11
expect_geometry "0 0 1920 1440" "F11 to full screen"
settled || fail "full screen picture not steady"
move_somewhere "full screen"
[ "$(tr -d '\r\n' < "$folder/Inf/Window.inf")" = fullscreen ] || fail "full screen not remembered"

xdotool key F11
expect_geometry "160 120 1600 1200" "F11 back to the window"
move_somewhere "window again"

# Alt+F2 is the desktop's, not the new-game key: the board stays.
away; settled || fail "not steady before Alt+F2"; board kept
xdotool key alt+F2 F4   # then the hiscores, which a new game would have waited for
paper 190 100 || fail "F4 after Alt+F2 shows no hiscores (did Alt+F2 ask for a new game?)"
xdotool key Escape
no_paper || fail "the hiscores stayed"
settled || fail "not steady after the hiscores"; board after_alt
differ kept after_alt && fail "Alt+F2 changed the board (a new game?)"
[ "$(moves_saved)" -ge 3 ] || fail "the moves made are not on disk as they are made"

# Alt+F4 closes the window: the game in progress is saved, the end is clean.
xdotool key alt+F4
for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Alt+F4 did not end the game"
status=0; wait "$pid" || status=$?
pid=""
[ "$status" = 0 ] || fail "exit status $status after Alt+F4"
[ -s "$saved" ] || fail "Alt+F4 did not save the game"
[ "$(moves_saved)" -ge 3 ] || fail "saved game holds $(moves_saved) moves, 3 were made"
[ ! -e "$folder/Error.rep" ] || fail "Error.rep after Alt+F4: $(cat "$folder/Error.rep")"
last=$(tail -n 1 "$folder/Log.txt" | tr -d '\r')
[ "$last" = "DxClose launched" ] || fail "Log.txt ends with '$last'"
[ "$(tr -d '\r\n' < "$folder/Inf/Window.inf")" = windowed ] || fail "the window mode was not remembered"

# The next start, without options, comes up in the mode chosen last.
(cd /tmp && exec "$game") &
pid=$!
wait_for_window || fail "no window at the second start"
expect_geometry "160 120 1600 1200" "second start remembers the window"
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || true
pid=""
echo "window_modes: ok"
