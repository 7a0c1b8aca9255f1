#!/usr/bin/env bash
# Puts the licence line "SPDX-License-Identifier: GPL-3.0-or-later" at the top
# of every source and script of the tree, in the file's own comment syntax,
# where it is missing; a first line "#!..." stays first.
#
#   scripts/spdx.sh [ROOT]           adds the line (again and again: a file that has it is left alone)
#   scripts/spdx.sh --check [ROOT]   lists the files without it; fails if there are any
#
# Sources and scripts: C and C++ (// ...), shell, Python, CMake, makefiles and
# anything else that starts with "#!" (# ...), man pages (.\" ...). Test data
# (tests/data/) and other data files (pictures, .inf, .lay, ...) have no
# comment syntax the game or the tools would skip, and are left as they are.
set -euo pipefail
check=no
if [ "${1:-}" = "--check" ]; then check=yes; shift; fi
root=$(realpath "${1:-$(dirname "$0")/..}")
line="SPDX-License-Identifier: GPL-3.0-or-later"

# The comment that opens the licence line in this file, or nothing when it is no source.
comment_for() {
  local path=$1 name=${1##*/}
  case "$path" in tests/data/*) return ;; esac
  case "$name" in
    *.cpp | *.cc | *.c | *.h | *.hh | *.hpp) echo "//" ;;
    *.sh | *.py | *.cmake | CMakeLists.txt | Makefile | *.mk) echo "#" ;;
    *.[1-9] | *.[1-9].in) echo '.\"' ;;
    *) if [ "$(head -c 2 "$root/$path")" = "#!" ]; then echo "#"; fi ;;
  esac
}

files() {
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files -z --cached --others --exclude-standard
  else
    (cd "$root" && find . -path ./.git -prune -o -path './build*' -prune -o -type f -print0 | sed -z 's|^\./||')
  fi
}

missing=0
while IFS= read -r -d '' path; do
  [ -f "$root/$path" ] && [ ! -L "$root/$path" ] || continue
  comment=$(comment_for "$path")
  [ -n "$comment" ] || continue
  # The line counts near the top only (after a shebang, an encoding line, ...).
  head -n 5 "$root/$path" | grep -qF "$line" && continue
  if [ "$check" = yes ]; then
    echo "no licence line: $path"
    missing=$((missing + 1))
    continue
  fi
  file="$root/$path"
  tmp=$(mktemp "$file.XXXXXX")
  if [ "$(head -c 2 "$file")" = "#!" ]; then
    { printf '%s\n' "$(head -n 1 "$file")"; printf '%s %s\n' "$comment" "$line"; tail -n +2 "$file"; } > "$tmp"
  else
    { printf '%s %s\n' "$comment" "$line"; cat "$file"; } > "$tmp"
  fi
  chmod --reference="$file" "$tmp"
  mv "$tmp" "$file"
  echo "added: $path"
done < <(files)
if [ "$check" = yes ] && [ "$missing" -gt 0 ]; then
  echo "$missing files lack the licence line: scripts/spdx.sh adds it"
  exit 1
fi
exit 0
