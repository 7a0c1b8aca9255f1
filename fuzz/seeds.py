#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes generated seeds for a fuzz target into a folder:

    fuzz/seeds.py TARGET FOLDER

Seeds that are large when unpacked (an archive entry that unpacks past what
its kind may hold) or long and repetitive (a script of thousands of short
lines) are made here rather than kept as files. fuzz.sh runs this for the
seed "gen:TARGET" of fuzz/targets.txt.
"""
import os
import sys

ARCHIVE_KEY = 0x5A3B
SCRAMBLE_MULTIPLIER = 261
TYPE_LAY = 2
METHOD_LZW = 1
MAX_SCRIPT_ENTRY = 128 << 10


def checksum(data):
    n = len(data)
    return sum(b ^ ((n - i) & 255) for i, b in enumerate(data)) & 0xFFFF


def scramble(data, key=ARCHIVE_KEY):
    out = bytearray(data)
    s = key
    for i in range(len(out)):
        s = (s * SCRAMBLE_MULTIPLIER) & 0xFFFFFFFF
        out[i] ^= (s & 255) ^ ((s >> 8) & 255)
    return bytes(out)


def lzw(data):
    """Greedy LZW as the game's packer writes it: codes of 9 to 12 bits, least
    significant bit first; 256 widens (or, at 12 bits, starts a new
    dictionary), 257 ends; no string longer than 65 bytes."""
    out = bytearray()
    acc = held = 0

    def put(code, width):
        nonlocal acc, held
        acc |= code << held
        held += width
        while held >= 8:
            out.append(acc & 255)
            acc >>= 8
            held -= 8

    table, width, nxt, emitted = {}, 9, 258, 0

    def emit(code):
        nonlocal width, emitted
        if emitted >= 1 and 257 + emitted >= (1 << width) and width < 12:
            put(256, width)
            width += 1
        emitted += 1
        put(code, width)

    w, wlen = data[0], 1
    for i in range(1, len(data)):
        c = data[i]
        if wlen < 65 and (w, c) in table:
            w, wlen = table[(w, c)], wlen + 1
            continue
        emit(w)
        if nxt <= 4095:
            table[(w, c)] = nxt
            nxt += 1
        w, wlen = c, 1
        if nxt > 4095 and i + 1 < len(data):
            put(256, width)
            table, width, nxt, emitted = {}, 9, 258, 0
    emit(w)
    put(257, width)
    if held:
        out.append(acc & 255)
    return bytes(out)


def archive(entries, scrambled=True):
    """entries: (name, type, method, stored, unpacked size, unpacked checksum)."""
    header_size = 16 + 32 * len(entries)
    total = header_size + sum(len(e[3]) for e in entries)
    head = bytearray(16)
    head[0], head[1], head[10], head[11] = 0x94, 0x80, len(entries), 1 if scrambled else 0
    head[12:16] = total.to_bytes(4, "little")
    directory, data, offset = bytearray(), bytearray(), header_size
    for name, kind, method, stored, size, unpacked_sum in entries:
        d = bytearray(32)
        d[0:4] = offset.to_bytes(4, "little")
        d[4:8] = len(stored).to_bytes(4, "little")
        d[8:12] = size.to_bytes(4, "little")
        d[12:14] = checksum(stored).to_bytes(2, "little")
        d[14:16] = unpacked_sum.to_bytes(2, "little")
        d[16], d[17], d[18] = kind, method, len(name)
        d[19:19 + len(name)] = name.encode()
        directory += d
        data += scramble(stored) if scrambled else stored
        offset += len(stored)
    return bytes(head + directory + data)


def script_entry(name, text, declared=None):
    packed = lzw(text)
    return (name, TYPE_LAY, METHOD_LZW, packed, len(text) if declared is None else declared, checksum(text))


def archive_seeds():
    lines = b"WIDTH=1 HEIGHT=1\r\n" + b"a\r\n" * 60000  # unpacks past a script's limit
    fits = b"WIDTH=2 HEIGHT=2 FILL=FF0000H\r\n" + b"a\r\n" * 1000
    return {
        "gen-script-past-limit.dat": archive([script_entry("lines", lines)]),
        "gen-script-lying-size.dat": archive([script_entry("lines", lines, declared=MAX_SCRIPT_ENTRY)]),
        "gen-script-fits.dat": archive([script_entry("fits", fits), script_entry("short", fits, declared=100)], False),
    }


def layers_seeds():
    # The harness reads up to four files separated by "\n#--\n": a.lay, b.lay, c.lnk, d.txt.
    # Line counts sit at the script's limit of 4,096 lines and one past it;
    # longer runs of lines would only slow the fuzzer.
    panel = "20 10\n0 0 128\n255 0 0\n255 255 255\n5 1\n!A\n\n5 5\nB\n\n\n9 5\n\nC\n"
    return {
        "gen-one-letter-lines.lay": "WIDTH=1 HEIGHT=1\n" + "a\n" * 4095,
        "gen-one-line-too-many.lay": "WIDTH=1 HEIGHT=1\n" + "a\n" * 4096,
        "gen-blank-lines.lay": "\r\n" * 4000 + "WIDTH=2 HEIGHT=2 FILL=FF0000H\r\n",
        "gen-comment-lines.lay": "WIDTH=3 HEIGHT=3\n" + "#\n" * 2000 + "SRC=b.lay\n#--\nWIDTH=1 HEIGHT=1\n" + "a\n" * 1000,
        "gen-panel-blank-lines.lay": "SRC=d.txt\n#--\n\n#--\n\n#--\n" + panel,
        # A link picture whose records each copy a whole big picture, and a
        # panel of many drawn lines: both charged to the work budget.
        "gen-link-big-copies.lay": "SRC=c.lnk\n#--\nWIDTH=4096 HEIGHT=4096 FILL=808080H\n#--\n4096 4096\n"
                                   + "0 0 0 0 4096 4096 b.lay\n" * 200 + "#--\n",
        "gen-panel-many-lines.lay": "SRC=d.txt\n#--\n\n#--\n\n#--\n4096 4096\n0 0 128\n255 0 0\n255 255 255\n"
                                    + "9 9\nA line of text\n" * 3000,
    }


def shared_text_catalogue(entries, shared):
    """A .mo file whose translations all point at one text of `shared` bytes."""
    originals, translations = 28, 28 + 8 * entries
    ids = b"".join(b"id%d\0" % i for i in range(entries))
    text_at = translations + 8 * entries + len(ids)
    out = bytearray()
    out += (0x950412DE).to_bytes(4, "little") + bytes(4) + entries.to_bytes(4, "little")
    out += originals.to_bytes(4, "little") + translations.to_bytes(4, "little") + bytes(8)
    at = translations + 8 * entries
    for i in range(entries):
        n = len(b"id%d" % i)
        out += n.to_bytes(4, "little") + at.to_bytes(4, "little")
        at += n + 1
    for _ in range(entries):
        out += shared.to_bytes(4, "little") + text_at.to_bytes(4, "little")
    return bytes(out + ids + b"a" * shared + b"\0")


def catalogue_seeds():
    return {
        "gen-shared-text-400.mo": shared_text_catalogue(400, 100000),
        "gen-shared-text-small.mo": shared_text_catalogue(2000, 8),
    }


CODE_DIGITS = "0123456789ABCDEFGHJKMNPQRSTVWXYZ"


def gf_times_alpha(a):
    a <<= 1
    return a ^ 0b100101 if a & 32 else a


def gf_multiply(a, b):
    product = 0
    while b:
        if b & 1:
            product ^= a
        a = gf_times_alpha(a)
        b >>= 1
    return product


def code_check_digit(digits):
    """The digit that makes the weighted sum over GF(32) of a code 0 (weights alpha^(i mod 31))."""
    weights = [1]
    for _ in range(30):
        weights.append(gf_times_alpha(weights[-1]))
    total = 0
    for i, d in enumerate(digits):
        total ^= gf_multiply(weights[i % 31], d)
    return gf_multiply(total, weights[(31 - len(digits) % 31) % 31])


def challenge_code(seed, score, steps, fmt=1):
    """A challenge code as the game writes it: steps are 0 (undo) or 1 + (x - 1) + 6 (y - 1)."""
    bits = format(fmt, "05b") + format(seed, "032b")

    def number(n):
        out = ""
        while True:
            group, n = n & 15, n >> 4
            out += ("1" if n else "0") + format(group, "04b")
            if not n:
                return out

    bits += number(score) + number(len(steps))
    for i in range(0, len(steps), 3):
        group = steps[i:i + 3]
        value = 0
        for s in group:
            value = value * 37 + s
        bits += format(value, "0%db" % {1: 6, 2: 11, 3: 16}[len(group)])
    bits += "0" * (-len(bits) % 5)
    digits = [int(bits[i:i + 5], 2) for i in range(0, len(bits), 5)]
    digits.append(code_check_digit(digits))
    return "".join(CODE_DIGITS[d] for d in digits)


def challenge_seeds():
    # A new game proves score 0; the other codes hold moves the rules may refuse,
    # an undo, and the edges of the format (a newer format, a long run of steps).
    every_cell = list(range(1, 37))
    return {
        "gen-new-game.txt": challenge_code(1, 0, []),
        "gen-new-game-dashed.txt": "-".join(challenge_code(20261217, 0, [])[i:i + 4] for i in range(0, 11, 4)),
        "gen-every-cell.txt": challenge_code(7, 0, every_cell),
        "gen-undos.txt": challenge_code(7, 0, [1, 0, 0, 8, 0, 8]),
        "gen-newer-format.txt": challenge_code(7, 0, [], fmt=2),
        "gen-many-steps.txt": challenge_code(3, 120, [15, 0] * 3000),
    }


def hiscore_proofs_seeds():
    header = "brimov-zorvex hiscore proofs 1\n"
    code = challenge_code(1, 0, [])
    return {
        "gen-two-proofs.inf": header + "1 2000 4b617672656c %s\n5 500 - %s\n" % (code, code),
        "gen-ten-proofs.inf": header + "".join("%d %d 41 %s\n" % (r, 100 * r, code) for r in range(1, 11)),
        "gen-long-code.inf": header + "3 40 416e6e %s\n" % challenge_code(3, 120, [15, 0] * 3000),
        "gen-header-only.inf": header,
    }


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: fuzz/seeds.py TARGET FOLDER")
    target, folder = sys.argv[1], sys.argv[2]
    seeds = {"archive": archive_seeds, "layers": layers_seeds, "catalogue": catalogue_seeds,
             "challenge": challenge_seeds, "hiscoreproofs": hiscore_proofs_seeds}.get(target)
    if not seeds:
        sys.exit(f"seeds.py: no generated seeds for {target}")
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds().items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


if __name__ == "__main__":
    main()
