#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# dialogs.sh GAME PROBE NEAR_END [SHOTS]: a whole game through the real window
# under Xvfb, clicks and keys only, and every dialog on the way.
#
# The "LAST GAME" question answered no (the saved game is gone) and yes (the
# saved game near its end is back); the last move ends it; a name typed into
# the name entry; the hiscores with the new rank; Inf/scores.inf holding it.
# The options: checkbox toggled, slider dragged to its eighth slot and back,
# cancel restoring, OK saving the exact 8 bytes. A low score ending in
# "GAME OVER"; the clear question dismissed with Escape keeps the table.
# F3 opens the About box and closes it again.
# With SHOTS, screenshots of every dialog are written there (docs/ of the README).
set -euo pipefail
probe=$(realpath "$2")
near_end=$(realpath "$3")
shots=${4:-}
[ -n "$shots" ] && shots=$(realpath "$shots")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
inf="$folder/Inf"

shot() {
  [ -z "$shots" ] && return 0
  away; settle 0 0 800 600   # the cursor off the dialog
  convert "xwd:$work/Xvfb_screen0" "$shots/$1"
}
# Dialog corners: centred, 30 pixels above the middle.
message_x=200 message_y=170      # 400 x 200
options_x=200 options_y=100      # 400 x 340
scores_x=190 scores_y=100        # 420 x 340
name_x=210 name_y=160            # 380 x 220
dialog_open() { paper "$@"; }
# options_open: the (dark) options dialog has faded in over what was there before.
options_open() {
  for _ in $(seq 50); do
    grab opts $options_x $options_y 400 340
    differ before opts && settle $options_x $options_y 400 340 && return 0
    sleep 0.2
  done
  return 1
}
start_game() {
  (cd /tmp && exec "$game") &
  pid=$!
  wait_for_window || fail "no window"
}
leave() { click 104 394; wait_end; }   # the Exit button

rm -f "$inf"/game.inf "$inf"/scores.inf "$inf"/Options.inf "$folder/Error.rep"

# ---- The loading screen, then "LAST GAME" answered no ----------------------------------
read -r end_x end_y end_score < <("$near_end" "$inf/game.inf" 1600)
cp "$inf/game.inf" "$work/near-end.inf"
start_game
# The loading picture shows while the first screen fades in: its gold title
# over a dark sky where the main screen has its buttons.
seen=no
for i in $(seq 800); do
  cp "$work/Xvfb_screen0" "$work/f.xwd"
  "$probe" "$work/f.xwd" 220 240 360 60 > "$work/title"
  "$probe" "$work/f.xwd" 20 140 160 280 > "$work/left"
  if [ "$(bright title)" -gt 250 ] && [ "$(bright left)" -lt 120 ]; then seen=yes; break; fi
  grab paper $(( message_x + 20 )) $(( message_y + 66 )) 60 8
  [ "$(bright paper)" -gt 650 ] && break
done
[ "$seen" = yes ] || echo "note: the loading picture was not caught between two looks at the screen"
dialog_open $message_x $message_y || fail "no LAST GAME question"
shot dialog-last-game.png
click 470 332   # No
no_paper || fail "No left the question open"
main_ready
[ ! -e "$inf/game.inf" ] || fail "answering no kept the saved game"
leave
[ ! -e "$inf/game.inf" ] || fail "a new game without moves was saved"

# ---- "LAST GAME" answered yes, and the last move ends the game ----------------------------
cp "$work/near-end.inf" "$inf/game.inf"
start_game
dialog_open $message_x $message_y || fail "no LAST GAME question the second time"
click 310 332   # Yes
main_ready
cmp -s "$inf/game.inf" "$work/near-end.inf" || fail "the resumed game is not kept on disk as it was"
click "$end_x" "$end_y"
dialog_open $name_x $name_y || fail "no name entry after the game ended"
[ ! -e "$inf/game.inf" ] || fail "the ended game is still saved"
shot dialog-new-name.png
xdotool key BackSpace
xdotool type --delay 60 "Tester"
xdotool key Return
dialog_open $scores_x $scores_y || fail "no hiscores after the name"
shot dialog-hiscores.png
# Entry 2 (Kavrel 2000 stays first): length 6, "Tester", the score at byte 36.
[ "$(stat -c %s "$inf/scores.inf")" = 400 ] || fail "scores.inf is not 400 bytes"
[ "$(od -An -c -j 40 -N 7 "$inf/scores.inf" | tr -d ' ')" = '006Tester' ] || fail "entry 2 is not Tester: $(od -An -c -j 40 -N 7 "$inf/scores.inf")"
[ "$(od -An -t d4 -j 76 -N 4 "$inf/scores.inf" | tr -d ' ')" = "$end_score" ] || fail "entry 2 does not hold $end_score"
click $(( scores_x + 290 )) $(( scores_y + 306 ))   # Close
main_ready

# ---- Options ---------------------------------------------------------------------------------
marker() { grab "$1" $(( options_x + 132 + 20 * $2 + 4 )) $(( options_y + 178 )) 12 12; }
# lit_marker NAME SLOT: waits for the slider's marker to show in SLOT.
lit_marker() {
  for _ in $(seq 100); do
    marker "$1" "$2"; [ "$(bright "$1")" -gt 400 ] && return 0
    sleep 0.1
  done
  return 1
}
checkbox() { grab "$1" $(( options_x + 314 )) $(( options_y + 74 )) 16 16; }
open_options() {
  grab before $options_x $options_y 400 340
  click 104 336
  options_open || fail "no options dialog"
  away; settle $options_x $options_y 400 340
}
open_options
shot dialog-options.png
checkbox box_on
marker slot6 6; [ "$(bright slot6)" -gt 400 ] || fail "the marker is not at slot 6"
click $(( options_x + 200 )) $(( options_y + 83 ))   # the checkbox row
away
changes box_on $(( options_x + 314 )) $(( options_y + 74 )) 16 16 || fail "the checkbox did not toggle"
checkbox box_off
# Drag: press in slot 6, move through slot 8 and back to slot 2, release.
y=$(( options_y + 184 ))
xdotool mousemove $(( options_x + 152 + 20 * 5 + 10 )) $y mousedown 1
for s in 7 8; do xdotool mousemove $(( options_x + 152 + 20 * (s - 1) + 10 )) $y; done
lit_marker slot8 8 || fail "the drag did not reach slot 8"
shot dialog-options-slot8.png
for s in 6 4 2; do xdotool mousemove $(( options_x + 152 + 20 * (s - 1) + 10 )) $y; done
xdotool mouseup 1
away
lit_marker slot2 2 || fail "the drag did not come back to slot 2"
click $(( options_x + 270 )) $(( options_y + 308 ))   # Cancel
main_ready
[ ! -e "$inf/Options.inf" ] || fail "cancel saved the options"
open_options
marker again6 6; [ "$(bright again6)" -gt 400 ] || fail "cancel did not restore volume 6"
checkbox box_again
differ box_on box_again && fail "cancel did not restore the checkbox"
click $(( options_x + 200 )) $(( options_y + 83 ))   # animation off
click $(( options_x + 152 + 20 * 7 + 10 )) $y          # slot 8
click $(( options_x + 130 )) $(( options_y + 308 ))    # OK
main_ready
[ "$(od -An -t x1 "$inf/Options.inf" | tr -d ' \n')" = "0000000008000000" ] ||
  fail "Options.inf holds $(od -An -t x1 "$inf/Options.inf")"

# ---- About: F3 opens it over the board, F3 again closes it ----------------------------------
about_x=170 about_y=120   # 460 x 300
xdotool key F3
dialog_open $about_x $about_y || fail "F3 shows no About box"
shot dialog-about.png
xdotool key F3
main_ready

# ---- The clear question dismissed with Escape ------------------------------------------------
cp "$inf/scores.inf" "$work/scores.before"
click 104 278   # Hiscores
dialog_open $scores_x $scores_y || fail "the Hiscores button shows no table"
click $(( scores_x + 130 )) $(( scores_y + 306 ))   # Clear
dialog_open $message_x $message_y || fail "no clear question"
shot dialog-clear-question.png
grab question $message_x $message_y 400 200
xdotool key Escape
changes question $message_x $message_y 400 200 || fail "Escape left the clear question open"
dialog_open $scores_x $scores_y || fail "the table is gone after the question"
cmp -s "$inf/scores.inf" "$work/scores.before" || fail "Escape cleared the table"
xdotool key Escape   # Close
main_ready
leave

# ---- A low score: GAME OVER ------------------------------------------------------------------
read -r end_x end_y end_score < <("$near_end" "$inf/game.inf" 0)
[ "$end_score" -le 50 ] || fail "the low-score game ends with $end_score"
start_game
dialog_open $message_x $message_y || fail "no LAST GAME question the third time"
# Return is not an answer (the Yes / No box has no acknowledge button); the
# pointer onto Yes afterwards lights it, so Return has been read by then.
grab yes 270 316 80 32
xdotool key Return mousemove 310 332
changes yes 270 316 80 32 || fail "Yes did not light under the pointer"
dialog_open $message_x $message_y || fail "Return answered the question"
xdotool key y
main_ready
click "$end_x" "$end_y"
dialog_open $message_x $message_y || fail "no GAME OVER box"
shot dialog-game-over.png
click 400 332   # OK
main_ready
cmp -s "$inf/scores.inf" "$work/scores.before" || fail "GAME OVER changed the table"
leave
[ ! -e "$folder/Error.rep" ] || fail "Error.rep: $(cat "$folder/Error.rep")"
echo "dialogs: ok"
