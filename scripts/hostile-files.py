#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds eight hostile files and runs each through the shipped tools, printing
the time (wall and CPU), the peak memory and what the tool said.

    scripts/hostile-files.py [BUILD]     (BUILD: default build; tools in BUILD/bin)

Each case is a small file that used to cost minutes or gigabytes:
  1. a layer script asking for one 4000 x 4000 picture with 60 parameter sets;
  2. a layer script of 20 scaled, modulated 4096 x 4096 blits;
  3. a progressive JPEG whose last scan is repeated 3,000 times (needs cjpeg,
     Debian package libjpeg-turbo-progs; skipped without it);
  4. a control file of 1,000 lines "$Include B.inf", B holding 20,000 keys;
  5. a control file of 60,000 keys whose names have the same byte sum;
  6. a control file with quotes, empty names and an unbalanced "(", written
     back as text and read again;
  7. a layer script of 83 million one-letter lines (251 MB), packed by
     zorvex-dat into a graphics.dat of a few megabytes;
  8. the same lines as a loose 64 MB script.
Every case must end within a few seconds and a few hundred megabytes.
"""
import itertools
import os
import random
import shutil
import subprocess
import sys
import tempfile

build = sys.argv[1] if len(sys.argv) > 1 else "build"
tools = os.path.abspath(os.path.join(build, "bin"))
work = tempfile.mkdtemp(prefix="zorvex-hostile.")


def write(name, data):
    with open(os.path.join(work, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def run(case, *command):
    timed = ["/usr/bin/time", "-f", "%e %U %S %M"] + list(command)
    p = subprocess.run(timed, cwd=work, capture_output=True, text=True, errors="replace", timeout=600)
    lines = p.stderr.strip().splitlines()
    seconds, user, system, kib = lines[-1].split()
    output = p.stdout.strip().splitlines() + lines[:-1]
    # With --log the game log follows: its first line naming a limit says why.
    reasons = [line for line in output if any(w in line for w in ("exceeded", "JPEG:", "the limit", "its kind"))]
    said = (reasons + output + ["(nothing)"])[0][:90]
    cpu = float(user) + float(system)
    print(f"{case:<34} {float(seconds):7.2f} s {cpu:6.2f} s CPU {int(kib) // 1024:6d} MB  exit {p.returncode}  {said}")


def progressive_jpeg():
    """A 128 x 128 grey progressive JPEG whose last scan, a DC refinement of
    about forty bytes, is repeated 3,000 times."""
    if not shutil.which("cjpeg"):
        return None
    rnd = random.Random(1)
    pixels = bytes((x + y + rnd.randrange(16)) & 255 for y in range(128) for x in range(128))
    write("grey.pgm", b"P5 128 128 255\n" + pixels)
    write("scans.txt", "0: 0 0 0 1;\n0: 1 63 0 0;\n0: 0 0 1 0;\n")
    jpeg = subprocess.run(["cjpeg", "-scans", os.path.join(work, "scans.txt"), os.path.join(work, "grey.pgm")],
                          capture_output=True, check=True).stdout
    last = jpeg.rfind(b"\xff\xda")
    return jpeg[:-2] + jpeg[last:-2] * 3000 + b"\xff\xd9"


print(f"work folder {work}")
write("big.lay", "WIDTH=4000 HEIGHT=4000 FILL=808080H")
write("sets.lay", "".join(f"SRC=big.lay(1={i}) WIDTH=1 HEIGHT=1\n" for i in range(60)))
run("1 one picture, 60 parameter sets", f"{tools}/zorvex-render", "--log", "--dir", work, "sets.lay", "out.png")

write("blits.lay", "WIDTH=4096 HEIGHT=4096 FILL=FF8000H\n" +
      "X2=4095 Y2=4095 SX1=1 SY1=1 SX2=4000 SY2=4000 LINEAR MODULATE TRANSPALPHA\n" * 20)
run("2 twenty 4096 x 4096 blits", f"{tools}/zorvex-render", "--log", "--dir", work, "blits.lay", "out.png")

jpeg = progressive_jpeg()
if jpeg is None:
    print("3 repeated JPEG scans              skipped: no cjpeg (apt install libjpeg-turbo-progs)")
else:
    write("scans.jpg", jpeg)
    write("scans.lay", "SRC=scans.jpg")
    run(f"3 {len(jpeg) // 1024} KB JPEG, 3,000 scans again", f"{tools}/zorvex-render", "--log", "--dir", work, "scans.lay",
        "out.png")

write("B.inf", "".join(f"Key{i} {i}\r\n" for i in range(20000)))
write("A.inf", "$Include B.inf\r\n" * 1000)
run("4 1,000 includes of 20,000 keys", f"{tools}/zorvex-ctl", "get", "A.inf", "B.inf:\\Key19999")

names = ["".join(n) for n in itertools.islice(itertools.permutations("abcdefghi"), 60000)]
write("sums.inf", "".join(f"{n} {i}\r\n" for i, n in enumerate(names)))
run("5 60,000 keys of one byte sum", f"{tools}/zorvex-ctl", "get", "sums.inf", "sums.inf:\\" + names[-1])

write("odd.inf", '"" 1\r\nq "a""b"\r\nArr ("x, (y, "z"\r\n"say ""hi""" 2\r\n')
run("6 quotes and '(' written as text", f"{tools}/zorvex-ctl", "convert", "text", "odd.inf", "odd.txt")
run("  ... and read back", f"{tools}/zorvex-ctl", "dump", "odd.txt")

# 83 million lines "a" after a one-pixel canvas: 251 MB of text that LZW packs
# into a few megabytes; the game reads the archive at start-up.
lines = b"WIDTH=1 HEIGHT=1\r\n" + b"a\r\n" * 83_000_000
write("lines.lay", lines)
os.makedirs(os.path.join(work, "m"))
subprocess.run([f"{tools}/zorvex-dat", "pack", os.path.join(work, "m", "graphics.dat"), os.path.join(work, "lines.lay")],
               check=True, capture_output=True)
os.remove(os.path.join(work, "lines.lay"))
packed = os.path.getsize(os.path.join(work, "m", "graphics.dat"))
run(f"7 {len(lines) // 10**6} MB script, {packed // 10**6} MB archive", f"{tools}/zorvex-render", "--log", "--dir", work,
    "m\\lines", "out.png")
write("loose.lay", lines[:64_000_000])
del lines
run("8 the same lines, a loose 64 MB file", f"{tools}/zorvex-render", "--log", "--dir", work, "loose.lay", "out.png")
shutil.rmtree(work)
