#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Finds texts a player could read that are not marked for translation.

    tests/lang/unmarked_texts.py SOURCE_ROOT

Scans the folders whose code puts words on screen, in message boxes or on the
terminal (app, game, screens) for string literals that read like words and
are not inside _(), N_() or NP_(). The heuristic: after comments and marked
calls are blanked out, a literal counts when it holds two letters in a row
and either a blank, an upper-case start or a word in capitals. Literals on
lines that only reach the log, Error.rep or the file system (WriteLog,
ReadError, DxClose, throw, picture and mode names, paths with a backslash)
are not the player's (the whole statement around a literal is looked at, so
a log line over several lines counts as one), and the few others that are not are listed in
NOT_FOR_PLAYERS below with the reason; a comment "not translated: why" in
the source covers the statement that follows it. Prints each finding as file:line and
fails when there is any."""
import os
import re
import sys

FOLDERS = ["app", "game", "screens"]
# Files of pure rules: their texts are read errors for the log.
SKIP_FILES = {"game/Board.cpp", "game/Engine.cpp"}
# Contexts whose texts never reach a player's eyes.
NOT_SHOWN = re.compile(
    r"WriteLog|ReadError|ReadFailure|DxClose|throw |InternalError\(|Name = |LoadPicture|LoadScreenPicture|KeyedPicture|"
    r"ResourceExists|FileExists|#include|getenv|kWindowTitle|FontName|\.error = |Describe\(|static_assert|"
    r"kDefaultNames|Reject\(|Prepare\(|sqlite3_|\bexec\(|\bExec\(|kInfoColumns")
# Literals that read like words but are not shown, each with its reason.
NOT_FOR_PLAYERS = {
    "Brimov Zorvex": "the game's name, the same in every language (window title, box title)",
    "not a known kind of failure": "the log's reason for an internal error",
    "brimov-zorvex %s\\n": "--version: the command's name and version",
    "brimov-zorvex: %s\\n": "the command's name before a translated message",
}
MARKER = re.compile(r"\b(?:N?_|NP_)\s*\(")
LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')
WORDY = re.compile(r"[A-Za-z]{2}")
FILE_NAME = re.compile(r"[\w-]+\.[a-z]{2,3}")


def blank(text, start, end):
    """The text with [start, end) replaced by blanks, line ends kept."""
    return text[:start] + re.sub(r"[^\n]", " ", text[start:end]) + text[end:]


def strip_comments_and_marked(text):
    # Comments (outside literals) first.
    out, i = [], 0
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'', re.S)
    for m in pattern.finditer(text):
        out.append(text[i:m.start()])
        tok = m.group(0)
        out.append(re.sub(r"[^\n]", " ", tok) if tok.startswith("/") else tok)
        i = m.end()
    out.append(text[i:])
    text = "".join(out)
    # Then the arguments of every marker call, brackets matched.
    for m in list(MARKER.finditer(text)):
        depth, j = 1, m.end()
        while j < len(text) and depth:
            if text[j] == '"':
                lit = LITERAL.match(text, j)
                j = lit.end() if lit else j + 1
                continue
            depth += {"(": 1, ")": -1}.get(text[j], 0)
            j += 1
        text = blank(text, m.end(), j - 1)
    return text


def shown_like_words(literal):
    body = literal[1:-1]
    if "\\\\" in body or not WORDY.search(body) or FILE_NAME.fullmatch(body):
        return False
    if body in NOT_FOR_PLAYERS:
        return False
    return " " in body or body[0].isupper() or re.search(r"\b[A-Z]{3,}\b", body) is not None


def findings(root):
    found = []
    for folder in FOLDERS:
        for name in sorted(os.listdir(os.path.join(root, folder))):
            rel = f"{folder}/{name}"
            if not name.endswith((".cpp", ".h")) or rel in SKIP_FILES:
                continue
            with open(os.path.join(root, rel), encoding="utf-8") as f:
                original = f.read()
            text = strip_comments_and_marked(original)
            # Statement bounds are found where literals cannot hide a ';'.
            bare = LITERAL.sub(lambda m: '"' + " " * (len(m.group(0)) - 2) + '"', text)
            # Spans a "not translated" comment covers: to the end of the next statement.
            covered = []
            for c in re.finditer(r"//[^\n]*not translated", original):
                end = bare.find(";", c.end())
                covered.append((c.start(), len(text) if end < 0 else end))
            for m in LITERAL.finditer(text):
                if any(a <= m.start() < b for a, b in covered):
                    continue
                line_no = text.count("\n", 0, m.start()) + 1
                start = max(bare.rfind(c, 0, m.start()) for c in ";{}") + 1
                end = min((e for e in (bare.find(c, m.end()) for c in ";{}") if e >= 0), default=len(text))
                statement = text[start:end]
                line = text[text.rfind("\n", 0, m.start()) + 1:text.find("\n", m.end())]
                if NOT_SHOWN.search(statement) or NOT_SHOWN.search(line) or not shown_like_words(m.group(0)):
                    continue
                found.append(f"{rel}:{line_no}: {m.group(0)}")
    return found


def main():
    found = findings(sys.argv[1])
    for f in found:
        print(f"not marked for translation: {f}")
    if found:
        print("Mark each with _(...) (or N_ where it is translated later), or explain in NOT_FOR_PLAYERS.")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
