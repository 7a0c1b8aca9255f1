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
  9. a 4096 x 4096 link picture of 6,000 records, each copying a whole
     4096 x 4096 picture;
 10. a loose 64 MB text panel of one-letter lines;
 11. the game started under Xvfb (skipped without Xvfb) with a loose-file
     override of the message dialog: 32 buttons whose 96 pictures are link
     pictures of 4096 x 4096, 11 bytes each; the game is ended once its main
     screen is loaded, and the whole run is measured.
Every case must end within a few seconds and a few hundred megabytes.
"""
import itertools
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
tools = os.path.abspath(os.path.join(build, "bin"))
work = tempfile.mkdtemp(prefix="zorvex-hostile.")


def write(name, data):
    with open(os.path.join(work, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def run(case, *command, prefer=None):
    timed = ["/usr/bin/time", "-f", "%e %U %S %M"] + list(command)
    p = subprocess.run(timed, cwd=work, capture_output=True, text=True, errors="replace", timeout=600)
    lines = p.stderr.strip().splitlines()
    seconds, user, system, kib = lines[-1].split()
    output = p.stdout.strip().splitlines() + lines[:-1]
    # With --log the game log follows: its first line naming a limit says why.
    reasons = [line for line in output if any(w in line for w in ("exceeded", "JPEG:", "the limit", "its kind"))]
    # A case may name the line that says where (a record, a line) before the general one.
    reasons.sort(key=lambda line: prefer is None or prefer not in line)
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

# Link pictures and text panels.
write("b.lay", "WIDTH=4096 HEIGHT=4096 FILL=808080H")
write("links.lnk", "4096 4096\n" + "0 0 0 0 4096 4096 b\n" * 6000)
run("9 6,000 whole 4096 x 4096 copies", f"{tools}/zorvex-render", "--log", "--dir", work, "links.lnk", "out.png",
    prefer="record")
write("panel.txt", "800 600\n0 0 128\n255 0 0\n255 255 255\n" + "a\n" * 32_000_000)
run("10 a loose 64 MB text panel", f"{tools}/zorvex-render", "--log", "--dir", work, "panel.txt", "out.png")
os.remove(os.path.join(work, "panel.txt"))


def game_start(case, game):
    """Starts the game of folder game under a fresh Xvfb screen, waits until
    its log says the main screen is loaded (or the game ends), ends it with
    SIGTERM and prints the CPU and peak memory of the whole run (measured by
    /usr/bin/time, as the other cases are), and what its log says about
    pictures it refused or why it stopped."""
    display = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        number = display.stdout.readline().decode().strip()
        env = dict(os.environ, DISPLAY=":" + number, SDL_AUDIODRIVER="dummy")
        log = os.path.join(game, "Log.txt")
        timed = ["/usr/bin/time", "-f", "%e %U %S %M", os.path.join(game, "zorvex")]
        p = subprocess.Popen(timed, cwd="/tmp", env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        start = time.monotonic()
        child = None
        while child is None and time.monotonic() - start < 10 and p.poll() is None:
            try:
                with open(f"/proc/{p.pid}/task/{p.pid}/children") as f:
                    ids = f.read().split()
            except OSError:
                ids = []
            child = int(ids[0]) if ids else None
            time.sleep(0.01)
        # The last screen the game loads at start is the options; once it is
        # loaded and the game's CPU time stands still, the main screen is up.
        cpu_then = -1
        while child and p.poll() is None and time.monotonic() - start < 120:
            text = open(log, encoding="latin-1").read() if os.path.exists(log) else ""
            if "Options loading" in text:
                with open(f"/proc/{child}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                cpu_now = int(fields[11]) + int(fields[12])
                if cpu_now - cpu_then <= 2:
                    os.kill(child, signal.SIGTERM)
                    break
                cpu_then = cpu_now
            time.sleep(0.3)
        _, err = p.communicate(timeout=120)
        seconds, user, system, kib = err.strip().splitlines()[-1].split()[-4:]
        lines = open(log, encoding="latin-1").read().splitlines() if os.path.exists(log) else []
        refused = [line for line in lines if "exceeded" in line and line.endswith("refused")]
        said = (f"{len(refused)} refused, first: {refused[0]}" if refused else (lines or ["(no log)"])[-1])[:90]
        cpu = float(user) + float(system)
        print(f"{case:<34} {float(seconds):7.2f} s {cpu:6.2f} s CPU {int(kib) // 1024:6d} MB  exit {p.returncode}  {said}")
    finally:
        display.terminate()
        display.wait()


game = os.path.join(build, "game")
if not shutil.which("Xvfb") or not os.path.exists(os.path.join(game, "zorvex")):
    print("11 a dialog of 96 big buttons        skipped: no Xvfb or no built game")
else:
    copy = os.path.join(work, "game")
    shutil.copytree(game, copy, symlinks=True)
    dialog = os.path.join(copy, "Modes", "Message")
    with open(os.path.join(dialog, "buttons.inf"), "w") as f:
        f.write("32\r\n" + "".join(f"{10 + n} 10 20 20 0 0\r\n" for n in range(32)))
    for n in range(1, 33):
        for kind in ("but", "defbut", "prbut"):
            with open(os.path.join(dialog, f"{kind}{n}.lnk"), "w") as f:
                f.write("4096 4096\r\n")
    game_start("11 a dialog of 96 big buttons", copy)
shutil.rmtree(work)
