#!/usr/bin/env python3
"""Joins the four writers' notes into the notes page, and checks that every
line of lessons 7-84 has its note."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import songparts  # noqa: E402

NOTES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "notes")
OUT = os.path.join(songparts.hanzi.REPO, "resources", "content", "reading", "notes.txt")

HEAD = """注释

　　这一页给《汉字启蒙歌》第七课到第八十四课的每一句作注：先讲一句话的意思，再解释难懂的字词，难读的字在括号里注上拼音，句子背后有典故或知识的，也简单说一说。读歌之前先看注释，读起来就更明白；读过之后再看，记得更牢。
"""


def main():
    song, problems = songparts.assemble()
    wanted = set(l for l in song[50:448] if not l.startswith("第") and l != "复习")
    parts = []
    seen = set()
    for part in "abcd":
        with open(os.path.join(NOTES, "part-%s.txt" % part), encoding="utf-8") as f:
            text = f.read().strip("\n")
        parts.append(text)
        seen.update(l for l in text.split("\n") if l in wanted)
    missing = sorted(wanted - seen)
    for l in missing:
        print("no note for: " + l)
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write(HEAD + "\n" + "\n\n".join(parts) + "\n")
    print("wrote %s (%d lines noted of %d)" % (os.path.relpath(OUT, songparts.hanzi.REPO), len(seen), len(wanted)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
