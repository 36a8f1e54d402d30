#!/usr/bin/env python3
"""Writes resources/content/reading/tables.txt, the page 本书字表: the
level-1 characters of the 2013 general standard table (as Unihan's kTGH
records them) in six lists.

Readings come from resources/content/pinyin.txt (kMandarin for the rest),
frequencies from jieba's dictionary (tools/hanzi.py), traditional forms from
OpenCC's dictionaries and Unihan's variants with the reviewed
traditional_forms.txt, radicals from kRSUnicode mapped to the 2009 radical
table (radicals.py).

  make_char_tables.py            write tables.txt and print counts
  make_char_tables.py --dry-run  print counts only
"""
import argparse
import os
import subprocess
import tempfile

import common
import radicals
from common import hanzi

COMMON = 2500
PER_LINE = 24
OPENCC = "/usr/share/opencc"
FORM_OVERRIDES = os.path.join(common.HERE, "traditional_forms.txt")
CN_NUM = "零一二三四五六七八九"
SECTION = "一二三四五六"


def cn_number(n):
    if n < 10:
        return CN_NUM[n]
    tens, ones = divmod(n, 10)
    return ("" if tens == 1 else CN_NUM[tens]) + "十" + (CN_NUM[ones] if ones else "")


def ocd2_table(name):
    """{key: [values]} of one of OpenCC's dictionaries."""
    with tempfile.TemporaryDirectory() as tmp:
        dump = os.path.join(tmp, "d.txt")
        subprocess.run(["opencc_dict", "-i", os.path.join(OPENCC, name + ".ocd2"), "-o", dump,
                        "-f", "ocd2", "-t", "text"], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        out = {}
        for line in common.read_lines(dump):
            key, _, value = line.partition("\t")
            out[key] = value.split()
    return out


def taiwan_standard(ch):
    """A character of the Taiwan standard's common sets (CNS 11643 plane 1,
    as Unihan's kIRG_TSource records it)."""
    return hanzi.irg_t_source(ch).startswith("T1-")


def read_form_overrides(path=FORM_OVERRIDES):
    """{char: [forms]}: the reviewed lists that replace the derived ones."""
    out = {}
    for n, raw in enumerate(common.read_lines(path), 1):
        text = raw.split("#", 1)[0].strip()
        if not text:
            continue
        ch, sep, forms = (x.strip() for x in text.partition("="))
        if not sep or len(ch) != 1 or not forms:
            raise ValueError("traditional_forms.txt:%d: expected 字=forms" % n)
        out[ch] = list(forms)
    return out


def traditional_forms(chars, overrides=None):
    """{char: [forms]} for each character whose traditional form differs,
    the character itself first where the standard also writes it unchanged
    (后 后後, 干 干乾幹). The forms are OpenCC's for the character, and
    Unihan's kTraditionalVariant ones that OpenCC turns back into it, each
    in its Taiwan form (OpenCC's TWVariants: 裏 → 裡), kept when it is
    OpenCC's first choice or belongs to the Taiwan standard's most common
    set (so the character itself stays
    only where Taiwan writes it too: 厂 is not, 后 is); the reviewed
    overrides replace a list outright."""
    st = ocd2_table("STCharacters")
    tw = {k: v[0] for k, v in ocd2_table("TWVariants").items() if v}
    u = hanzi.unihan()
    listed = {}
    for c in chars:
        v = u.get(c, {}).get("kTraditionalVariant", "")
        listed[c] = [chr(int(x[2:], 16)) for x in v.split()]
    forms = sorted({f for fs in listed.values() for f in fs})
    back = dict(zip(forms, common.opencc(forms, "t2s")))
    overrides = read_form_overrides() if overrides is None else overrides
    out = {}
    for c in chars:
        cands = st.get(c, [c]) + [f for f in listed[c] if back.get(f) == c]
        keep = []
        for k, f in enumerate(cands):
            f = tw.get(f, f)
            if f not in keep and (taiwan_standard(f) or (k == 0 and f != c)):
                keep.append(f)
        keep = overrides.get(c, keep)
        if any(f != c for f in keep):
            out[c] = ([c] if c in keep else []) + [f for f in keep if f != c]
    return out


def radical_of(ch):
    """(main radical of the 2009 table, residual strokes) from kRSUnicode."""
    v = hanzi.unihan().get(ch, {}).get("kRSUnicode", "")
    if not v:
        return None, 99
    rad, rest = v.split()[0].split(".")
    return radicals.of(rad, ch), int(rest)


def wrap(label, chars, width=PER_LINE):
    """label　chars, continued on indented lines."""
    lines = []
    body = common.chunk(chars, width) or [""]
    lines.append(label + "　" + body[0])
    # a Latin label is about half as wide as the ideographic spaces under it
    latin = not any(common.hanzi.is_ideograph(c) for c in label)
    pad = "　" * ((len(label) + 1) // 2 + 1 if latin else len(label) + 1)
    for b in body[1:]:
        lines.append(pad + b)
    return lines


def by_pinyin(chars, table, freq_rank):
    """Lines grouped under a heading per initial letter, one line per toned syllable."""
    groups = {}
    for c in chars:
        r = common.reading_of(c, table) or "?"
        groups.setdefault(r, []).append(c)
    lines = []
    letter = None
    for r in sorted(groups, key=common.pinyin_key):
        first = common.toneless(r)[:1].upper()
        if first != letter:
            if letter is not None:
                lines.append("")
            lines.append("〔%s〕" % first)
            letter = first
        lines += wrap(r, sorted(groups[r], key=lambda c: freq_rank[c]))
    return lines


def by_strokes(chars, rows=lambda cs: common.chunk(cs, PER_LINE)):
    """A heading per stroke count; within it the order of the standard table
    (which sorts by first strokes). rows lays out one group's characters."""
    tgh = hanzi.tgh_numbers()
    groups = {}
    for c in chars:
        groups.setdefault(common.strokes(c), []).append(c)
    lines = []
    for n in sorted(groups):
        if lines:
            lines.append("")
        lines.append("〔%s画〕" % cn_number(n))
        lines += rows(sorted(groups[n], key=lambda c: tgh.get(c, 99999)))
    return lines


def pairs(chars, trad, per_line=6):
    items = ["%s（%s）" % (c, "".join(trad[c])) for c in chars if c in trad]
    return [" ".join(items[i:i + per_line]) for i in range(0, len(items), per_line)]


def trad_by_pinyin(chars, trad, table, freq_rank):
    groups = {}
    for c in chars:
        if c in trad:
            r = common.reading_of(c, table) or "?"
            groups.setdefault(common.toneless(r)[:1].upper(), []).append(c)
    lines = []
    for letter in sorted(groups):
        if lines:
            lines.append("")
        lines.append("〔%s〕" % letter)
        row = sorted(groups[letter], key=lambda c: (common.pinyin_key(common.reading_of(c, table)), freq_rank[c]))
        lines += pairs(row, trad)
    return lines


def trad_by_strokes(chars, trad):
    return by_strokes([c for c in chars if c in trad], lambda cs: pairs(cs, trad))


def by_radical(chars):
    """A heading per radical in the table's order; within it the characters
    by residual strokes and the order of the standard table."""
    tgh = hanzi.tgh_numbers()
    groups = {}
    for c in chars:
        rad, rest = radical_of(c)
        groups.setdefault(rad, []).append((rest, tgh.get(c, 99999), c))
    lines = []
    for rad in sorted(groups, key=lambda r: radicals.number(r) if r else 999):
        if lines:
            lines.append("")
        lines.append("〔%s部〕" % (radicals.heading(rad) if rad else "?"))
        lines += common.chunk([c for _, _, c in sorted(groups[rad])], PER_LINE)
    return lines


def build():
    level1 = hanzi.level1()
    ranked = hanzi.by_frequency(level1)
    freq_rank = {c: i for i, c in enumerate(ranked)}
    top, rest = ranked[:COMMON], ranked[COMMON:]
    table = common.pinyin_table()
    trad = traditional_forms(sorted(level1, key=lambda c: hanzi.tgh_numbers()[c]))
    top_trad = [c for c in top if c in trad]
    all_trad = [c for c in level1 if c in trad]
    radicals = {radical_of(c)[0] for c in level1}

    intro = [
        "本书字表", "",
        "这一页收了六个字表，都取自《通用规范汉字表》（2013年）的一级字表，共%d字，字目依照Unicode汉字数据库（Unihan）的记录。" % len(level1),
        "字的常用程度按“结巴”分词词典里的词频合计，取最常用的%d字为常用字，其余%d字为次常用字。" % (len(top), len(rest)),
        "读音取本书的拼音表，多音字只列最常用的一个读音。繁体字依照台湾地区的通行写法，取自OpenCC和Unihan，写在括号里；一个简化字对应几个繁体字的都列出来，简化字本身在繁体文字里也照样使用的（如“后”“里”“干”），它也列在括号里。部首检字表按《汉字部首表》（2009年）的部首和顺序排列，氵、扌、纟、阝这样的附形部首并入主部首，写在主部首后的括号里；同部首的字按笔画排列。",
        "",
        "一、常用字%d（按拼音）" % len(top),
        "二、常用字%d（按笔画）" % len(top),
        "三、常用字的繁体（%d对）" % len(top_trad),
        "四、次常用字%d（按拼音）" % len(rest),
        "五、简繁对照表（%d对，按笔画）" % len(all_trad),
        "六、部首检字表（%d部，%d字）" % (len(radicals), len(level1)),
    ]
    sections = [
        ("一、常用字%d（按拼音）" % len(top), by_pinyin(top, table, freq_rank)),
        ("二、常用字%d（按笔画）" % len(top), by_strokes(top)),
        ("三、常用字的繁体（%d对）" % len(top_trad), trad_by_pinyin(top, trad, table, freq_rank)),
        ("四、次常用字%d（按拼音）" % len(rest), by_pinyin(rest, table, freq_rank)),
        ("五、简繁对照表（%d对，按笔画）" % len(all_trad), trad_by_strokes(level1, trad)),
        ("六、部首检字表（%d部，%d字）" % (len(radicals), len(level1)), by_radical(level1)),
    ]
    lines = intro
    for title, body in sections:
        lines += ["", "", title, ""] + body
    counts = {"level1": len(level1), "common": len(top), "rest": len(rest),
              "common_trad": len(top_trad), "all_trad": len(all_trad), "radicals": len(radicals)}
    return lines, counts


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--dry-run", action="store_true")
    args = ap.parse_args()
    lines, counts = build()
    print(" ".join("%s=%d" % kv for kv in counts.items()))
    if not args.dry_run:
        size = common.write_text(os.path.join(common.READING, "tables.txt"), lines)
        print("tables.txt: %d lines, %d characters" % (len(lines), size))


if __name__ == "__main__":
    main()
