#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# player_files.sh GAME PROBE [SHOTS]: the player's files through the real
# window under Xvfb, keys and clicks only.
#
# The Inf folder deleted before the start is there again once the game runs;
# deleted while it runs, the leave command makes it again and saves the game
# in it. A second copy started on the same folder says so and leaves without
# touching the first one's log. Enter closes the hiscores dialog. An options
# file that cannot be replaced is told in a message box, play goes on and the
# old file stays. With SHOTS, the selected name and the failed-save message
# are photographed there (docs/).
set -euo pipefail
probe=$(realpath "$2")
shots=${3:-}
[ -n "$shots" ] && shots=$(realpath "$shots")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
inf="$folder/Inf"
shot() {
  [ -z "$shots" ] && return 0
  convert "xwd:$work/Xvfb_screen0" "$shots/$1"
}
# Dialog corners (centred, 30 pixels above the middle).
message_x=200 message_y=170   # 400 x 200
scores_x=190 scores_y=100     # 420 x 340
options_x=200 options_y=100   # 400 x 340
# settled: the whole screen holds still between two looks.
settled() { settle 0 0 800 600; }
start_game() {
  (cd /tmp && exec "$game" 2>"$work/stderr") &
  pid=$!
  wait_for_window || fail "no window"
  xdotool mousemove 790 590
  log_has "Main loading" || fail "the main screen was not loaded"
  settled || fail "the screen does not settle"
}

# ---- Inf deleted before the start: made again ------------------------------------------------
rm -rf "$inf" "$folder/Error.rep"
start_game
[ -d "$inf" ] || fail "Inf was not made at the start"

# ---- A second copy on the same folder: told, it leaves, the first one's log is untouched ------
cp "$folder/Log.txt" "$work/log.first"
(cd /tmp && exec "$game" 2>"$work/stderr2") &
second=$!
for _ in $(seq 100); do grep -q "already running" "$work/stderr2" && break; sleep 0.1; done
grep -q "already running" "$work/stderr2" || fail "the second copy did not say it"
kill -9 "$second" 2>/dev/null || true   # its message box waits for a click
wait "$second" 2>/dev/null || true
# The first copy may still be logging its loads: its log must only have grown,
# never been made anew, and hold one start.
head -c "$(stat -c %s "$work/log.first")" "$folder/Log.txt" | cmp -s - "$work/log.first" ||
  fail "the second copy touched the first one's log"
[ "$(grep -c "Game folder: " "$folder/Log.txt")" -eq 1 ] || fail "the second copy wrote into the first one's log"
kill -0 "$pid" || fail "the first copy is gone"

# ---- Inf deleted while the game runs: the leave command makes it and saves --------------------
# A tile selected by the keyboard and moved; the game is saved after every
# move, so the saved game shows the board has taken it (keys that come while
# the screens still load are not moves).
for _ in $(seq 20); do
  xdotool key Right Return
  for _ in $(seq 10); do [ -f "$inf/game.inf" ] && break; sleep 0.1; done
  [ -f "$inf/game.inf" ] && break
done
[ -f "$inf/game.inf" ] || fail "no move was made"
rm -rf "$inf"
xdotool key ctrl+q
wait_end
[ -d "$inf" ] || fail "Inf was not made again"
[ "$(stat -c %s "$inf/game.inf" 2>/dev/null)" = 340 ] || fail "the game was not saved: $(ls -la "$inf" 2>&1)"
[ ! -e "$folder/Error.rep" ] || fail "Error.rep: $(cat "$folder/Error.rep")"

# ---- Enter closes the hiscores ---------------------------------------------------------------
start_game
paper $message_x $message_y || fail "no LAST GAME question"
xdotool key y
no_paper || fail "the question stayed"
settled || fail "the screen does not settle"
xdotool key F4
paper $scores_x $scores_y || fail "F4 shows no hiscores"
settled || fail "the hiscores do not settle"
xdotool key Return
no_paper || fail "Enter did not close the hiscores"

# ---- A failed save of the options is told; the old file stays ---------------------------------
printf '\001\000\000\000\006\000\000\000' > "$inf/Options.inf"
mkdir "$inf/Options.inf.new-$pid"   # where the save writes first: it cannot
settled || fail "the screen does not settle"
xdotool key F5
settled || fail "the options do not settle"
xdotool key Return   # OK: save and close
paper $message_x $message_y || fail "no message about the failed save"
log_has "Options.inf: cannot be written" || fail "the failure was not logged"
settled
away; settled
shot dialog-save-failed.png
xdotool key Return   # acknowledged
no_paper || fail "the message stayed"
kill -0 "$pid" || fail "the game ended"
[ "$(od -An -t x1 "$inf/Options.inf" | tr -d ' \n')" = "0100000006000000" ] || fail "the old options file changed"
echo "PASS"
