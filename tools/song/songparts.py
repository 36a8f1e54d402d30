"""The song is written in parts under tools/song/src/ and assembled into
resources/content/song.txt. This module knows the fixed shape of the song."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import hanzi  # noqa: E402

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "src")
SONG = os.path.join(hanzi.REPO, "resources", "content", "song.txt")

DIGITS = "零一二三四五六七八九"


def numeral(n):
    """Chinese numeral for 1-99 as used in lesson headers."""
    tens, ones = divmod(n, 10)
    if tens == 0:
        return DIGITS[ones]
    text = ("" if tens == 1 else DIGITS[tens]) + "十"
    return text + (DIGITS[ones] if ones else "")


def header(n):
    return "第" + numeral(n) + "课"


def lines_in_lesson(n):
    if n == 1:
        return 4
    if n <= 6:
        return 6
    if n in (10, 21, 34):
        return 5
    if n == 51:
        return 6
    if n in (24, 43, 84):
        return 3
    return 4


REVIEW_AFTER = (10, 21, 34, 51, 56, 74)

# Lessons 7-84 are written by four writers; each part has its own pool of
# level-1 characters so that together they cover as many as possible.
PARTS = {"a": (7, 26), "b": (27, 46), "c": (47, 66), "d": (67, 84)}


def pool(part):
    ranked = hanzi.by_frequency(hanzi.level1())
    i = "abcd".index(part)
    return {c for r, c in enumerate(ranked) if r % 4 == i}


def read_part(part):
    """{lesson number: [lines]} from a part file; lessons start with their header."""
    path = os.path.join(SRC, "part-%s.txt" % part)
    lessons = {}
    current = None
    if not os.path.exists(path):
        return lessons
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("第") and line.endswith("课"):
                current = line
                lessons[current] = []
            elif current is not None:
                lessons[current].append(line)
    by_number = {}
    for n in range(*[PARTS[part][0], PARTS[part][1] + 1]):
        if header(n) in lessons:
            by_number[n] = lessons[header(n)]
    return by_number


def read_front():
    path = os.path.join(SRC, "front.txt")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [l.rstrip("\n") for l in f if l.strip() and not l.startswith("#")]


def assemble():
    """The whole song as a list of lines, and a list of structural problems."""
    problems = []
    song = read_front()
    if len(song) != 50:
        problems.append("front.txt must hold 50 lines (indexes 0-49), has %d" % len(song))
    for part in "abcd":
        lessons = read_part(part)
        for n in range(PARTS[part][0], PARTS[part][1] + 1):
            lines = lessons.get(n)
            if lines is None:
                problems.append("lesson %d missing" % n)
                lines = []
            elif len(lines) != lines_in_lesson(n):
                problems.append("lesson %d has %d lines, needs %d" % (n, len(lines), lines_in_lesson(n)))
            song.append(header(n))
            song.extend(lines)
            if n in REVIEW_AFTER:
                song.append("复习")
    song.append("总复习")
    return song, problems


def stand_in():
    """The parts written so far, each line at the index it will have in the
    finished song; lines not written yet are empty. Tools use it while the
    song is unfinished."""
    song = (read_front() + [""] * 50)[:50]
    for part in "abcd":
        lessons = read_part(part)
        lo, hi = PARTS[part]
        for n in range(lo, hi + 1):
            need = lines_in_lesson(n)
            song.append(header(n))
            song.extend((lessons.get(n, []) + [""] * need)[:need])
            if n in REVIEW_AFTER:
                song.append("复习")
    song.append("总复习")
    return song


def check(song):
    """Structural rules of the finished song."""
    problems = []
    if len(song) != 449:
        problems.append("song has %d lines, needs 449" % len(song))
        return problems
    std = hanzi.standard()
    for i, line in enumerate(song):
        if line != line.strip() or not line:
            problems.append("%d: blank or surrounding blanks" % i)
        for ch in line:
            if hanzi.is_ideograph(ch) and ch not in std:
                problems.append("%d: %s is not in the general standard table" % (i, ch))
    for i, n in ((71, 10), (128, 21), (194, 34), (281, 51), (307, 56), (398, 74)):
        if song[i] != "复习":
            problems.append("index %d must be 复习" % i)
    seen = {}
    for i, line in enumerate(song):
        if line in seen and line != "复习" and not (i == 7 and seen[line] == 0):
            problems.append("%d repeats line %d: %s" % (i, seen[line], line))
        seen.setdefault(line, i)
    five = [l for l in song[9:49] if not l.startswith("第")]
    body = [l for l in song[50:448] if not (l.startswith("第") and l.endswith("课")) and l != "复习"]
    plain5 = sum(1 for l in five if len(l) == 5)
    alt5 = [l for l in five if len(l) in (8, 9)]
    if plain5 != 27 or len(alt5) != 7 or sum(1 for l in alt5 if len(l) == 9) != 1:
        problems.append("lessons 1-6 need 27 plain five-character lines and 7 with alternates (one with two)")
    for l in alt5:
        if not (l[5] == "(" and l[-1] == ")"):
            problems.append("alternate line malformed: " + l)
    plain8 = sum(1 for l in body if len(l) == 8)
    alt8 = [l for l in body if len(l) == 11]
    if plain8 != 313 or len(alt8) != 1:
        problems.append("lessons 7-84 need 313 eight-character lines and one of 11 (%d, %d)" % (plain8, len(alt8)))
    for l in alt8:
        if not (l[8] == "(" and l[10] == ")"):
            problems.append("alternate line malformed: " + l)
    for l in five + body:
        core = l.split("(")[0]
        for ch in core:
            if not (hanzi.is_ideograph(ch) or ch == "○"):
                problems.append("non-ideograph %r in %s" % (ch, l))
    return problems
