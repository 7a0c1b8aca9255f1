#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# file_notices.sh GAME PROBE [SHOTS]: what the player is told about their
# files, through the real window under Xvfb.
#
# A save that cannot be written (its temporary's name taken by a folder, which
# stops root too) is told after the first move, once; a mark stays under the
# counters until a save works again, and a new failure is told again. Escape
# on the board leaves the game running. A game folder that cannot be written
# (as an unprivileged user) sends the player's files to the XDG folder: they
# come along once, the old ones untouched, and a message says where. A bad
# --board with no terminal opens a message box and ends non-zero. With SHOTS,
# the messages and the mark are photographed there in English and in
# Russian (SHOTS/ru).
set -euo pipefail
probe=$(realpath "$2")
shots=${3:-}
[ -n "$shots" ] && shots=$(realpath "$shots")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
inf="$folder/Inf"
message_x=200 message_y=170 # the message box's corner (400 x 200)
shot() {
  [ -z "$shots" ] && return 0
  mkdir -p "$(dirname "$shots/$1")"
  convert "xwd:$work/Xvfb_screen0" "$shots/$1"
}
settled() { settle 0 0 800 600; }
told() { grep -c "cannot be written in .*: told" "$folder/Log.txt" || true; }
start_game() {
  (cd /tmp && exec "$game" "$@" 2>"$work/stderr") &
  pid=$!
  wait_for_window || fail "no window"
  away
  log_has "Main loading" || fail "the main screen was not loaded"
  shown || fail "the main screen did not come up"
}
# one_move: clicks tiles until the board changes, then waits for it to hold
# still (the save may fail, so the disk tells nothing here).
one_move() {
  away
  settle 209 50 384 384 || fail "the board does not hold still"
  cp "$work/s2" "$work/before_move"
  for x in 3 4 2 5 1 6; do
    for y in 3 4 2 5 1 6; do
      xdotool mousemove $(centre "$x" "$y") click 1 mousemove 790 590
      for _ in 1 2 3 4 5; do
        sleep 0.1
        grab look 209 50 384 384
        if differ before_move look; then
          settle 209 50 384 384 || fail "the board does not hold still after a move"
          return 0
        fi
      done
    done
  done
  fail "no click made a move"
}
# no_message_for_a_second: the box does not come (it would within a few idle ticks).
no_message_for_a_second() {
  for _ in $(seq 10); do
    sleep 0.1
    grab p "$(( message_x + 20 ))" "$(( message_y + 66 ))" 60 8
    [ "$(bright p)" -gt 650 ] && return 1
  done
  return 0
}

# ---- A save that fails: told once, marked until saves work, told again -----------------------
for lang in en ru; do
  dir=.
  [ "$lang" = ru ] && dir=ru
  rm -f "$inf/game.inf"
  start_game --lang "$lang"
  mkdir "$inf/game.inf.new-$pid" # where the save writes first: it cannot
  one_move
  paper $message_x $message_y || fail "no message after the first failed save ($lang)"
  [ "$(told)" = 1 ] || fail "the failure was not told once: $(told)"
  settled
  shot "$dir/dialog-cannot-write.png"
  xdotool key Return
  no_paper || fail "the message stayed"
  log_has "Writes fail: marked" || fail "no mark"
  settled
  shot "$dir/main-not-saved.png"
  if [ "$lang" = en ]; then
    one_move
    no_message_for_a_second || fail "the message came again for the next failed save"
    [ "$(told)" = 1 ] || fail "told again while saves still fail"
    rmdir "$inf/game.inf.new-$pid"
    one_move
    log_has "Writes work again" || fail "the mark did not go when a save worked"
    [ "$(stat -c %s "$inf/game.inf")" = 340 ] || fail "the game was not saved once it could be"
    mkdir "$inf/game.inf.new-$pid"
    one_move
    paper $message_x $message_y || fail "no message when saves failed again"
    [ "$(told)" = 2 ] || fail "a new failure was not told again"
    xdotool key Return
    no_paper || fail "the message stayed"
    # Escape on the board does nothing: one Esc too many must not end the game.
    xdotool key Escape Escape
    settled
    kill -0 "$pid" || fail "Escape on the board ended the game"
    grep -q "DxClose launched" "$folder/Log.txt" && fail "Escape on the board began the end"
  fi
  rmdir "$inf/game.inf.new-$pid"
  xdotool key ctrl+q
  wait_end
done
[ "$(stat -c %s "$inf/game.inf")" = 340 ] || fail "no saved game to come along"

# ---- A game folder that cannot be written: the files come along, once --------------------------
home="$work/home"
new="$home/.local/share/brimov-zorvex"
printf 'Tester\n' > "$inf/Name.inf"
cp -a "$folder" "$work/old"
as_player() {
  if [ "$(id -u)" = 0 ]; then
    # root writes anywhere: the player is nobody, the folder root's.
    chmod 755 "$work"
    chmod -R a+rX "$folder"
    mkdir -p "$home" && chown 65534:65534 "$home"
    exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" XDG_DATA_HOME= "$@"
  fi
  chmod -R a-w "$folder"
  mkdir -p "$home"
  exec env HOME="$home" XDG_DATA_HOME= "$@"
}
new_log_has() {
  for _ in $(seq 100); do grep -qF -- "$1" "$new/Log.txt" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
start_moved() {
  (cd /tmp && as_player "$game" "$@" 2>"$work/stderr") &
  pid=$!
  wait_for_window || fail "no window for the player of a read-only folder"
  away
  new_log_has "Main loading" || fail "the main screen was not loaded: $(cat "$work/stderr")"
}
for lang in en ru; do
  dir=.
  [ "$lang" = ru ] && dir=ru
  rm -rf "$home"
  start_moved --lang "$lang"
  new_log_has "of the player's files copied" || fail "nothing was copied"
  paper $message_x $message_y || fail "no LAST GAME question for the game that came along"
  xdotool key y
  no_paper || fail "the question stayed"
  paper $message_x $message_y || fail "no message saying where the files live"
  settled
  shot "$dir/dialog-files-moved.png"
  xdotool key Return
  no_paper || fail "the message stayed"
  for f in Inf/game.inf Inf/Name.inf history.sqlite; do
    cmp -s "$work/old/$f" "$new/$f" || fail "$f did not come along"
  done
  xdotool key ctrl+q
  wait_end
done
diff -r "$work/old" "$folder" >/dev/null || fail "the old folder changed"
# The next start copies nothing and says nothing.
start_moved
paper $message_x $message_y || fail "no LAST GAME question"
grep -q "player's files copied" "$new/Log.txt" && fail "the files were copied again"
xdotool key y
no_paper || fail "the question stayed"
no_message_for_a_second || fail "the folder was told again"
xdotool key ctrl+q
wait_end

# ---- A bad --board without a terminal: a message box, and the game does not start -------------
(cd /tmp && exec setsid "$game" --board ZZZZ-ZZZZ </dev/null >/dev/null 2>"$work/bad") &
pid=$!
# SDL's box names itself in a way xdotool's search misses: the window tree shows it.
box_geometry() { xwininfo -root -tree | awk '/"Brimov Zorvex"/ { print $(NF - 1); exit }'; }
geometry=""
for _ in $(seq 100); do
  geometry=$(box_geometry)
  [ -n "$geometry" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$geometry" ] || fail "a bad --board opened no message box: $(cat "$work/bad")"
grep -q "board" "$work/bad" || fail "a bad --board was not told on the terminal: $(cat "$work/bad")"
IFS='x+' read -r width height left top <<<"$geometry"
click $(( left + width / 2 )) $(( top + height - 28 )) # its OK button, centred at the bottom
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the message box did not close"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" != 0 ] || fail "a bad --board ended with status 0"
echo "PASS"
