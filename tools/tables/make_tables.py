#!/usr/bin/env python3
"""Regenerates the tables derived from the song, in resources/content/:

  song_traditional.txt  the song in Taiwan standard forms, character for character
  pinyin.txt            字=main reading for every song character and level-1 character
  song_readings.txt     the reading of every character in its line
  words.txt             字=common words; for every song character

Reads resources/content/song.txt (or the parts written so far while it is
missing) and the reviewed overrides beside this file.

Sources: Unihan (Debian unicode-data, /usr/share/unicode), OpenCC's `opencc`
tool (Debian opencc), jieba's dictionary (Debian python3-jieba) and the word
readings of the npm package pinyin-pro, installed with
`npm install --prefix tools/tables` (tools/tables/node_modules; the folder
named by MUB_NODE_MODULES or /tmp/npmdata/node_modules are used too).

  make_tables.py            write the four tables and print a report
  make_tables.py --review   also list every place a reviewer should read
  make_tables.py --dry-run  report only, write nothing
  make_tables.py --stand-in use the parts written so far, each line at its
                            final index, even when song.txt exists
"""
import argparse
import functools
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tablelib as T  # noqa: E402
from tablelib import hanzi  # noqa: E402

HERE = T.HERE
TRAD_OVERRIDES = os.path.join(HERE, "traditional_overrides.txt")
PINYIN_OVERRIDES = os.path.join(HERE, "pinyin_overrides.txt")
READING_OVERRIDES = os.path.join(HERE, "reading_overrides.txt")
STOP_WORDS = os.path.join(HERE, "words_stoplist.txt")
ALLOW_WORDS = os.path.join(HERE, "words_allow.txt")

# Characters whose traditional form depends on the word they are in: those
# OpenCC's own character table gives several forms for, and a few more.
EXTRA_AMBIGUOUS = set("发干后里面云台只余系历复范松斗钟冲准制借卷尽蒙表丑谷几获划叶适征致折困")


@functools.lru_cache(maxsize=None)
def opencc_candidates():
    """{simplified: [traditional forms]} from OpenCC's character table."""
    src = "/usr/share/opencc/STCharacters.ocd2"
    out = {}
    with tempfile.TemporaryDirectory() as tmp:
        dump = os.path.join(tmp, "st.txt")
        try:
            subprocess.run(["opencc_dict", "-i", src, "-o", dump, "-f", "ocd2", "-t", "text"],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except (OSError, subprocess.CalledProcessError):
            return out
        with open(dump, encoding="utf-8") as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition("\t")
                out[key] = value.split()
    return out


def ambiguous_trad(ch):
    if ch in EXTRA_AMBIGUOUS or len(opencc_candidates().get(ch, [])) > 1:
        return True
    return len(hanzi.unihan().get(ch, {}).get("kTraditionalVariant", "").split()) > 1


class Problem(Exception):
    pass


# --- pinyin.txt ---------------------------------------------------------------

def read_pinyin_overrides(path=PINYIN_OVERRIDES):
    out = {}
    for n, text, _ in T.read_entries(path):
        if "=" not in text:
            raise Problem("%s:%d: expected 字=reading" % (os.path.basename(path), n))
        ch, r = (s.strip() for s in text.split("=", 1))
        r = T.nfc(r)
        if len(ch) != 1 or r not in T.accepted_readings(ch):
            raise Problem("%s:%d: %s is not a reading of %s" % (os.path.basename(path), n, r, ch))
        out[ch] = r
    return out


def ranked_readings(ch):
    """Dictionary readings, most frequent first (kHanyuPinlu, then kMandarin)."""
    rs = T.unihan_readings(ch) or T.mandarin(ch)
    counts = T.pinlu_counts(ch)
    mand = T.mandarin(ch)
    return sorted(rs, key=lambda r: (-counts.get(r, 0), mand.index(r) if r in mand else 99, rs.index(r)))


def doubtful(ch):
    """Several readings and the counts do not settle which is the main one."""
    rs = ranked_readings(ch)
    if len(rs) < 2:
        return False
    counts = T.pinlu_counts(ch)
    a, b = counts.get(rs[0], 0), counts.get(rs[1], 0)
    mand = T.mandarin(ch)
    return a == 0 or a < 3 * b or (mand and mand[0] != rs[0])


def pinyin_table(song, overrides):
    chars = set(hanzi.level1())
    for line in song:
        chars.update(c for c in line if hanzi.is_ideograph(c))
    order = hanzi.tgh_numbers()
    table = {}
    for ch in sorted(chars, key=lambda c: (order.get(c, 99999), c)):
        table[ch] = overrides.get(ch) or ranked_readings(ch)[0]
    table[T.ZERO] = T.ZERO_READING
    return table


# --- song_traditional.txt -------------------------------------------------------

def simplifies_to(trad, simp, t2s):
    if trad == simp:
        return True
    variants = hanzi.unihan().get(simp, {}).get("kTraditionalVariant", "").split()
    return "U+%04X" % ord(trad) in variants or t2s.get(trad) == simp


def read_trad_overrides(path=TRAD_OVERRIDES):
    """([(simplified word, traditional word, file line)], {(index, position): (char, file line, comment)})."""
    words, places = [], {}
    for n, text, comment in T.read_entries(path):
        if "=" not in text:
            raise Problem("traditional_overrides.txt:%d: expected key=value" % n)
        key, value = (s.strip() for s in text.split("=", 1))
        pos = T.parse_position(key)
        if pos:
            if len(value) != 1:
                raise Problem("traditional_overrides.txt:%d: one character expected" % n)
            places[pos] = (value, n, comment)
        else:
            if len(key) != len(value) or not key:
                raise Problem("traditional_overrides.txt:%d: %s and %s differ in length" % (n, key, value))
            words.append((key, value, n))
    return words, places


def traditional(song, words, places, stats):
    """The song in Taiwan forms; stale place rules are skipped and listed."""
    converted = T.opencc("\n".join(song) + "\n").split("\n")
    allchars = {c for l in song for c in l} | {c for _, v, _ in words for c in v} | {p[0] for p in places.values()}
    per_char = T.opencc_chars({c for l in song for c in l})
    t2s = T.opencc_chars(allchars, "tw2s")
    out = []
    stats["fallback"] = []
    for i, line in enumerate(song):
        conv = converted[i] if i < len(converted) else ""
        if len(conv) != len(line):
            stats["fallback"].append(i)
            conv = "".join(per_char.get(c, c) for c in line)
        out.append([c if hanzi.is_ideograph(line[k]) else line[k] for k, c in enumerate(conv)])
    used = set()
    for simp, trad, n in words:
        for s, c in zip(simp, trad):
            if not simplifies_to(c, s, t2s):
                raise Problem("traditional_overrides.txt:%d: %s is not a traditional form of %s" % (n, c, s))
        for i, line in enumerate(song):
            start = line.find(simp)
            while start >= 0:
                out[i][start:start + len(simp)] = list(trad)
                used.add(n)
                start = line.find(simp, start + 1)
    stats["word_rules"] = (len(used), len(words))
    applied = 0
    for (i, pos), (c, n, comment) in sorted(places.items()):
        line = song[i] if i < len(song) else ""
        if not 1 <= pos <= len(line) or not T.anchor_fits(comment, line) \
                or not simplifies_to(c, line[pos - 1], t2s):
            stats["stale"].append("traditional_overrides.txt:%d: %d:%d=%s does not fit line %d: %s"
                                  % (n, i, pos, c, i, line))
            continue
        out[i][pos - 1] = c
        applied += 1
    stats["place_rules"] = (applied, len(places))
    return ["".join(t) for t in out]


# --- song_readings.txt ----------------------------------------------------------

def load_jieba():
    sys.path.append("/usr/lib/python3/dist-packages")
    import jieba
    jieba.setLogLevel(60)
    jieba.initialize()
    return jieba


def ideograph_runs(line):
    """(start, text) for each run of ideographs in line."""
    runs, start = [], None
    for i, c in enumerate(line + " "):
        if hanzi.is_ideograph(c) and i < len(line):
            if start is None:
                start = i
        elif start is not None:
            runs.append((start, line[start:i]))
            start = None
    return runs


def word_pinyin(texts):
    """{text: [reading per character]} from pinyin-pro."""
    texts = sorted(set(texts))
    if not texts:
        return {}
    res = subprocess.run(["node", os.path.join(HERE, "word_pinyin.js")],
                         input=json.dumps(texts, ensure_ascii=False).encode("utf-8"),
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if res.returncode != 0:
        raise Problem("word readings: " + res.stderr.decode("utf-8", "replace").strip())
    data = json.loads(res.stdout.decode("utf-8"))
    out = {}
    for t, rs in zip(texts, data):
        out[t] = [T.nfc(r) for r in rs] if len(rs) == len(t) else [None] * len(t)
    return out


def fit_reading(ch, r, main):
    """The reading r of a word source as a reading of ch. The song is recited
    syllable by syllable, so a neutral tone takes the character's own tone
    unless the dictionary lists the neutral syllable itself (了 le, 们 men)."""
    if not r:
        return main
    rs = T.unihan_readings(ch) or [main]
    if r in rs:
        return r
    same = [x for x in ranked_readings(ch) if T.toneless(x) == T.toneless(r)]
    if main in same:
        return main
    if same:
        return same[0]
    return None


def read_reading_overrides(song, stats, path=READING_OVERRIDES):
    """{(index, position): reading}; entries that no longer fit the song are
    skipped and listed."""
    out = {}
    for n, text, comment in T.read_entries(path):
        key, sep, r = (s.strip() for s in text.partition("="))
        pos = T.parse_position(key)
        if not sep or not pos:
            raise Problem("reading_overrides.txt:%d: expected index:position=reading" % n)
        i, p = pos
        r = T.nfc(r)
        line = song[i] if i < len(song) else ""
        if not 1 <= p <= len(line) or not T.anchor_fits(comment, line) \
                or r not in T.accepted_readings(line[p - 1]):
            stats["stale"].append("reading_overrides.txt:%d: %s=%s does not fit line %d: %s" % (n, key, r, i, line))
            continue
        out[pos] = r
    stats["reading_rules"] = (len(out), len(out) + sum(1 for s in stats["stale"] if s.startswith("reading")))
    return out


def line_readings(song, pinyin, overrides, stats):
    jieba = load_jieba()
    cuts = {}
    texts = []
    for i, line in enumerate(song):
        for start, run in ideograph_runs(line):
            words = jieba.lcut(run, HMM=False)
            cuts[(i, start)] = words
            texts.append(run)
            texts.extend(w for w in words if len(w) > 1)
    src = word_pinyin(texts)
    result, notes = [], []
    for i, line in enumerate(song):
        toks = [T.NO_READING] * len(line)
        for k, c in enumerate(line):
            if c == T.ZERO:
                toks[k] = T.ZERO_READING
        for start, run in ideograph_runs(line):
            whole = src.get(run, [None] * len(run))
            k = start
            for w in cuts[(i, start)]:
                rs = src.get(w) if len(w) > 1 else [None]
                for j, c in enumerate(w):
                    main = pinyin[c]
                    got = fit_reading(c, rs[j], main)
                    if got is None:
                        notes.append((i, k + 1, c, "source reads %s, not a dictionary reading" % rs[j]))
                        got = main
                    elif rs[j] and rs[j] != got and not T.is_neutral(rs[j]) and c not in "一不":
                        notes.append((i, k + 1, c, "word %s reads %s, taken as %s" % (w, rs[j], got)))
                    poly = len(T.unihan_readings(c)) > 1
                    alt = fit_reading(c, whole[k - start], main) if poly else None
                    if poly and alt and alt != got:
                        notes.append((i, k + 1, c, "word %s gives %s, whole line gives %s" % (w, got, alt)))
                    toks[k] = got
                    k += 1
        for (oi, pos), r in overrides.items():
            if oi == i:
                toks[pos - 1] = r
        result.append(toks)
    stats["notes"] = [n for n in notes if (n[0], n[1]) not in overrides]
    return result


def rule_conflicts(song, readings, pinyin):
    """Places where the reading in the line differs from the clip the program plays."""
    out = []
    for i, line in enumerate(song):
        for k, c in enumerate(line):
            if c not in T.SECOND_READING:
                continue
            want = T.SECOND_READING[c][0] if T.wants_second(line, k) else pinyin[c]
            if readings[i][k] != want:
                out.append((i, k + 1, c, readings[i][k], want))
    return out


# --- words.txt --------------------------------------------------------------------

# Personal and place names, institutions, abbreviations and non-words.
NAME_TAGS = {"nr", "ns", "nrt", "nrfg", "nt", "j", "x", "eng"}


def read_stop_list(path=STOP_WORDS):
    return [text for _, text, _ in T.read_entries(path)]


@functools.lru_cache(maxsize=None)
def jieba_entries():
    """([(word, count, tag)] of 2-4 characters of the 2013 table, names)."""
    table = set(hanzi.tgh_numbers())
    allow = {text for _, text, _ in T.read_entries(ALLOW_WORDS)}
    entries, names = [], set()
    with open(hanzi.JIEBA_DICT, encoding="utf-8") as f:
        for raw in f:
            parts = raw.split()
            if len(parts) != 3:
                continue
            if parts[0] in allow:
                parts[2] = "allowed"
            if parts[2] in NAME_TAGS:
                names.add(parts[0])
            elif 2 <= len(parts[0]) <= 4 and all(c in table for c in parts[0]):
                entries.append((parts[0], int(parts[1]), parts[2]))
    known = {w for w, _, _ in entries} | names
    entries.extend((w, 0, "allowed") for w in sorted(allow - known) if all(c in table for c in w))
    return entries, frozenset(names)


# Surnames that seldom begin an ordinary word, and characters mostly met in
# given names.
SURNAMES = set("刘曹蔡郑孟赵孙李吴冯陈褚蒋沈韩杨许吕施魏谢邹彭潘葛范鲁韦袁柳薛贺倪罗郝邬"
               "姚邵汪祁臧戴宋庞董梁杜阮闵贾郭徐邱骆霍卢崔龚邢裴陆翁荀詹黎谭姬冉廖聂晁"
               "岳禹姜萍琳彬涛")
NUMERALS = set("零一二三四五六七八九十百千万亿两几半第")
COMMON = 30  # jieba count below which a word only fills a short row


def words_table(song, stop):
    """Up to six words for each song ideograph, most frequent first. Common
    words of levels 1-2 come first; rarer ones, words with level-3
    characters, then other proper nouns (peoples' names such as 傣族) only
    fill a row up to three."""
    chars = {c for l in song for c in l if hanzi.is_ideograph(c)}
    std = hanzi.standard()
    entries, names = jieba_entries()
    tiers = ({}, {}, {})
    for w, n, tag in entries:
        if not chars.intersection(w) or any(s in w for s in stop):
            continue
        if len(set(w)) == 1 and len(w) > 2:
            continue
        # counted amounts (十八年, 七个, 第二, 万公顷) are not words to learn
        if tag in ("m", "mq", "t", "q") and (sum(c in NUMERALS for c in w) >= len(w) - 1
                                             or (len(w) > 2 and NUMERALS.intersection(w))):
            continue
        # A reviewed word escapes the name guesses below: a longer word that
        # starts with a name (土耳其人); surname and three characters, the
        # shape of most personal names (刘澜涛); a rare word with a surname
        # in it, most often a name too (郑镖头).
        if tag == "allowed":
            tag = "n"
        elif len(w) > 2 and any(w[:b] in names for b in range(2, len(w))):
            continue
        elif tag not in ("i", "l") and ((len(w) == 3 and w[0] in SURNAMES)
                                        or (n < COMMON and SURNAMES.intersection(w))):
            continue
        if tag == "nz":
            tier = tiers[2]
        else:
            tier = tiers[0] if n >= COMMON and all(c in std for c in w) else tiers[1]
        for c in set(w) & chars:
            tier.setdefault(c, []).append((n, w))
    out = {}
    for c in chars:
        picked = []
        for t, tier in enumerate(tiers):
            if t and len(picked) >= 3:
                break
            more = [w for _, w in sorted(tier.get(c, []), key=lambda x: (-x[0], x[1]))]
            picked += more[:(6 if t == 0 else 3) - len(picked)]
        out[c] = picked
    return out


# --- output -----------------------------------------------------------------------

def write(path, lines, dry):
    if dry:
        return
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--review", action="store_true", help="list the places to review")
    ap.add_argument("--dry-run", action="store_true", help="write nothing")
    ap.add_argument("--stand-in", action="store_true",
                    help="read the parts in tools/song/src even when song.txt exists")
    args = ap.parse_args()

    song, source = T.load_song(stand_in=args.stand_in)
    print("song: %d lines from %s" % (len(song), source))
    if len(song) != T.SONG_LINES:
        print("NOTE: the song is not finished (%d of %d lines)" % (len(song), T.SONG_LINES))
    stats = {"stale": []}
    try:
        chosen = read_pinyin_overrides()
        pinyin = pinyin_table(song, chosen)
        words, places = read_trad_overrides()
        trad = traditional(song, words, places, stats)
        readings = line_readings(song, pinyin, read_reading_overrides(song, stats), stats)
        conflicts = rule_conflicts(song, readings, pinyin)
        wt = words_table(song, read_stop_list())
    except (Problem, subprocess.CalledProcessError, FileNotFoundError) as e:
        print("ERROR: %s" % e)
        return 2

    order = hanzi.tgh_numbers()
    # The traditional file ends with an empty line of its own.
    write(T.OUT_TRAD, trad + [""], args.dry_run)
    write(T.OUT_PINYIN, ["%s=%s" % kv for kv in pinyin.items()], args.dry_run)
    write(T.OUT_READINGS, [" ".join(t) for t in readings], args.dry_run)
    wrows = sorted(wt, key=lambda c: (order.get(c, 99999), c))
    write(T.OUT_WORDS, ["%s=%s" % (c, "".join(w + ";" for w in wt[c])) for c in wrows], args.dry_run)

    print("song_traditional.txt: %d lines (+1 empty), %d converted one character at a time, "
          "word rules used %d/%d, place rules applied %d/%d"
          % ((len(trad), len(stats["fallback"])) + stats["word_rules"] + stats["place_rules"]))
    doubt = [c for c in pinyin if c != T.ZERO and c not in chosen and doubtful(c)]
    print("pinyin.txt: %d rows (%d with several readings, %d chosen by hand, %d more doubtful by the counts)"
          % (len(pinyin), sum(1 for c in pinyin if len(T.unihan_readings(c)) > 1), len(chosen), len(doubt)))
    poly = sum(1 for l in song for c in l if len(T.unihan_readings(c)) > 1)
    print("song_readings.txt: %d lines, %d places with a polyphonic character, %d notes to review, "
          "overrides applied %d/%d" % ((len(readings), poly, len(stats["notes"])) + stats["reading_rules"]))
    for s in stats["stale"]:
        print("STALE OVERRIDE (skipped): " + s)
    short = [c for c in wt if len(wt[c]) < 3]
    print("words.txt: %d rows, %d with fewer than three words%s"
          % (len(wt), len(short), (": " + "".join(sorted(short))) if short else ""))
    if conflicts:
        print("SECOND-READING CONFLICTS (%d): the sense of the line needs another reading than the clip" % len(conflicts))
        for i, pos, c, got, want in conflicts:
            print("  %d:%d %s reads %s here, the program plays %s   %s" % (i, pos, c, got, want, song[i]))
    else:
        print("second-reading rule: no conflicts")
    if args.review:
        print("\n-- readings to review (index:position char reading  line)")
        for i, line in enumerate(song):
            for k, c in enumerate(line):
                if len(T.unihan_readings(c)) > 1:
                    print("  %d:%d %s %s   %s" % (i, k + 1, c, readings[i][k], line))
        print("\n-- reading notes")
        for i, pos, c, what in stats["notes"]:
            print("  %d:%d %s %s   %s" % (i, pos, c, what, song[i]))
        print("\n-- traditional forms to review")
        for i, line in enumerate(song):
            for k, c in enumerate(line):
                if ambiguous_trad(c):
                    print("  %d:%d %s->%s   %s" % (i, k + 1, c, trad[i][k], trad[i]))
        print("\n-- main readings doubtful by the counts")
        for c in doubt:
            print("  %s=%s  (%s; pinlu %s; mandarin %s)" % (c, pinyin[c], " ".join(T.unihan_readings(c)),
                                                        hanzi.unihan()[c].get("kHanyuPinlu", "-"),
                                                        " ".join(T.mandarin(c))))
    if args.dry_run:
        return 0
    import check_tables
    problems = check_tables.check(song)
    for p in problems[:40]:
        print("CHECK: " + p)
    if len(problems) > 40:
        print("CHECK: ... %d more" % (len(problems) - 40))
    return 1 if problems or stats["stale"] else 0


if __name__ == "__main__":
    sys.exit(main())
