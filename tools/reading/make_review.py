#!/usr/bin/env python3
"""Writes resources/content/reading/review.txt, the page 随字识词: lesson by
lesson, each song line with its pinyin and the common words of each of its
characters.

Reads resources/content/song.txt (while it is unfinished, the parts in
tools/song/src, each line at its final index), song_readings.txt (one line
per song line, one token per character, '-' for none) and words.txt
(字=词;词;). A song line whose readings are stale (song_traditional.txt,
written in the same run, no longer matches it) or do not fit it character
for character is read from pinyin.txt instead.

  make_review.py            write review.txt and print counts
  make_review.py --dry-run  print counts only
"""
import argparse
import os
import re
import sys

import common

HEADER = re.compile(r"^第[一二三四五六七八九十]+课$")
SECTIONS = {"复习", "正文", "总复习"}
LESSONS = 84
ZERO = "○"

# nine lines, none wider than the box at its font, so the first lesson
# header is always line ten
TITLE = [
    "随字识词",
    "",
    "一句课文，带出一串常用词",
    "每课按课文的顺序，一句一组：",
    "第一行是拼音，第二行是课文，",
    "下面每行是句中一个字组成的常用词。",
    "先把句子读熟，再一个字一个字地读词，",
    "想一想这个字在每个词里是什么意思。",
    "",
]


def read_words(path):
    """{char: [words]} from 字=词;词; lines."""
    out = {}
    for line in common.read_lines(path):
        if "=" not in line:
            continue
        ch, rest = line.split("=", 1)
        words = [w.strip() for w in rest.split(";") if w.strip()]
        if ch and words:
            out[ch] = words
    return out


def is_reading_char(ch):
    return common.hanzi.is_ideograph(ch) or ch == ZERO


def pinyin_line(line, tokens, table):
    """The readings of the line's characters joined by spaces, '-' left out.
    tokens: one per character of the line, or None to use pinyin.txt."""
    if tokens is not None:
        return " ".join(t for t in tokens if t != "-")
    return " ".join(r for r in (table.get("零" if ch == ZERO else ch, "")
                                for ch in line if is_reading_char(ch)) if r)


def word_lines(line, words):
    """One line per character that has words: '天：天气；天空；今天'."""
    seen = set()
    out = []
    for ch in line:
        if not is_reading_char(ch) or ch in seen:
            continue
        if ch == ZERO and "零" in line:
            continue    # the alternate 零 gives the same words
        seen.add(ch)
        key = "零" if ch == ZERO and ZERO not in words else ch
        if key in words:
            out.append("%s：%s" % (ch, "；".join(words[key])))
    if not out:
        # never leave a song line without a word line
        out.append("、".join(c for c in line if is_reading_char(c)) + "：（暂无词语）")
    return out


def lessons(song):
    """[(header, [(index, line)])] for the 84 lessons; front matter, section
    words and empty (unwritten) lines are left out."""
    out = []
    current = None
    for i, line in enumerate(song):
        if HEADER.match(line):
            current = (line, [])
            out.append(current)
        elif line in SECTIONS:
            current = None
        elif current is not None and line.strip():
            current[1].append((i, line))
    return out


def fresh_lines(song, traditional):
    """Indexes of song lines that song_readings.txt was made for. The tables
    tool writes the readings and the traditional song in one run, so a line
    whose traditional form still converts back to it has current readings."""
    while len(traditional) > len(song) and not traditional[-1]:
        traditional = traditional[:-1]
    if len(traditional) != len(song):
        return set()
    simple = common.opencc(traditional, "t2s")
    sys.path.insert(0, os.path.join(os.path.dirname(common.HERE), "tables"))
    import tablelib
    out = set()
    for i, (line, trad, back) in enumerate(zip(song, traditional, simple)):
        if len(trad) == len(line) == len(back) and \
                all(s in (t, b) or tablelib.is_traditional_form(s, t, {}) for s, t, b in zip(line, trad, back)):
            out.add(i)
    return out


def build(song, readings, words, table, fresh=None):
    """fresh: indexes whose readings are current (None: all of them)."""
    stats = {"lessons": 0, "lines": 0, "word_lines": 0, "from_table": 0}
    aligned = len(readings) == len(song)
    text = list(TITLE)
    for n, (header, rows) in enumerate(lessons(song)):
        if n:
            text.append("")
        text.append(header)
        stats["lessons"] += 1
        for i, line in rows:
            tokens = readings[i].split() if aligned and (fresh is None or i in fresh) else None
            if tokens is not None and len(tokens) != len(line):
                tokens = None
            if tokens is None:
                stats["from_table"] += 1
            wl = word_lines(line, words)
            text += [pinyin_line(line, tokens, table), line] + wl
            stats["lines"] += 1
            stats["word_lines"] += len(wl)
    return text, stats


def check(text):
    """Problems with the page's fixed shape."""
    problems = []
    if len(text) < 10 or text[9] != "第一课" or text[8] != "":
        problems.append("line 10 must be 第一课 after a blank line 9")
    for k, line in enumerate(text[:9]):
        if len(line) > 35:
            problems.append("title line %d is too long" % (k + 1))
    seen = {}
    for k, line in enumerate(text):
        if HEADER.match(line):
            if line in seen:
                problems.append("%s repeats at line %d" % (line, k + 1))
            seen[line] = k
            if k != 9 and text[k - 1] != "":
                problems.append("%s at line %d has no blank line before it" % (line, k + 1))
    if len(seen) != LESSONS:
        problems.append("%d lesson headers, need %d" % (len(seen), LESSONS))
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--dry-run", action="store_true")
    args = ap.parse_args()
    song, source = common.song_lines()
    readings = common.read_lines(os.path.join(common.CONTENT, "song_readings.txt"))
    words = read_words(os.path.join(common.CONTENT, "words.txt"))
    table = common.pinyin_table()
    fresh = fresh_lines(song, common.read_lines(os.path.join(common.CONTENT, "song_traditional.txt")))
    text, stats = build(song, readings, words, table, fresh)
    print("song from %s; %s" % (source, " ".join("%s=%d" % kv for kv in stats.items())))
    problems = check(text)
    for p in problems:
        print("problem:", p)
    if not args.dry_run:
        size = common.write_text(os.path.join(common.READING, "review.txt"), text)
        print("review.txt: %d lines, %d characters" % (len(text), size))
    return 1 if problems else 0


if __name__ == "__main__":
    raise SystemExit(main())
