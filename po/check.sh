#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the translations against the sources: po/check.sh ZORVEX_PO LANG...
# - a fresh extraction finds no text that a language lacks (msgcmp);
# - msgfmt --check --statistics reports no untranslated and no fuzzy entry;
# - the committed template holds every text the sources hold.
set -euo pipefail
zorvex_po=$1; shift
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
./extract.sh "$work/fresh.pot" "$zorvex_po"
status=0
if ! msgcmp --use-untranslated brimov-zorvex.pot "$work/fresh.pot" 2>"$work/pot.txt"; then
  echo "po/brimov-zorvex.pot is out of date (cmake --build BUILD --target zorvex_pot):"; cat "$work/pot.txt"; status=1
fi
for lang in "$@"; do
  if ! msgcmp "$lang.po" "$work/fresh.pot" 2>"$work/cmp.txt"; then
    echo "po/$lang.po lacks texts the sources hold:"; cat "$work/cmp.txt"; status=1
  fi
  if ! msgfmt --check --statistics -o /dev/null "$lang.po" 2>"$work/stat.txt"; then
    echo "po/$lang.po does not compile:"; cat "$work/stat.txt"; status=1
  fi
  echo "po/$lang.po: $(cat "$work/stat.txt")"
  if grep -Eq 'untranslated|fuzzy' "$work/stat.txt"; then
    echo "po/$lang.po has untranslated or fuzzy entries"; status=1
  fi
done
exit $status
