#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# spdx_test.sh SCRIPT: scripts/spdx.sh on a small tree of every kind of file:
# each source gets the licence line in its own comment syntax, a shebang
# stays first (even on a file without a final line end), data and test data
# are left alone, the file mode is kept, a second run changes nothing, and
# --check fails before and passes after.
set -euo pipefail
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
spdx="SPDX-License-Identifier: GPL-3.0-or-later"

tree="$work/tree"
mkdir -p "$tree/tests/data" "$tree/man"
printf '#!/bin/sh\necho hi\n' > "$tree/a.sh"
chmod 755 "$tree/a.sh"
printf '#!/usr/bin/env bash' > "$tree/run"  # no final line end
chmod 755 "$tree/run"
printf 'int main() { return 0; }\n' > "$tree/main.cpp"
printf '#pragma once\n' > "$tree/x.h"
printf 'add_subdirectory(x)\n' > "$tree/CMakeLists.txt"
printf '.TH X 6\n' > "$tree/man/x.6.in"
printf '#!/usr/bin/env python3\nprint(1)\n' > "$tree/tool.py"
printf '// %s\n// A header that has it.\n#pragma once\n' "$spdx" > "$tree/has.h"
printf '3\r\n1 2 3\r\n' > "$tree/buttons.inf"
printf '#!/bin/sh\nexit 0\n' > "$tree/tests/data/fixture.sh"
printf '# Title\n' > "$tree/README.md"
cp -a "$tree" "$work/before"

if "$script" --check "$tree" > "$work/check.log"; then fail "--check passed on a tree without the line"; fi
[ "$(grep -c '^no licence line' "$work/check.log")" -eq 7 ] || { cat "$work/check.log"; fail "--check counted wrong"; }
"$script" "$tree" > /dev/null

expect() {  # expect FILE CONTENT (printf format)
  printf "$2" > "$work/expected"
  cmp -s "$work/expected" "$tree/$1" || { diff "$work/expected" "$tree/$1" || true; fail "$1"; }
}
expect a.sh "#!/bin/sh\n# $spdx\necho hi\n"
expect run "#!/usr/bin/env bash\n# $spdx\n"
expect main.cpp "// $spdx\nint main() { return 0; }\n"
expect x.h "// $spdx\n#pragma once\n"
expect CMakeLists.txt "# $spdx\nadd_subdirectory(x)\n"
expect man/x.6.in ".\\\\\" $spdx\n.TH X 6\n"
expect tool.py "#!/usr/bin/env python3\n# $spdx\nprint(1)\n"
for same in has.h buttons.inf tests/data/fixture.sh README.md; do
  cmp -s "$work/before/$same" "$tree/$same" || fail "$same was changed"
done
[ "$(stat -c %a "$tree/a.sh")" = 755 ] || fail "the script lost its mode"

cp -a "$tree" "$work/once"
out=$("$script" "$tree")
[ -z "$out" ] || fail "a second run changed: $out"
diff -r "$work/once" "$tree" > /dev/null || fail "a second run changed the tree"
"$script" --check "$tree" > /dev/null || fail "--check fails after the run"
echo "spdx: ok"
