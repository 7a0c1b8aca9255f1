#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# version.sh SOURCE VERSION MANPAGE GAME: the version set once in CMake is the
# one that --version prints and the built man page names, and the newest
# entries of debian/changelog and of the metainfo's releases agree with it,
# on the same day.
set -euo pipefail
src=$1 version=$2 manpage=$3 game=$4
fail() { echo "FAIL: $*"; exit 1; }

printed=$("$game" --version)
[ "$printed" = "brimov-zorvex $version" ] || fail "--version prints '$printed', not 'brimov-zorvex $version'"
grep -q "^\.TH .*\"Brimov Zorvex $version\"" "$manpage" || fail "the man page does not name $version"

top=$(head -n 1 "$src/debian/changelog")
[[ "$top" =~ ^brimov-zorvex\ \(([^\)]*)\) ]] || fail "debian/changelog starts oddly: $top"
[ "${BASH_REMATCH[1]}" = "$version" ] || fail "debian/changelog is at ${BASH_REMATCH[1]}, not $version"
stamp=$(grep -m 1 '^ -- ' "$src/debian/changelog" | sed 's/.*>  //')
changelog_day=$(date -u -d "$stamp" +%Y-%m-%d)

metainfo="$src/assets/desktop/org.brimovzorvex.BrimovZorvex.metainfo.xml"
newest=$(grep -m 1 -o '<release version="[^"]*" date="[^"]*"' "$metainfo" || true)
[ -n "$newest" ] || fail "the metainfo lists no release"
[ "$newest" = "<release version=\"$version\" date=\"$changelog_day\"" ] ||
  fail "the metainfo's newest release is $newest, not $version of $changelog_day"
# Every release has its notes.
releases=$(grep -c '<release ' "$metainfo")
notes=$(sed -n '/<releases>/,/<\/releases>/p' "$metainfo" | grep -c '<description>')
[ "$releases" -eq "$notes" ] || fail "$releases releases but $notes release notes"
echo "version $version: ok"
