#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# metadata.sh SOURCE: the desktop entry and the AppStream metainfo pass the
# checks software centres run: desktop-file-validate and
# appstreamcli validate --strict --no-net, with no complaint at all.
set -euo pipefail
desktop="$1/assets/desktop"
app=org.brimovzorvex.BrimovZorvex
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
fail() { echo "FAIL: $*"; exit 1; }

out=$(desktop-file-validate "$desktop/$app.desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate complains: $out"

# AppStream before 1.0 (Debian 12 has 0.16) does not know the <developer>
# tag yet and reports it as an unknown tag; that one line, and only with
# such a validator, is let through. Everything else fails.
version=$(appstreamcli --version | sed -n 's/.*AppStream version: *\([0-9.]*\).*/\1/p')
status=0
out=$(appstreamcli validate --strict --no-net --no-color "$desktop/$app.metainfo.xml" 2>&1) || status=$?
if [ "$status" -ne 0 ]; then
  complaints=$(grep -E '^[EWIP]: ' <<<"$out" || true)
  if [ "${version%%.*}" -lt 1 ] && [ -n "$complaints" ] &&
     ! grep -qv -E '^I: [^:]+:[0-9]+: unknown-tag developer$' <<<"$complaints"; then
    echo "appstreamcli $version does not know <developer> yet: $complaints"
  else
    fail "appstreamcli validate --strict: $out"
  fi
fi
echo "metadata: ok"
