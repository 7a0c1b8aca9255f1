#!/usr/bin/env python3
"""Builds six hostile files and runs each through the shipped tools, printing
the time, the peak memory and what the tool said.

    scripts/hostile-files.py [BUILD]     (BUILD: default build; tools in BUILD/bin)

Each case is a small file that used to cost minutes or gigabytes:
  1. a layer script asking for one 4000 x 4000 picture with 60 parameter sets;
  2. a layer script of 20 scaled, modulated 4096 x 4096 blits;
  3. a progressive JPEG whose last scan is repeated 3,000 times (needs cjpeg,
     Debian package libjpeg-turbo-progs; skipped without it);
  4. a control file of 1,000 lines "$Include B.inf", B holding 20,000 keys;
  5. a control file of 60,000 keys whose names have the same byte sum;
  6. a control file with quotes, empty names and an unbalanced "(", written
     back as text and read again.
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
    timed = ["/usr/bin/time", "-f", "%e %M"] + list(command)
    p = subprocess.run(timed, cwd=work, capture_output=True, text=True, errors="replace", timeout=600)
    lines = p.stderr.strip().splitlines()
    seconds, kib = lines[-1].split()
    output = p.stdout.strip().splitlines() + lines[:-1]
    # With --log the game log follows: its first line naming a limit says why.
    reasons = [line for line in output if "exceeded" in line or "JPEG:" in line]
    said = (reasons + output + ["(nothing)"])[0][:90]
    print(f"{case:<34} {float(seconds):7.2f} s {int(kib) // 1024:6d} MB  exit {p.returncode}  {said}")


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
shutil.rmtree(work)
