"""Shared pieces of the content-table tools: the song, readings, the
second-reading rule and the override files."""
import os
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "song"))
import hanzi  # noqa: E402

CONTENT = os.path.join(hanzi.REPO, "resources", "content")
SONG = os.path.join(CONTENT, "song.txt")
OUT_TRAD = os.path.join(CONTENT, "song_traditional.txt")
OUT_PINYIN = os.path.join(CONTENT, "pinyin.txt")
OUT_READINGS = os.path.join(CONTENT, "song_readings.txt")
OUT_WORDS = os.path.join(CONTENT, "words.txt")

ZERO = "\u25cb"  # ○, written for zero in the number lines
ZERO_READING = "líng"
NO_READING = "-"
SONG_LINES = 449

# The program plays the other ("second") reading of these characters when
# they stand at these 1-based positions of a row; a condition names another
# position that must hold a given character.
SECOND_READING = {
    "斗": ("dòu", 1, None),
    "为": ("wèi", 1, None),
    "长": ("zhǎng", 3, None),
    "转": ("zhuàn", 4, None),
    "更": ("gèng", 5, None),
    "便": ("pián", 5, None),
    "假": ("jià", 5, (6, "期")),
    "难": ("nàn", 7, (8, "免")),
    "藏": ("zàng", 8, None),
    "间": ("jiàn", 8, None),
    "干": ("gàn", 8, None),
    "行": ("háng", 8, None),
    "弹": ("dàn", 8, (7, "反")),
}


def wants_second(line, i):
    """True when the character at 0-based index i of line gets the second clip."""
    ch = line[i]
    if ch not in SECOND_READING:
        return False
    _, pos, cond = SECOND_READING[ch]
    if i + 1 != pos:
        return False
    if cond:
        cpos, cch = cond
        return len(line) >= cpos and line[cpos - 1] == cch
    return True


def load_song(path=SONG, stand_in=False):
    """Lines of song.txt; while it is missing or empty, the stand-in."""
    if not stand_in and os.path.exists(path) and os.path.getsize(path) > 0:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        lines = text.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        return lines, path
    return stand_in_song(), "tools/song/src (song.txt not written yet)"


def stand_in_song():
    """The parts written so far, each line at the index it will have in the
    finished song (so that reviewed places keep their index); lines not
    written yet are empty."""
    import songparts
    return songparts.stand_in()


def has_reading(ch):
    return hanzi.is_ideograph(ch) or ch == ZERO


# --- pinyin syllables -------------------------------------------------------

def nfc(s):
    return unicodedata.normalize("NFC", s)


def toneless(syl):
    """The syllable without its tone mark (ü kept)."""
    out = []
    for c in unicodedata.normalize("NFD", syl):
        if unicodedata.combining(c) and c != "\u0308":
            continue
        out.append(c)
    return nfc("".join(out))


def is_neutral(syl):
    return toneless(syl) == nfc(syl)


TONED = "āáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜüńňǹḿ"


def valid_syllable(s):
    """Lowercase ASCII letters and precomposed toned vowels, nothing else."""
    return bool(s) and all("a" <= c <= "z" or c in TONED for c in s)


def unihan_readings(ch):
    """Readings of the 2013 dictionary for ch, in dictionary order."""
    f = hanzi.unihan().get(ch, {})
    out = []
    for item in f.get("kTGHZ2013", "").split():
        r = nfc(item.split(":", 1)[1])
        if r not in out:
            out.append(r)
    return out


def pinlu_counts(ch):
    f = hanzi.unihan().get(ch, {})
    counts = {}
    for item in f.get("kHanyuPinlu", "").split():
        r, n = item.rstrip(")").split("(")
        counts[nfc(r)] = int(n)
    return counts


def mandarin(ch):
    return [nfc(r) for r in hanzi.unihan().get(ch, {}).get("kMandarin", "").split()]


def dictionary_readings(ch):
    """Readings of the large dictionaries Unihan cites (kHanyuPinyin,
    kXHC1983): '10295.010:cháng,shang' -> ['cháng', 'shang']."""
    f = hanzi.unihan().get(ch, {})
    out = []
    for field in ("kXHC1983", "kHanyuPinyin"):
        for item in f.get(field, "").split():
            for r in item.split(":", 1)[-1].split(","):
                r = nfc(r)
                if r and r not in out:
                    out.append(r)
    return out


def accepted_readings(ch):
    """Every reading the data knows for ch (for checking overrides and sources)."""
    out = list(unihan_readings(ch))
    for r in list(pinlu_counts(ch)) + mandarin(ch) + dictionary_readings(ch):
        if r not in out:
            out.append(r)
    if ch == ZERO:
        out = [ZERO_READING]
    return out


def reading_fits(ch, r):
    """r is a reading of ch, or its neutral-tone form (月亮 yuè liang)."""
    if r in accepted_readings(ch):
        return True
    return is_neutral(r) and valid_syllable(r) and any(toneless(x) == r for x in accepted_readings(ch))


# --- override files ---------------------------------------------------------

def read_entries(path):
    """(line number, entry, comment) for each entry of an override file."""
    out = []
    if not os.path.exists(path):
        return out
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            text, _, comment = raw.rstrip("\n").partition("#")
            if text.strip():
                out.append((n, text.strip(), comment.strip()))
    return out


def anchor_covers(comment, line, pos):
    """A place entry's comment starts with the piece of its line around the
    place (`12:3=發  # 头发 ...`); the entry holds only while the piece still
    stands in the line over the 1-based position pos."""
    word = comment.split(" ")[0].rstrip(":：,，") if comment else ""
    if not word or not all(hanzi.is_ideograph(c) for c in word):
        return False
    start = line.find(word)
    while start >= 0:
        if start < pos <= start + len(word):
            return True
        start = line.find(word, start + 1)
    return False


def parse_position(key):
    """'12:3' -> (12, 3) or None."""
    parts = key.split(":")
    if len(parts) == 2 and parts[0].isdigit() and parts[1].isdigit():
        return int(parts[0]), int(parts[1])
    return None


# --- traditional forms -------------------------------------------------------

def variant_chars(ch, *fields):
    """Characters Unihan names in these variant fields of ch."""
    f = hanzi.unihan().get(ch, {})
    out = []
    for field in fields:
        for item in f.get(field, "").split():
            out.append(chr(int(item.split("<")[0][2:], 16)))
    return out


def is_traditional_form(simp, trad, t2s):
    """trad may stand for simp in traditional text: itself, a traditional
    form Unihan or OpenCC gives (t2s: {traditional: simplified}), or a
    semantic variant of one of them that the Taiwan standard prefers
    (賬 → 帳 for 账, 粘 → 黏)."""
    if trad == simp or t2s.get(trad) == simp:
        return True
    forms = [simp] + variant_chars(simp, "kTraditionalVariant")
    if trad in forms:
        return True
    return any(trad in variant_chars(f, "kSemanticVariant", "kSpecializedSemanticVariant") for f in forms)


# --- outside tools ----------------------------------------------------------

def opencc(text, config="s2tw"):
    """Text through OpenCC's command-line tool; raises when it is missing."""
    res = subprocess.run(["opencc", "-c", config], input=text.encode("utf-8"),
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    return res.stdout.decode("utf-8")


def opencc_chars(chars, config="s2tw"):
    """{char: converted char} one character at a time."""
    chars = sorted(set(chars))
    out = opencc("\n".join(chars) + "\n", config).split("\n")
    return {c: (out[i] if i < len(out) and len(out[i]) == 1 else c) for i, c in enumerate(chars)}


def read_table(path):
    """{key: value} of a `key=value` file."""
    out = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if "=" in line:
                k, v = line.split("=", 1)
                out[k] = v
    return out
