"""Helpers shared by the reading-page generators."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "song"))
import hanzi  # noqa: E402

CONTENT = os.path.join(hanzi.REPO, "resources", "content")
READING = os.path.join(CONTENT, "reading")
SONG = os.path.join(CONTENT, "song.txt")
SONG_LINES = 449

TONE_MARKS = {
    "ā": "a1", "á": "a2", "ǎ": "a3", "à": "a4",
    "ē": "e1", "é": "e2", "ě": "e3", "è": "e4",
    "ī": "i1", "í": "i2", "ǐ": "i3", "ì": "i4",
    "ō": "o1", "ó": "o2", "ǒ": "o3", "ò": "o4",
    "ū": "u1", "ú": "u2", "ǔ": "u3", "ù": "u4",
    "ǖ": "ü1", "ǘ": "ü2", "ǚ": "ü3", "ǜ": "ü4",
    "ń": "n2", "ň": "n3", "ǹ": "n4", "ḿ": "m2",
}


def read_lines(path):
    """Lines of a UTF-8 file without their line ends; [] if it is missing."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def write_text(path, lines):
    """Writes lines with LF ends, only when the text changed."""
    text = "\n".join(lines).rstrip("\n") + "\n"
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    return len(text)


def song_lines():
    """(lines, where they came from). The finished song when song.txt has
    all its lines; else the parts written so far, each line at the index it
    will have (lines not written yet are empty)."""
    lines = read_lines(SONG)
    if len(lines) == SONG_LINES:
        return lines, "song.txt"
    import songparts
    return songparts.stand_in(), "tools/song/src (song.txt unfinished)"


def pinyin_table():
    """{char: main reading} from pinyin.txt, with kMandarin for the rest."""
    table = {}
    for line in read_lines(os.path.join(CONTENT, "pinyin.txt")):
        if "=" in line:
            ch, r = line.split("=", 1)
            if len(ch) == 1 and r:
                table[ch] = r.strip()
    return table


def reading_of(ch, table=None):
    if table and ch in table:
        return table[ch]
    f = hanzi.unihan().get(ch, {})
    if "kMandarin" in f:
        return f["kMandarin"].split()[0]
    return ""


def pinyin_key(reading):
    """Sort key: toneless spelling, then tone (neutral last)."""
    plain, tone = [], "5"
    for c in reading:
        if c in TONE_MARKS:
            base, tone = TONE_MARKS[c][0], TONE_MARKS[c][1]
            plain.append(base)
        else:
            plain.append(c)
    # ü sorts after u, as in dictionaries
    return ("".join(plain).replace("ü", "u~"), tone)


def toneless(reading):
    return pinyin_key(reading)[0].replace("u~", "ü")


def strokes(ch):
    v = hanzi.unihan().get(ch, {}).get("kTotalStrokes", "")
    return int(v.split()[0]) if v else 99


def opencc(texts, config="t2s"):
    """Converts a list of one-line strings with OpenCC's command-line tool."""
    if not texts:
        return []
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.txt")
        dst = os.path.join(tmp, "out.txt")
        with open(src, "w", encoding="utf-8") as f:
            f.write("\n".join(texts) + "\n")
        subprocess.run(["opencc", "-c", config, "-i", src, "-o", dst], check=True)
        with open(dst, encoding="utf-8") as f:
            out = f.read().split("\n")
    out = out[:len(texts)]
    if len(out) != len(texts):
        raise RuntimeError("opencc changed the number of lines")
    return out


def chunk(items, n):
    """Items joined n to a line (the reading box wraps long lines)."""
    return ["".join(items[i:i + n]) for i in range(0, len(items), n)]
