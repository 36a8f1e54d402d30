#!/usr/bin/env python3
"""Coverage report of the song: how many level-1 characters of the 2013
general standard table lessons 7-84 use.

  coverage.py            report on the whole song (assembled from the parts)
  coverage.py --part a   report on one writer's part against its pool
  coverage.py --write    also write resources/content/song.txt when it is sound
"""
import argparse
import collections
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import songparts  # noqa: E402
from songparts import hanzi  # noqa: E402


def ideographs(lines):
    return [c for l in lines for c in l.split("(")[0] if hanzi.is_ideograph(c)]


def part_report(part, show):
    lessons = songparts.read_part(part)
    pool = songparts.pool(part)
    others = set()
    for p in "abcd":
        if p != part:
            for lines in songparts.read_part(p).values():
                others.update(ideographs(lines))
    lo, hi = songparts.PARTS[part]
    print("part %s: lessons %d-%d" % (part, lo, hi))
    for n in range(lo, hi + 1):
        lines = lessons.get(n, [])
        need = songparts.lines_in_lesson(n)
        bad = [l for l in lines if len(l.split("(")[0]) != 8]
        mark = "" if len(lines) == need and not bad else "  <-- needs %d lines of 8" % need
        print("  %s %d/%d%s" % (songparts.header(n), len(lines), need, mark))
    chars = ideographs([l for ls in lessons.values() for l in ls])
    counts = collections.Counter(chars)
    distinct = set(chars)
    print("places %d, distinct %d, from own pool %d (pool %d)" %
          (len(chars), len(distinct), len(distinct & pool), len(pool)))
    print("level-1 distinct %d; shared with other parts %d: %s" %
          (len(distinct & hanzi.level1()), len(distinct & others), "".join(sorted(distinct & others))))
    rep = sorted(((n, c) for c, n in counts.items() if n > 1), reverse=True)
    print("used more than once (%d): %s" % (len(rep), " ".join("%s%d" % (c, n) for n, c in rep)))
    bad = sorted(c for c in distinct if c not in hanzi.standard())
    if bad:
        print("NOT IN THE STANDARD TABLE: " + "".join(bad))
    unused = [c for c in hanzi.by_frequency(pool) if c not in distinct and c not in others]
    print("unused pool characters by frequency (%d): %s" % (len(unused), "".join(unused[:show])))


def pass_report(part, show):
    """What one writer can do to raise the whole song's coverage: places in
    the part whose character the song already uses elsewhere, and the unused
    level-1 characters reserved for this writer (so writers never add the same one)."""
    song, _ = songparts.assemble()
    body = [l for l in song[50:448] if not (l.startswith("第") and l.endswith("课")) and l != "复习"]
    counts = collections.Counter(ideographs(body))
    l1 = hanzi.level1()
    used = set(ideographs(song))
    print("whole song: level-1 distinct in lessons 7-84: %d (goal 2000+, aim 2100)" %
          len(set(counts) & l1))
    lessons = songparts.read_part(part)
    print("lines of part %s with characters the song uses more than once (marked [x]):" % part)
    for n in sorted(lessons):
        for l in lessons[n]:
            marked = "".join("[%s]" % c if counts[c] > 1 else c for c in l)
            if "[" in marked:
                print("  %s  %s" % (songparts.header(n), marked))
    unused = [c for c in hanzi.by_frequency(l1) if c not in used]
    mine = [c for r, c in enumerate(unused) if r % 4 == "abcd".index(part)]
    print("your reserved unused level-1 characters by frequency (%d): %s" % (len(mine), "".join(mine[:show])))


def song_report(write, show):
    song, problems = songparts.assemble()
    problems += songparts.check(song)
    body = [l for l in song[50:448] if not (l.startswith("第") and l.endswith("课")) and l != "复习"]
    chars = ideographs(body)
    counts = collections.Counter(chars)
    distinct = set(chars)
    l1 = hanzi.level1()
    print("lines %d; lessons 7-84: places %d, distinct %d, level-1 distinct %d" %
          (len(song), len(chars), len(distinct), len(distinct & l1)))
    allchars = set(ideographs(song))
    print("whole song distinct ideographs %d" % len(allchars))
    rep = sorted(((n, c) for c, n in counts.items() if n > 1), reverse=True)
    print("used more than once in 7-84 (%d): %s" % (len(rep), " ".join("%s%d" % (c, n) for n, c in rep[:200])))
    unused = [c for c in hanzi.by_frequency(l1) if c not in allchars]
    print("level-1 not yet used (%d), by frequency: %s" % (len(unused), "".join(unused[:show])))
    per = collections.Counter()
    lesson = None
    for l in song:
        if l.startswith("第") and l.endswith("课"):
            lesson = l
        elif lesson and l not in ("复习", "总复习", "正文"):
            per[lesson] += 1
    print("lines per lesson: " + " ".join("%s:%d" % (songparts.numeral(n), per[songparts.header(n)]) for n in range(1, 85)))
    for p in problems:
        print("PROBLEM: " + p)
    if write:
        if problems:
            print("not written: fix the problems first")
            return 1
        with open(songparts.SONG, "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(song) + "\n")
        print("wrote " + os.path.relpath(songparts.SONG, hanzi.REPO))
    return 1 if problems else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--part", choices="abcd")
    ap.add_argument("--write", action="store_true")
    ap.add_argument("--pass", dest="pass_part", choices="abcd",
                    help="coverage pass: what part N can replace, and its reserved new characters")
    ap.add_argument("--show", type=int, default=400, help="how many unused characters to list")
    a = ap.parse_args()
    if a.pass_part:
        pass_report(a.pass_part, a.show)
        return 0
    if a.part:
        part_report(a.part, a.show)
        return 0
    return song_report(a.write, a.show)


if __name__ == "__main__":
    sys.exit(main())
