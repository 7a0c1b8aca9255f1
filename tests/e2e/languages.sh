#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# languages.sh GAME PROBE: the language under Xvfb, with the C locale (no
# locale generated for it).
# - LANGUAGE=ru shows the Russian main screen, --lang en overrides it;
# - in Options, the arrow shows Russian at once, OK keeps it in
#   Inf/Language.inf (Options.inf untouched), and the next start, with no
#   language asked for, is Russian again.
# The screens are compared by the words on the New game button and the hint
# plaque; every wait is for a window, a log line, a file or a still screen.
set -euo pipefail
probe=$(realpath "$2")
source "$(dirname "$0")/../support/game_under_x.sh"
game_under_x "$1"
inf="$folder/Inf"
export LC_ALL=C
unset LANG LC_MESSAGES LANGUAGE

# wait_log TEXT: waits for a line of this run's Log.txt.
wait_log() {
  for _ in $(seq 100); do tr -d '\r' < "$folder/Log.txt" 2>/dev/null | grep -qx "$1" && return 0; sleep 0.1; done
  fail "no log line '$1'"
}
# start LANGUAGE_VALUE [ARGS...]: a fresh start (no saved game to offer).
start() {
  local language=$1; shift
  rm -f "$inf/game.inf" "$folder/Log.txt"
  if [ -n "$language" ]; then
    (cd /tmp && LANGUAGE=$language exec "$game" "$@") &
  else
    (cd /tmp && exec "$game" "$@") &
  fi
  pid=$!
  wait_for_window || fail "no window"
}
# words NAME: once the main screen has faded in (its buttons light the left
# column the loading picture keeps dark) and is still, the New game button
# and the hint plaque.
words() {
  away
  for _ in $(seq 100); do grab left 20 140 160 280; [ "$(bright left)" -gt 150 ] && break; sleep 0.1; done
  settle 20 140 168 344 || fail "the main screen did not settle"
  grab "$1" 20 140 168 44
  grab "$1-hint" 190 462 420 22
}
leave() { xdotool key ctrl+q; wait_end; }

rm -f "$inf/Language.inf" "$inf/Options.inf"

start ""
wait_log "Language: en"
words english
leave

start ru
wait_log "Language: ru"
words russian
differ english russian || fail "LANGUAGE=ru under the C locale shows the English New game button"
differ english-hint russian-hint || fail "LANGUAGE=ru shows the English hint"
leave

start ru --lang en
wait_log "Language: en"
words overridden
differ english overridden && fail "--lang en does not override LANGUAGE=ru"
leave

# Options: the arrow right of the language's name, then OK.
start ""
wait_log "Language: en"
words before
options_x=200 options_y=100
grab dialog_before $options_x $options_y 400 340
xdotool key F5
for _ in $(seq 50); do grab dialog $options_x $options_y 400 340; differ dialog_before dialog && break; sleep 0.1; done
settle $options_x $options_y 400 340 || fail "the options did not open"
grab title_en $(( options_x + 100 )) $(( options_y + 10 )) 200 40
click $(( options_x + 335 )) $(( options_y + 268 ))   # the next language
away
for _ in $(seq 50); do
  grab title_ru $(( options_x + 100 )) $(( options_y + 10 )) 200 40
  differ title_en title_ru && break
  sleep 0.1
done
differ title_en title_ru || fail "the options did not change language at once"
[ ! -e "$inf/Language.inf" ] || fail "the language was kept before OK"
click $(( options_x + 130 )) $(( options_y + 308 ))   # OK
for _ in $(seq 50); do [ -s "$inf/Language.inf" ] && break; sleep 0.1; done
[ "$(tr -d '\r\n' < "$inf/Language.inf")" = ru ] || fail "Inf/Language.inf holds '$(cat "$inf/Language.inf" 2>/dev/null)'"
words switched
differ russian switched && fail "the main screen is not Russian after OK"
[ ! -e "$inf/Options.inf" ] || [ "$(stat -c %s "$inf/Options.inf")" = 8 ] || fail "Options.inf is no longer 8 bytes"
leave

start ""
wait_log "Language: ru"
words kept
differ russian kept && fail "the next start is not Russian"
leave
echo "languages: LANGUAGE=ru, --lang en and the options' choice all shown and kept"
