#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Survival curves and figures of seed banks (zorvex-sim --bank ... --csv FILE).

usage: bank-survival.py [--seeds FIRST..LAST] OUT.png NAME=FILE[,FILE...] [NAME=FILE...]

Each NAME is one series (several CSV files of one bank, e.g. run in chunks,
are joined; --seeds keeps only those seeds, to compare banks on the same
seeds). Prints the figures zorvex-sim prints for a bank (mean, P10,
median, P90 of score and moves; deaths per 1,000 moves with the exact Poisson
95 % interval) and draws the share of games still going after n moves, one
line per series, in the order given: blue, red, green, orange. A game stopped
by a move cap counts as going up to its cap (censored), as in Kaplan-Meier.
Only the standard library: the PNG is written by hand.
"""
import csv
import math
import struct
import sys
import zlib

COLOURS = [(30, 90, 200), (210, 40, 40), (30, 150, 60), (230, 140, 0)]


def read_series(files, seeds=None):
    games = {}
    for path in files:
        with open(path, newline="") as f:
            for row in csv.DictReader(f):
                if seeds is None or seeds[0] <= int(row["seed"]) <= seeds[1]:
                    games[int(row["seed"])] = (int(row["score"]), int(row["moves"]), row["ended"] == "1")
    return [games[s] for s in sorted(games)]


def quantile(values, p):
    v = sorted(values)
    at = p * (len(v) - 1)
    lo = math.floor(at)
    hi = min(lo + 1, len(v) - 1)
    return v[lo] + (v[hi] - v[lo]) * (at - lo)


def poisson_cdf(k, lam):
    if lam <= 0:
        return 1.0
    term, total = -lam, math.exp(-lam)
    for i in range(1, k + 1):
        term += math.log(lam) - math.log(i)
        total += math.exp(term)
    return min(total, 1.0)


def poisson_interval(k):
    def solve(too_low):
        lo, hi = 0.0, 10.0 + 1e7
        for _ in range(200):
            mid = (lo + hi) / 2
            if too_low(mid):
                lo = mid
            else:
                hi = mid
        return (lo + hi) / 2
    lower = 0.0 if k == 0 else solve(lambda l: 1 - poisson_cdf(k - 1, l) < 0.025)
    upper = solve(lambda l: poisson_cdf(k, l) > 0.025)
    return lower, upper


def figures(name, games):
    scores = [g[0] for g in games]
    moves = [g[1] for g in games]
    deaths = sum(1 for g in games if g[2])
    total = sum(moves)
    low, high = poisson_interval(deaths)
    per = 1000.0 / total if total else 0.0
    return (f"{name}: games={len(games)} capped={len(games) - deaths}\n"
            f"  score mean={sum(scores) / len(scores):.1f} p10={quantile(scores, .1):.1f} "
            f"median={quantile(scores, .5):.1f} p90={quantile(scores, .9):.1f}\n"
            f"  moves mean={total / len(games):.1f} p10={quantile(moves, .1):.1f} "
            f"median={quantile(moves, .5):.1f} p90={quantile(moves, .9):.1f} total={total}\n"
            f"  deaths={deaths} per_1000_moves={deaths * per:.3f} ci95={low * per:.3f}..{high * per:.3f} (exact Poisson)")


def survival(games):
    """Kaplan-Meier steps: [(moves, share still going)]."""
    at_risk = len(games)
    share = 1.0
    steps = [(0, 1.0)]
    for moves in sorted(set(g[1] for g in games)):
        died = sum(1 for g in games if g[1] == moves and g[2])
        if died:
            share *= 1 - died / at_risk
            steps.append((moves, share))
        at_risk -= sum(1 for g in games if g[1] == moves)
    steps.append((max(g[1] for g in games), share))
    return steps


# A 3 x 5 font for the axis numbers.
DIGITS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001001001",
    "8": "111101111101111", "9": "111101111001111", ".": "000000000000010", "%": "101001010100101",
}


def draw(path, series):
    width, height, left, bottom, top, right = 720, 420, 50, 30, 15, 15
    pixels = [[(255, 255, 255)] * width for _ in range(height)]

    def dot(x, y, colour, size=1):
        for dx in range(size):
            for dy in range(size):
                if 0 <= x + dx < width and 0 <= y + dy < height:
                    pixels[y + dy][x + dx] = colour

    def text(x, y, s, colour=(0, 0, 0)):
        for ch in s:
            bits = DIGITS.get(ch, "0" * 15)
            for i, b in enumerate(bits):
                if b == "1":
                    dot(x + (i % 3) * 2, y + (i // 3) * 2, colour, 2)
            x += 8

    longest = max(max(g[1] for g in games) for _, games in series)
    step = 10 ** max(0, len(str(longest)) - 1)
    x_max = math.ceil(longest / step) * step
    if x_max // step < 4 and step >= 10:
        step //= 2
    plot_w, plot_h = width - left - right, height - top - bottom
    sx = lambda m: left + int(m * plot_w / x_max)
    sy = lambda s: top + int((1 - s) * plot_h)
    for i in range(0, 11):  # grid: every 10 %
        y = sy(i / 10)
        for x in range(left, width - right):
            dot(x, y, (225, 225, 225))
        if i % 5 == 0:
            text(4, y - 5, f"{i * 10}%")
    for m in range(0, x_max + 1, step):
        x = sx(m)
        for y in range(top, height - bottom):
            dot(x, y, (225, 225, 225))
        text(x - 4 * len(str(m)), height - bottom + 8, str(m))
    for k, (name, games) in enumerate(series):
        colour = COLOURS[k % len(COLOURS)]
        steps = survival(games)
        for (m0, s0), (m1, _) in zip(steps, steps[1:] + [steps[-1]]):
            for x in range(sx(m0), sx(m1) + 1):
                dot(x, sy(s0) - 1, colour, 2)
        for (m0, s0), (m1, s1) in zip(steps, steps[1:]):
            for y in range(min(sy(s0), sy(s1)), max(sy(s0), sy(s1)) + 1):
                dot(sx(m1) - 1, y, colour, 2)
        for x in range(width - right - 120, width - right - 90):  # legend swatch, in series order
            dot(x, top + 10 + 16 * k, colour, 4)
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)
    chunk = lambda tag, data: struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    args = sys.argv[1:]
    seeds = None
    if len(args) > 1 and args[0] == "--seeds":
        first, last = args[1].split("..")
        seeds = (int(first), int(last))
        args = args[2:]
    if len(args) < 2 or any("=" not in a for a in args[1:]):
        sys.exit(__doc__)
    series = []
    for arg in args[1:]:
        name, files = arg.split("=", 1)
        series.append((name, read_series(files.split(","), seeds)))
    for k, (name, games) in enumerate(series):
        print(f"[{['blue', 'red', 'green', 'orange'][k % 4]}] " + figures(name, games))
    draw(args[0], series)


if __name__ == "__main__":
    main()
