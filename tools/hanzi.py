"""Shared readers for the installed character data (Unihan from Debian's
unicode-data, word frequencies from Debian's python3-jieba)."""
import bz2
import functools
import os

UNIHAN_DIR = "/usr/share/unicode"
JIEBA_DICT = "/usr/lib/python3/dist-packages/jieba/dict.txt"
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


@functools.lru_cache(maxsize=None)
def unihan():
    """{char: {field: value}} for the fields the tools use."""
    wanted = {"kTGH", "kTGHZ2013", "kHanyuPinlu", "kMandarin", "kTotalStrokes",
              "kRSUnicode", "kTraditionalVariant", "kSimplifiedVariant",
              "kHanyuPinyin", "kXHC1983", "kSemanticVariant", "kSpecializedSemanticVariant",
              "kIRG_TSource"}
    data = {}
    for name in sorted(os.listdir(UNIHAN_DIR)):
        if not (name.startswith("Unihan_") and name.endswith(".bz2")):
            continue
        with bz2.open(os.path.join(UNIHAN_DIR, name), "rt", encoding="utf-8") as f:
            for line in f:
                if not line.startswith("U+"):
                    continue
                cp, field, value = line.rstrip("\n").split("\t", 2)
                if field in wanted:
                    data.setdefault(chr(int(cp[2:], 16)), {})[field] = value
    return data


@functools.lru_cache(maxsize=None)
def tgh_numbers():
    """{char: number in the 2013 general standard table (1-8105)}."""
    out = {}
    for ch, f in unihan().items():
        if "kTGH" in f:
            out[ch] = int(f["kTGH"].split(":")[1])
    return out


def level1():
    return {c for c, n in tgh_numbers().items() if n <= 3500}


def standard():
    """Levels 1 and 2 of the table."""
    return {c for c, n in tgh_numbers().items() if n <= 6500}


@functools.lru_cache(maxsize=None)
def char_frequency():
    """Character frequency: the jieba word frequencies summed over the
    characters of each word."""
    freq = {}
    with open(JIEBA_DICT, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2:
                continue
            word, n = parts[0], int(parts[1])
            for ch in word:
                freq[ch] = freq.get(ch, 0) + n
    return freq


def by_frequency(chars):
    freq = char_frequency()
    return sorted(chars, key=lambda c: (-freq.get(c, 0), tgh_numbers().get(c, 99999)))


def is_ideograph(ch):
    o = ord(ch)
    return 0x4E00 <= o <= 0x9FFF or 0x3400 <= o <= 0x4DBF or 0x20000 <= o <= 0x3FFFF


def irg_t_source(ch):
    """Unihan's kIRG_TSource of ch ('T1-5125': plane 1 of CNS 11643), or ''."""
    return unihan().get(ch, {}).get("kIRG_TSource", "")
