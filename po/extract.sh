#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Extracts every text marked for translation into a template:
#   po/extract.sh OUT.pot ZORVEX_PO
# The game's sources mark texts with _(), N_() and NP_(singular, plural, n);
# the picture tool marks what it draws with Tr(); the button captions and the
# hint line come from the picture plans in assets/art. ZORVEX_PO is the built
# zorvex-po tool, which reads those plans.
set -euo pipefail
out=$1
zorvex_po=$2
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t sources < <(git ls-files 'app/*.cpp' 'app/*.h' 'core/*.cpp' 'core/*.h' 'game/*.cpp' 'game/*.h' \
  'screens/*.cpp' 'screens/*.h' 'display/*.cpp' 'layers/*.cpp' 'sound/*.cpp' 'tools/zorvex-art/*.cpp' 2>/dev/null ||
  find app core game screens display layers sound tools/zorvex-art -name '*.cpp' -o -name '*.h' | sort)
xgettext --language=C++ --from-code=UTF-8 --keyword=_ --keyword=N_ --keyword=NP_:1,2 --keyword=Tr \
  --add-comments=TRANSLATORS: --package-name="Brimov Zorvex" --msgid-bugs-address="brimov-zorvex@example.org" \
  --copyright-holder="The Brimov Zorvex developers" -o "$work/code.pot" "${sources[@]}"
"$zorvex_po" art-pot "$work/art.pot" assets/art/main.art assets/art/dialogs.art
msgcat --use-first -o "$out" "$work/code.pot" "$work/art.pot"
