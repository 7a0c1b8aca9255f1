#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""check-imports.py ROOT: the shape of the program's folders, checked over the tree.

  - includes run down the stack only (a folder's own files aside):
      app > game > screens > layers > display, sound > resources, controlfiles
      > core > platform > basics;
  - inside game/ no two modules include each other, directly or round a
    circle (a helper never reaches back to the file that uses it), and no
    file of game/ but the main screen's own includes game/UMain.h;
  - files are opened through platform/Files: no fopen, lstat, rename( or
    ifstream in app, game, screens or layers but in the history's own files;
  - platform/ knows no game command (KeyCommand);
  - no .cpp of game/ is over 600 lines, but for the known exceptions below.

check-imports.py --self-test builds small trees with each fault and fails
unless every one is found.
"""
import os
import re
import sys
import tempfile

STACK = {"basics": 0, "platform": 1, "core": 2, "resources": 3, "controlfiles": 3, "display": 4, "sound": 4,
         "layers": 5, "screens": 6, "game": 7, "app": 8}
OUTSIDE = {"tests", "tools", "bench", "fuzz", "assets"}
OPENING = re.compile(r"\bfopen\b|\blstat\b|\brename\(|\bifstream\b")
OPENING_FOLDERS = ("app", "game", "screens", "layers")
GAME_CPP_LIMIT = 600
# Files let over the limit, each with its reason (none today).
KNOWN_LONG = set()
# Includes let break a rule, as (file, included), each with its reason (none today).
KNOWN_BACK_INCLUDES = set()
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def sources(root, folder):
    top = os.path.join(root, folder)
    for dirpath, _, names in os.walk(top):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                full = os.path.join(dirpath, name)
                yield os.path.relpath(full, root).replace(os.sep, "/"), full


def includes(full):
    with open(full, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def module(path):
    """game/UMain.cpp and game/UMain.h are one module: game/UMain."""
    return path.rsplit(".", 1)[0]


def check(root):
    faults = []
    graph = {}
    for folder, level in STACK.items():
        for rel, full in sources(root, folder):
            for number, target in includes(full):
                where = f"{rel}:{number}: includes {target}"
                top = target.split("/")[0] if "/" in target else None
                if (rel, target) in KNOWN_BACK_INCLUDES:
                    continue
                if top is None or top == folder:
                    if top == folder and folder == "game":
                        graph.setdefault(module(rel), set()).add(module(target))
                    if target == "game/UMain.h" and module(rel) != "game/UMain":
                        faults.append(f"{where} (the main screen's helpers do not reach back to it)")
                    continue
                if top in OUTSIDE:
                    faults.append(f"{where} ({top}/ is not part of the program)")
                elif top in STACK and STACK[top] > level:
                    faults.append(f"{where} ({top}/ sits above {folder}/)")
                elif top in STACK and STACK[top] == level:
                    faults.append(f"{where} ({top}/ sits beside {folder}/)")
            if folder in OPENING_FOLDERS:
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        if OPENING.search(line):
                            faults.append(f"{rel}:{number}: opens a file itself (platform/Files does that)")
            if folder == "platform":
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        if "KeyCommand" in line:
                            faults.append(f"{rel}:{number}: names KeyCommand (the game's commands are the screens')")
            if folder == "game" and rel.endswith(".cpp") and rel not in KNOWN_LONG:
                with open(full, encoding="utf-8", errors="replace") as f:
                    lines = sum(1 for _ in f)
                if lines > GAME_CPP_LIMIT:
                    faults.append(f"{rel}: {lines} lines, over {GAME_CPP_LIMIT}")
    # A header without a .cpp of its own (a module's private declarations,
    # such as game/HistoryDb.h) calls nothing: circles through it are no circles.
    cpp = {module(rel) for rel, _ in sources(root, "game") if rel.endswith(".cpp")}
    faults += cycles({m: {t for t in ts if t in cpp} for m, ts in graph.items() if m in cpp})
    return faults


def cycles(graph):
    """Every circle of includes between game/ modules, each once."""
    found, state = [], {}

    def visit(node, path):
        state[node] = 1
        for nxt in sorted(graph.get(node, ())):
            if nxt == node:
                continue
            if state.get(nxt) == 1:
                circle = path[path.index(nxt):] + [nxt]
                found.append("include circle: " + " -> ".join(circle) + " (a file includes one that includes it)")
            elif nxt not in state:
                visit(nxt, path + [nxt])
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])
    return found


def self_test():
    """Each bad tree must give its fault; the clean one none."""
    cases = {
        "clean": ({"core/A.h": '#include "platform/B.h"\n', "platform/B.h": "", "basics/C.h": ""}, None),
        "up": ({"core/A.h": '#include "screens/B.h"\n', "screens/B.h": ""}, "sits above"),
        "below basics": ({"basics/A.h": '#include "platform/B.h"\n', "platform/B.h": ""}, "sits above"),
        "beside": ({"display/A.h": '#include "sound/B.h"\n', "sound/B.h": ""}, "sits beside"),
        "outside": ({"game/A.cpp": '#include "tests/x.h"\n'}, "not part of the program"),
        "circle": ({"game/A.h": "", "game/A.cpp": '#include "game/B.h"\n', "game/B.h": "", "game/C.h": "",
                    "game/B.cpp": '#include "game/C.h"\n', "game/C.cpp": '#include "game/A.h"\n'}, "include circle"),
        "main screen's helper": ({"game/SceneHelper.cpp": '#include "game/UMain.h"\n', "game/UMain.h": ""},
                                 "helpers do not reach back"),
        "fopen": ({"screens/A.cpp": 'void f() { fopen("x", "r"); }\n'}, "opens a file itself"),
        "ifstream": ({"app/A.cpp": "std::ifstream in(name);\n"}, "opens a file itself"),
        "history renames": ({"game/History.cpp": "std::rename(a, b);\n"}, "opens a file itself"),
        "command": ({"platform/A.h": "enum class KeyCommand { kNone };\n"}, "KeyCommand"),
        "long": ({"game/Long.cpp": "int x;\n" * (GAME_CPP_LIMIT + 1)}, "over 600"),
    }
    allowed = {"game/HistoryDb.h": '#include "game/History.h"\n', "game/History.h": "",
               "game/UMain.cpp": '#include "game/UMain.h"\n' + "int x;\n" * (GAME_CPP_LIMIT - 1)}
    failed = 0
    for name, (files, want) in cases.items():
        with tempfile.TemporaryDirectory() as root:
            for rel, text in {**files, **allowed}.items():
                os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w") as f:
                    f.write(text)
            faults = check(root)
            ok = not faults if want is None else (len(faults) == 1 and want in faults[0])
            if not ok:
                failed += 1
                print(f"self-test {name}: wanted {want or 'no fault'}, got {faults}")
    print(f"self-test: {len(cases) - failed} of {len(cases)} trees judged right")
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    faults = check(sys.argv[1])
    for f in faults:
        print(f)
    print(f"check-imports: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
