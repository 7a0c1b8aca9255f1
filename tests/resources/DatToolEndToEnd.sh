#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end run of zorvex-dat: pack, list, extract and compare, scrambled and
# not, from 0 bytes to several MB; then the refusals and their exit status.
# Usage: DatToolEndToEnd.sh TOOL WORKDIR
set -euo pipefail
tool=$(realpath "$1")
work=$2
rm -rf "$work"
mkdir -p "$work/in/sub"
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_status() {  # expect_status CODE command...
  local want=$1; shift
  set +e; "$@" > out.txt 2> err.txt; local got=$?; set -e
  [ "$got" -eq "$want" ] || fail "$* exited $got, expected $want: $(cat err.txt)"
}

# Inputs: empty, text, real binary data several MB long, random bytes, a wave.
: > in/empty.jpg
for i in $(seq 1 2500); do echo "SRC=modes\\main\\image$i.bmp BLT 0 0 width=$i"; done > in/script.lay  # 116 KB
for i in 1 2 3 4 5 6; do cat "$tool"; done > real.tmp
head -c 5000000 real.tmp > in/sub/Big.bmp
head -c 1500000 /dev/urandom > in/noise.bmp
head -c 1 /dev/urandom > in/one.jpg
{ printf 'RIFF\x24\x00\x01\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00\x02\x00\x10\x00data\x00\x00\x01\x00'
  head -c 65536 /dev/zero; } > in/sound.wav
files=(in/empty.jpg in/script.lay in/sub/Big.bmp in/noise.bmp in/one.jpg)

for scramble in "" "--scramble"; do
  expect_status 0 "$tool" pack game.dat $scramble "${files[@]}" in/sound.wav
  expect_status 0 "$tool" list game.dat
  [ "$(grep -c ' ok' out.txt)" -eq 6 ] || fail "list: $(cat out.txt)"
  grep -q '^    3  Big .* lzw ' out.txt || fail "Big.bmp should be LZW: $(cat out.txt)"
  grep -q '^    4  noise .* stored ' out.txt || fail "noise.bmp should be stored: $(cat out.txt)"
  index=1
  for f in "${files[@]}"; do
    name=$(basename "${f%.*}")
    expect_status 0 "$tool" extract game.dat "$name" by-name.out
    cmp -s by-name.out "$f" || fail "extract $name differs ($scramble)"
    expect_status 0 "$tool" extract game.dat "#$index" by-index.out
    cmp -s by-index.out "$f" || fail "extract #$index differs ($scramble)"
    index=$((index + 1))
  done
  expect_status 0 "$tool" extract game.dat BIG - # names ignore case; "-" is standard output
  cmp -s out.txt in/sub/Big.bmp || fail "extract to standard output differs"
done

# The wave code is lossy; its header and size survive, and silence stays silence.
expect_status 0 "$tool" pack wave.dat --wave 6 in/sound.wav in/script.lay
expect_status 0 "$tool" list wave.dat
grep -q 'wave6+riff' out.txt || fail "wave method: $(cat out.txt)"
expect_status 0 "$tool" extract wave.dat sound sound.out
cmp -s sound.out in/sound.wav || fail "silent wave should decode exactly"

# Refusals.
expect_status 2 "$tool"
expect_status 2 "$tool" pack only.dat
expect_status 2 "$tool" pack x.dat --wave 5 in/one.jpg
expect_status 1 "$tool" extract game.dat nothing x.out
expect_status 1 "$tool" extract game.dat '#9' x.out
expect_status 1 "$tool" list in/script.lay
cp in/one.jpg in/sub/ONE.bmp
expect_status 1 "$tool" pack dup.dat in/one.jpg in/sub/ONE.bmp
grep -q 'entry name' err.txt || fail "duplicate names: $(cat err.txt)"
[ ! -e dup.dat ] || fail "a refused pack left a file"
cp in/one.jpg in/abcdefghijklmn.bmp
expect_status 1 "$tool" pack long.dat in/abcdefghijklmn.bmp
cp in/one.jpg in/notes.txt
expect_status 1 "$tool" pack txt.dat in/notes.txt
many=(); for i in $(seq 1 129); do cp in/one.jpg "in/m$i.jpg"; many+=("in/m$i.jpg"); done
expect_status 1 "$tool" pack many.dat "${many[@]}"
expect_status 0 "$tool" pack many.dat "${many[@]:0:128}"

# A damaged archive: size field off by one, then one stored byte flipped.
cp game.dat bad.dat
printf '\x01' | dd of=bad.dat bs=1 seek=12 conv=notrunc status=none
expect_status 1 "$tool" list bad.dat
grep -q 'size field' err.txt || fail "size field: $(cat err.txt)"
"$tool" pack plain.dat in/script.lay > /dev/null
size=$(stat -c %s plain.dat)
printf '\xff' | dd of=plain.dat bs=1 seek=$((size - 100)) conv=notrunc status=none
expect_status 1 "$tool" list plain.dat
grep -q 'BAD' out.txt || fail "damaged entry not reported: $(cat out.txt)"
expect_status 1 "$tool" extract plain.dat script x.out

# A 360 KB script, past the 128 KiB the game runs: packed with a warning,
# listed as well formed with the game's limit named, and extracted byte for byte,
# scrambled and not (the limit is the game's, not the format's).
for i in $(seq 1 9000); do echo "SRC=modes\\main\\image$i.bmp BLT 0 0 width=$i"; done > long.tmp
head -c 368640 long.tmp > in/long.lay
[ "$(stat -c %s in/long.lay)" -eq 368640 ] || fail "the long script is not 360 KB"
for scramble in "" "--scramble"; do
  expect_status 0 "$tool" pack long.dat $scramble in/long.lay
  grep -q 'warning: in/long.lay: 368640 bytes, more than the 131072 the game reads' err.txt ||
    fail "no pack warning: $(cat err.txt)"
  expect_status 0 "$tool" list long.dat
  grep -q " ok; over the game's limit of 131072 bytes for its kind" out.txt || fail "long script: $(cat out.txt)"
  grep -q 'BAD' out.txt && fail "a script over the game's limit listed as damaged: $(cat out.txt)"
  expect_status 0 "$tool" extract long.dat long x.out
  cmp -s x.out in/long.lay || fail "the long script extracted differs ($scramble)"
  grep -q "warning: long.dat: entry 1 (long): over the game's limit" err.txt || fail "no extract warning: $(cat err.txt)"
done

echo "zorvex-dat end to end: all passed"
