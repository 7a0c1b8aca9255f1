#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds hostile files and runs each through the shipped tools, printing
the time (wall and CPU), the peak memory and what the tool said.

    scripts/hostile-files.py [BUILD] [CASE...]
        (BUILD: default build; tools in BUILD/bin; CASE: the numbers to run, default all)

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
  9. a language catalogue (.mo) whose 400, then 20,000 entries all point at
     one 1 MB text, read by the game at start (--lang zz);
 10. three smooth fonts of 255 x 255 cells whose facing columns never touch,
     printing a text that holds every letter pair once (zorvex-render), and
     one of them measuring that text (zorvex-font width);
 11. eight sound samples of 1 MB IMA ADPCM at 8000 Hz, loaded by the game at
     start;
 12. zorvex-ctl set on a control file in a full tmpfs, where the file
     written back no longer fits (only as root, where a tmpfs can be
     mounted): the old file must stay whole.
 13. a 4096 x 4096 link picture of 6,000 records, each copying a whole
     4096 x 4096 picture;
 14. a loose 64 MB text panel of one-letter lines;
 15. the game with a loose-file override of the message dialog: 32 buttons
     whose 96 pictures are link pictures of 4096 x 4096, 11 bytes each.
The game cases (9, 11, 15) run build/game/zorvex on a copy of the game folder
with SDL's dummy video and audio drivers until its log says the main screen
is up, then end it with SIGTERM; time and memory are its own (wait4).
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

# The fuzz seeds make the same hostile catalogue; one maker serves both.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz"))
from seeds import shared_text_catalogue  # noqa: E402

build = sys.argv[1] if len(sys.argv) > 1 else "build"
chosen = {int(n) for n in sys.argv[2:]}
shown = [0]  # the number of the case last named: "  ..." lines belong to it
tools = os.path.abspath(os.path.join(build, "bin"))
game_folder = os.path.abspath(os.path.join(build, "game"))
work = tempfile.mkdtemp(prefix="zorvex-hostile.")


def want(case):
    """Whether the case (its number, or a name starting with it) is to run."""
    if isinstance(case, str):
        head = case.split()[0]
        if head.isdigit():
            shown[0] = int(head)
        case = shown[0]
    return not chosen or case in chosen


def write(name, data):
    with open(os.path.join(work, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def run(case, *command, prefer=None):
    if not want(case):
        return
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


def say(case, seconds, cpu, kib, status, said):
    print(f"{case:<34} {seconds:7.2f} s {cpu:6.2f} s CPU {kib // 1024:6d} MB  exit {status}  {said[:90]}")


def run_game(case, files, *args, ready="Options loading"):
    """Runs the game on a copy of its folder with `files` (name: bytes) put in
    until its log holds `ready` (or it ends, or 60 s pass), then ends it with
    SIGTERM. Prints its own time and peak memory and the log lines that
    name the language and the first file put in that the log names."""
    if not want(case):
        return
    if not os.path.exists(os.path.join(game_folder, "zorvex")):
        print(f"{case:<34} skipped: no {game_folder}/zorvex")
        return
    folder = os.path.join(work, "game")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(game_folder, folder, symlinks=True)
    for name, data in files.items():
        path = os.path.join(folder, *name.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=work, XDG_DATA_HOME=work)
    log = os.path.join(folder, "Log.txt")
    started = time.monotonic()
    p = subprocess.Popen([os.path.join(folder, "zorvex"), "--windowed"] + list(args), cwd=folder, env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    text = ""
    while time.monotonic() - started < 60:
        if p.poll() is not None:
            break
        if os.path.exists(log):
            with open(log, encoding="cp1251", errors="replace") as f:
                text = f.read()
            if ready in text:  # the last screen loaded: the main screen follows at once
                time.sleep(1)
                break
        time.sleep(0.05)
    if p.poll() is None:
        p.send_signal(signal.SIGTERM)
    _, status, usage = os.wait4(p.pid, 0)
    seconds = time.monotonic() - started
    if os.path.exists(log):
        with open(log, encoding="cp1251", errors="replace") as f:
            text = f.read()
    lines = text.splitlines()
    named = [line for line in lines if any(os.path.basename(n.replace("\\", "/")) in line for n in files)]
    said = "; ".join([line for line in lines if line.startswith("Language:")][:1] + named[:1]) or "(no log)"
    if ready not in text:
        said = "never ready: " + said
    code = os.waitstatus_to_exitcode(status)
    say(case, seconds, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, code, said)


def far_apart_smooth_font():
    """A smooth font of 255 x 255 cells, advance 250, every letter on one
    glyph with ink in every row 25 to 49 columns in from either edge: the 50
    kerning trials reach 49 columns, so facing ink never touches and every
    trial must be tried."""
    cell = height = 255
    row = cell // 2
    glyph = bytearray(row * height)
    for r in range(height):
        for col in list(range(25, 50)) + list(range(250 - 50, 250 - 25)):
            glyph[r * row + col // 2] |= 15 << (4 * (col & 1))
    head = bytearray(480)
    for c in range(256):
        head[c] = 1 if (65 <= c <= 90 or 97 <= c <= 122 or c >= 0xC0) else 0
    head[20], head[21] = height, cell
    head[24:28] = len(glyph).to_bytes(4, "little")
    for c in range(256):
        head[224 + c] = 250 if head[c] else 8
    for c in range(32):  # codes 0..31 share their advance bytes with the glyph indices 224..255
        head[224 + c] = 1
    return bytes(head) + bytes(len(glyph)) + bytes(glyph)


def every_pair(letters):
    """A text holding every ordered pair of letters once: an Euler circuit of
    the complete graph with loops (a de Bruijn sequence of order 2)."""
    k = len(letters)
    nxt = [0] * k
    walk, stack = [], [0]
    while stack:
        v = stack[-1]
        if nxt[v] < k:
            nxt[v] += 1
            stack.append(nxt[v] - 1)
        else:
            walk.append(stack.pop())
    walk.reverse()
    return bytes(letters[v] for v in walk)


def ima_adpcm_wave(data_bytes, rate=8000):
    """Mono IMA ADPCM in blocks of 256 bytes (505 samples); zero bytes decode to silence."""
    data = bytes(data_bytes // 256 * 256)
    fmt = (0x11).to_bytes(2, "little") + (1).to_bytes(2, "little") + rate.to_bytes(4, "little")
    fmt += (rate * 256 // 505).to_bytes(4, "little") + (256).to_bytes(2, "little") + (4).to_bytes(2, "little")
    fmt += (2).to_bytes(2, "little") + (505).to_bytes(2, "little")
    body = b"WAVE" + b"fmt " + len(fmt).to_bytes(4, "little") + fmt + b"data" + len(data).to_bytes(4, "little") + data
    return b"RIFF" + len(body).to_bytes(4, "little") + body


print(f"work folder {work}")
write("big.lay", "WIDTH=4000 HEIGHT=4000 FILL=808080H")
write("sets.lay", "".join(f"SRC=big.lay(1={i}) WIDTH=1 HEIGHT=1\n" for i in range(60)))
run("1 one picture, 60 parameter sets", f"{tools}/zorvex-render", "--log", "--dir", work, "sets.lay", "out.png")

write("blits.lay", "WIDTH=4096 HEIGHT=4096 FILL=FF8000H\n" +
      "X2=4095 Y2=4095 SX1=1 SY1=1 SX2=4000 SY2=4000 LINEAR MODULATE TRANSPALPHA\n" * 20)
run("2 twenty 4096 x 4096 blits", f"{tools}/zorvex-render", "--log", "--dir", work, "blits.lay", "out.png")

jpeg = progressive_jpeg() if want(3) else b""
if not want(3):
    pass
elif jpeg is None:
    print("3 repeated JPEG scans              skipped: no cjpeg (apt install libjpeg-turbo-progs)")
else:
    write("scans.jpg", jpeg)
    write("scans.lay", "SRC=scans.jpg")
    run(f"3 {len(jpeg) // 1024} KB JPEG, 3,000 scans again", f"{tools}/zorvex-render", "--log", "--dir", work,
        "scans.lay", "out.png")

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
if want(7) or want(8):
    lines = b"WIDTH=1 HEIGHT=1\r\n" + b"a\r\n" * 83_000_000
    write("lines.lay", lines)
    os.makedirs(os.path.join(work, "m"))
    subprocess.run([f"{tools}/zorvex-dat", "pack", os.path.join(work, "m", "graphics.dat"),
                    os.path.join(work, "lines.lay")], check=True, capture_output=True)
    os.remove(os.path.join(work, "lines.lay"))
    packed = os.path.getsize(os.path.join(work, "m", "graphics.dat"))
    run(f"7 {len(lines) // 10**6} MB script, {packed // 10**6} MB archive", f"{tools}/zorvex-render", "--log", "--dir",
        work, "m\\lines", "out.png")
    write("loose.lay", lines[:64_000_000])
    del lines
    run("8 the same lines, a loose 64 MB file", f"{tools}/zorvex-render", "--log", "--dir", work, "loose.lay",
        "out.png")

mo = "locale\\zz\\LC_MESSAGES\\brimov-zorvex.mo"
for entries in (400, 20000):
    run_game(f"9 catalogue, {entries:,} x one 1 MB text", {mo: shared_text_catalogue(entries, 1 << 20)}, "--lang", "zz")

font = far_apart_smooth_font()
os.makedirs(os.path.join(work, "f", "fonts"), exist_ok=True)
for name in ("rfont2.fnt", "rfont3.fnt", "rfont4.fnt"):
    write(os.path.join("f", "fonts", name), font)
letters = [c for c in range(256) if 65 <= c <= 90 or 97 <= c <= 122 or c >= 0xC0]
text = every_pair(letters)
# Right-aligned, so each line measures its whole text before drawing.
write(os.path.join("f", "pairs.lay"), "WIDTH=800 HEIGHT=600 FILL=0\r\nFILL=0 TRANSPBLACK\r\n" + "".join(
    f"TEXT={text.decode('latin-1')} FONT=-{n} TEXTCOLOR=FFFFFFH KERNING ALIGN=RIGHT X=799 Y={150 * n - 100} "
    "DIRECT TRANSPBLACK\r\n" for n in (1, 2, 3)))
run(f"10 255-cell fonts, {len(text):,} letters", f"{tools}/zorvex-render", "--log", "--dir", os.path.join(work, "f"),
    "pairs.lay", "out.png")
write("pairs.txt", text.decode("cp1251").encode("utf-8"))
run("   ... zorvex-font width of them", "sh", "-c",
    f"{tools}/zorvex-font width f/fonts/rfont2.fnt --kerning --smooth \"$(cat pairs.txt)\"")

audio = {f"audio\\{n}.wav": ima_adpcm_wave(1_000_000) for n in
         ("move", "click", "new", "destr1", "destr2", "destr3", "destr4", "destr5")}
run_game("11 eight 1 MB IMA ADPCM samples", audio)

# A full tmpfs of 64 KB holding a control file of about 40 KB: the in-place
# write would cut it; a whole write must fail and leave it.
if want(12):
    mount = os.path.join(work, "small")
    os.makedirs(mount)
    if os.geteuid() == 0 and subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", mount],
                                            capture_output=True).returncode == 0:
        try:
            big = "".join(f"Key{i}   {i}\r\n" for i in range(3000)).encode()
            with open(os.path.join(mount, "Big.inf"), "wb") as f:
                f.write(big)
            # The rest of the tmpfs filled: the file written back (its values
            # moved to the aligned column, a little longer) no longer fits.
            try:
                with open(os.path.join(mount, "filler"), "wb") as f:
                    while True:
                        f.write(bytes(4096))
                        f.flush()
            except OSError:
                pass
            run("12 ctl set on a full tmpfs", f"{tools}/zorvex-ctl", "set", os.path.join(mount, "Big.inf"),
                "BIG.INF:\\KEY1", "7")
            with open(os.path.join(mount, "Big.inf"), "rb") as f:
                kept = f.read()
            print(f"{'   ... the file afterwards':<34} {len(kept):,} of {len(big):,} bytes, "
                  f"{'unchanged' if kept == big else 'CHANGED'}")
        finally:
            subprocess.run(["umount", mount])
    else:
        print("12 ctl set on a full tmpfs          skipped: a tmpfs cannot be mounted here")

# Link pictures and text panels.
if want(13):
    write("b.lay", "WIDTH=4096 HEIGHT=4096 FILL=808080H")
    write("links.lnk", "4096 4096\n" + "0 0 0 0 4096 4096 b\n" * 6000)
    run("13 6,000 whole 4096 x 4096 copies", f"{tools}/zorvex-render", "--log", "--dir", work, "links.lnk", "out.png",
        prefer="record")
if want(14):
    write("panel.txt", "800 600\n0 0 128\n255 0 0\n255 255 255\n" + "a\n" * 32_000_000)
    run("14 a loose 64 MB text panel", f"{tools}/zorvex-render", "--log", "--dir", work, "panel.txt", "out.png")
    os.remove(os.path.join(work, "panel.txt"))

# A dialog whose 32 buttons each show three 4096 x 4096 link pictures of 11 bytes.
buttons = {"Modes\\Message\\buttons.inf": ("32\r\n" + "".join(f"{10 + n} 10 20 20 0 0\r\n" for n in range(32))).encode()}
for n in range(1, 33):
    for kind in ("but", "defbut", "prbut"):
        buttons[f"Modes\\Message\\{kind}{n}.lnk"] = b"4096 4096\r\n"
run_game("15 a dialog of 96 big buttons", buttons)
shutil.rmtree(work)
