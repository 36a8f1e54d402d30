#!/usr/bin/env python3
"""Checks the tables derived from the song against resources/content/song.txt:
line counts and alignment, lengths, a pinyin row for every song character,
readings that belong to their characters, the second-reading rule, and the
shape of the word table. Prints each problem; exits 1 when there is one.
With --stand-in it checks against the parts written so far instead."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tablelib as T  # noqa: E402
from tablelib import hanzi  # noqa: E402

SECTION_WORDS = {"引子": "引子", "正文": "正文", "复习": "復習", "总复习": "總復習"}
KEEP = set("()《》 ") | {T.ZERO}
NO_ROW = set("()《》 ")


def read_lines(path):
    """Lines of a file, or None when it is missing; flags CR and a missing final LF."""
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("utf-8")
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()
    return lines


def shape(path, problems):
    """Encoding and line ends of an output file."""
    with open(path, "rb") as f:
        data = f.read()
    name = os.path.basename(path)
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        problems.append("%s: not UTF-8" % name)
    if b"\r" in data:
        problems.append("%s: CR line ends" % name)
    if data and not data.endswith(b"\n"):
        problems.append("%s: no final line end" % name)


def check_traditional(song, problems, path=T.OUT_TRAD):
    lines = read_lines(path)
    if lines is None:
        return problems.append("song_traditional.txt missing")
    shape(path, problems)
    if len(lines) != len(song) + 1 or lines[-1] != "":
        problems.append("song_traditional.txt: %d lines, needs %d and an empty last line"
                        % (len(lines), len(song) + 1))
    variants = {}
    pairs = set()
    for i, (s, t) in enumerate(zip(song, lines)):
        if len(s) != len(t):
            problems.append("traditional %d: %d characters for %d: %s" % (i, len(t), len(s), t))
            continue
        for a, b in zip(s, t):
            if a in KEEP or not hanzi.is_ideograph(a):
                if a != b:
                    problems.append("traditional %d: %r must stay as it is: %s" % (i, a, t))
            elif a != b:
                pairs.add((a, b))
        if s in SECTION_WORDS and t != SECTION_WORDS[s]:
            problems.append("traditional %d: %s must read %s" % (i, t, SECTION_WORDS[s]))
        if s.startswith("第") and s.endswith("课") and not t.endswith("課"):
            problems.append("traditional %d: header %s must end in 課" % (i, t))
    if pairs:
        back = T.opencc_chars({b for _, b in pairs}, "tw2s")
        for a, b in sorted(pairs):
            if not T.is_traditional_form(a, b, back):
                variants.setdefault((a, b), True)
        for a, b in variants:
            problems.append("traditional: %s is not a traditional form of %s" % (b, a))


def check_pinyin(song, problems, path=T.OUT_PINYIN):
    lines = read_lines(path)
    if lines is None:
        problems.append("pinyin.txt missing")
        return {}
    shape(path, problems)
    table = {}
    for n, row in enumerate(lines, 1):
        key, sep, value = row.partition("=")
        if not sep or len(key) != 1:
            problems.append("pinyin.txt:%d: malformed row %r" % (n, row))
            continue
        if key in table:
            problems.append("pinyin.txt:%d: %s given twice" % (n, key))
        if key in NO_ROW:
            problems.append("pinyin.txt:%d: no row belongs to %r" % (n, key))
        if not T.valid_syllable(value):
            problems.append("pinyin.txt:%d: %s=%s is not one lowercase syllable with tone marks" % (n, key, value))
        elif key == T.ZERO:
            if value != T.ZERO_READING:
                problems.append("pinyin.txt:%d: %s must read %s" % (n, key, T.ZERO_READING))
        elif value not in T.accepted_readings(key):
            problems.append("pinyin.txt:%d: %s is not a dictionary reading of %s" % (n, value, key))
        table[key] = value
    needed = {c for l in song for c in l if c not in NO_ROW} | hanzi.level1() | {T.ZERO}
    missing = sorted(needed - set(table))
    if missing:
        problems.append("pinyin.txt: no row for %s" % "".join(missing))
    for c, (second, _, _) in T.SECOND_READING.items():
        if table.get(c) == second:
            problems.append("pinyin.txt: %s must not have its second reading %s as its main reading" % (c, second))
    return table


def check_readings(song, pinyin, problems, path=T.OUT_READINGS):
    lines = read_lines(path)
    if lines is None:
        return problems.append("song_readings.txt missing")
    shape(path, problems)
    if len(lines) != len(song):
        problems.append("song_readings.txt: %d lines for %d song lines" % (len(lines), len(song)))
    for i, (line, row) in enumerate(zip(song, lines)):
        toks = row.split(" ") if row else []
        if len(toks) != len(line):
            problems.append("readings %d: %d readings for %d characters: %s" % (i, len(toks), len(line), line))
            continue
        for k, (c, r) in enumerate(zip(line, toks)):
            if not T.has_reading(c):
                if r != T.NO_READING:
                    problems.append("readings %d:%d: %r takes %s" % (i, k + 1, c, T.NO_READING))
                continue
            if not T.reading_fits(c, r):
                problems.append("readings %d:%d: %s is not a reading of %s" % (i, k + 1, r, c))
            if c in T.SECOND_READING and c in pinyin:
                want = T.SECOND_READING[c][0] if T.wants_second(line, k) else pinyin[c]
                if r != want:
                    problems.append("readings %d:%d: %s reads %s but the program plays %s: %s"
                                    % (i, k + 1, c, r, want, line))


def check_words(song, problems, path=T.OUT_WORDS):
    lines = read_lines(path)
    if lines is None:
        return problems.append("words.txt missing")
    shape(path, problems)
    table = set(hanzi.tgh_numbers())
    rows = {}
    for n, row in enumerate(lines, 1):
        key, sep, value = row.partition("=")
        if not sep or len(key) != 1 or key in rows:
            problems.append("words.txt:%d: malformed or repeated row %r" % (n, row))
            continue
        rows[key] = value
        if not value.endswith(";"):
            problems.append("words.txt:%d: value must end with ;" % n)
        words = value.split(";")[:-1]
        if not 3 <= len(words) <= 6:
            problems.append("words.txt:%d: %s has %d words" % (n, key, len(words)))
        if len(set(words)) != len(words):
            problems.append("words.txt:%d: a word repeats" % n)
        for w in words:
            if not 2 <= len(w) <= 4 or key not in w or not all(c in table for c in w):
                problems.append("words.txt:%d: %r does not fit %s" % (n, w, key))
    missing = sorted({c for l in song for c in l if hanzi.is_ideograph(c)} - set(rows))
    if missing:
        problems.append("words.txt: no row for %s" % "".join(missing))


def check(song):
    problems = []
    if len(song) != T.SONG_LINES:
        problems.append("the song has %d lines, needs %d" % (len(song), T.SONG_LINES))
    check_traditional(song, problems)
    pinyin = check_pinyin(song, problems)
    check_readings(song, pinyin, problems)
    check_words(song, problems)
    return problems


def main():
    song, source = T.load_song(stand_in="--stand-in" in sys.argv[1:])
    problems = check(song)
    for p in problems:
        print(p)
    print("%s: %d lines, %d problems" % (source, len(song), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
