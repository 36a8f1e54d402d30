#!/usr/bin/env python3
"""Tests of the reading-page generators on small inputs of their own, and of
the shape of the pages they wrote.
Run: python3 tools/reading/test_reading.py"""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import make_char_tables as T  # noqa: E402
import make_famous as F  # noqa: E402
import make_review as R  # noqa: E402
import radicals as R2  # noqa: E402


def page(name):
    return common.read_lines(os.path.join(common.READING, name))


def small_song():
    """Front matter, two lessons with a review between them, and an unwritten
    line, with readings that fit except where a test says otherwise."""
    song = ["《歌》", "引子", "第一课", "六七八九○(零)", "天上有太阳(日)", "复习",
            "第二课", "", "星星", "正文", "总复习"]
    readings = ["- gē -", "yǐn zǐ", "dì yī kè", "liù qī bā jiǔ líng - líng -",
                "tiān shàng yǒu tài yáng - rì -", "fù xí", "dì èr kè", "",
                "xīng xing", "zhèng wén", "zǒng fù xí"]
    words = {"六": ["六月"], "零": ["零星"], "天": ["天气", "今天"], "日": ["日子"], "星": ["星星"]}
    return song, readings, words


class ReviewPage(unittest.TestCase):
    def build(self, song, readings, words, fresh=None):
        return R.build(song, readings, words, {"天": "tiān", "星": "xīng", "零": "líng"}, fresh)

    def test_lesson_blocks(self):
        song, readings, words = small_song()
        text, stats = self.build(song, readings, words)
        self.assertEqual(text[:9], R.TITLE)
        self.assertEqual(text[9:], [
            "第一课",
            "liù qī bā jiǔ líng líng", "六七八九○(零)", "六：六月", "零：零星",
            "tiān shàng yǒu tài yáng rì", "天上有太阳(日)", "天：天气；今天", "日：日子",
            "",
            "第二课",
            "xīng xing", "星星", "星：星星",
        ])
        self.assertEqual((stats["lessons"], stats["lines"], stats["from_table"]), (2, 3, 0))

    def test_readings_that_do_not_fit_come_from_the_table(self):
        song, readings, words = small_song()
        readings[8] = "xīng"                      # one token for two characters
        text, stats = self.build(song, readings, words)
        self.assertIn("xīng xīng", text)
        self.assertEqual(stats["from_table"], 1)
        # a line the readings were not made for
        text, stats = self.build(song, readings[:-1], words)
        self.assertEqual(stats["from_table"], 3)
        text, stats = self.build(song, small_song()[1], words, fresh={3, 8})
        self.assertIn("tiān", text[text.index("天上有太阳(日)") - 1])
        self.assertEqual(stats["from_table"], 1)

    def test_line_without_words_still_has_a_word_line(self):
        self.assertEqual(R.word_lines("九九", {}), ["九、九：（暂无词语）"])
        self.assertEqual(R.word_lines("○", {"零": ["零星"]}), ["○：零星"])

    def test_stale_readings_are_found_through_the_traditional_song(self):
        song = ["第一课", "天上有太阳", "后来的人", ""]
        self.assertEqual(R.fresh_lines(song, ["第一課", "天上有太陽", "後來的人", "", ""]), {0, 1, 2, 3})
        self.assertEqual(R.fresh_lines(song, ["第一課", "天上有月亮", "後來的人", ""]), {0, 2, 3})
        self.assertEqual(R.fresh_lines(song, ["第一課"]), set())

    def test_check_finds_broken_shapes(self):
        song, readings, words = small_song()
        text, _ = self.build(song, readings, words)
        self.assertIn("2 lesson headers, need 84", R.check(text))
        cases = {
            "moved": text[:8] + text[9:],
            "no blank": text[:text.index("第二课") - 1] + text[text.index("第二课"):],
            "repeated": text + ["", "第一课"],
            "long title": ["长" * 36] + text[1:],
        }
        for name, broken in cases.items():
            with self.subTest(name):
                self.assertGreater(len(R.check(broken)), 1)

    def test_written_page(self):
        text = page("review.txt")
        self.assertEqual(R.check(text), [])
        headers = [l for l in text if R.HEADER.match(l)]
        self.assertEqual(headers[0], "第一课")
        self.assertEqual(headers[-1], "第八十四课")


class FamousLines(unittest.TestCase):
    def test_couplets(self):
        cases = [
            (["春眠不覺曉，處處聞啼鳥。"], ["春眠不覺曉，處處聞啼鳥。"]),
            (["白日依山盡，黃河入海流。欲窮千里目，更上一層樓。"],
             ["白日依山盡，黃河入海流。", "欲窮千里目，更上一層樓。"]),
            (["君不見黃河之水天上來，奔流到海不復回。"], []),   # clauses of unequal length
            (["床前明月光，疑是地上霜？"], []),                 # not closed by 。
            (["一二三四，五六七八。"], []),                     # four-character clauses
            (["天□地黃，宇宙洪荒。"], []),
            ([{"note": "not text"}], []),
        ]
        for paragraphs, want in cases:
            with self.subTest(paragraphs=paragraphs):
                self.assertEqual(F.couplets_of(paragraphs), want)

    def test_titles(self):
        cases = [
            ("春晓", "春晓"),
            ("绝句四首 三", "绝句四首·其三"),
            ("霜后纪园中草木十二绝  其一○", "霜后纪园中草木十二绝·其十"),
            ("霜后纪园中草木十二绝  其一二", "霜后纪园中草木十二绝·其十二"),
            ("偈颂一百四十一首 一四一", "偈颂一百四十一首·其一百四十一"),
            ("秋兴八首 二〇", "秋兴八首·其二十"),
            ("杂曲歌辞 长干曲四首 二", "杂曲歌辞·长干曲四首·其二"),
            ("送 友人", "送·友人"),
            ("凉州词二首” 其一", "凉州词二首·其一"),
        ]
        for raw, want in cases:
            with self.subTest(raw=raw):
                self.assertEqual(F.nice_title(raw), want)
        matches = [("绝句四首·其三", "绝句", 1), ("凉州词二首", "凉州词", 1), ("辋川集·竹里馆", "竹里馆", 2),
                   ("春晓", "春晓", 2), ("春晓寄友", "春晓", 0), ("绝句", "绝句四首", 0)]
        for title, famous, want in matches:
            with self.subTest(title=title, famous=famous):
                self.assertEqual(F.title_matches(title, famous), want)

    def test_scarce_characters_get_the_famous_couplet(self):
        couplets = [(30, "春眠不觉晓，处处闻啼鸟。", "a"),
                    (29, "春风又绿江南岸，明月何时照我还。", "b"),
                    (10, "春来江水绿如蓝，能不忆江南。", "c")]
        chosen = F.choose(["春", "啼", "眠", "蓝"], couplets)
        self.assertEqual(chosen["啼"], 0)           # 啼 has only this couplet
        self.assertEqual(chosen["眠"], 0)           # a couplet serves two
        self.assertEqual(chosen["春"], 1)           # 春 has others to choose from
        self.assertEqual(chosen["蓝"], 2)
        self.assertNotIn("鸟", F.choose(["春"], couplets))

    def test_credit(self):
        du, li = ("杜牧", "赤壁", "唐"), ("李商隐", "赤壁", "唐")
        cases = [
            ("anthology wins", ("杜牧", "赤壁", "唐"), {li}, du),
            ("one poet", None, {li}, li),
            ("one poet, two titles", None, {("王维", "杂诗", "唐"), ("王维", "杂诗三首", "唐")},
             ("王维", "杂诗", "唐")),
            ("the famous poem wins", None, {du, li}, du),
            ("unsettled", None, {("韦庄", "菩萨蛮", "唐"), ("温庭筠", "句", "唐")}, None),
            ("nobody", None, set(), None),
        ]
        for name, book, corpus, want in cases:
            with self.subTest(name):
                self.assertEqual(F.settle(book, corpus), want)

    def test_lines_and_religious_verse(self):
        self.assertEqual(F.lines_of(["关关雎鸠，在河之洲。窈窕淑女，君子好逑。"]),
                         ["关关雎鸠，在河之洲。", "窈窕淑女，君子好逑。"])
        self.assertEqual(F.lines_of(["子曰：“学而时习之，不亦说乎？有朋自远方来，不亦乐乎？”"]),
                         ["学而时习之，不亦说乎？", "有朋自远方来，不亦乐乎？"])
        self.assertEqual(F.lines_of(["近清明。", "可惜一片清歌，都付与黄昏。", "天长梦短，问甚时、重见桃根。"]),
                         ["可惜一片清歌，都付与黄昏。"])
        self.assertEqual(F.clean("顧我無衣搜藎篋，泥他沽酒拔金釵。(藎篋 一作：畫篋)"), "顧我無衣搜藎篋，泥他沽酒拔金釵。")
        for author, title, want in [("释印肃", "颂", True), ("王梵志", "诗", True), ("苏轼", "偈", True),
                                    ("常建", "题破山寺后禅院", False), ("杜甫", "登高", False)]:
            with self.subTest(author=author, title=title):
                self.assertEqual(F.religious(author, title), want)

    def test_written_page(self):
        text = page("famous.txt")
        self.assertEqual(text[:2], ["佳句出处", ""])
        entry = re.compile(r"^(.)　([^，。！？]{3,9})，([^，。！？]{3,9})[。！？]——(\S*)《(.+)》（(先秦|唐|五代|宋|明)）$")
        entries = [entry.match(l) for l in text if "——" in l]
        self.assertGreaterEqual(len(entries), 1000)
        for m, line in zip(entries, [l for l in text if "——" in l]):
            self.assertIsNotNone(m, line)
            self.assertIn(m.group(1), m.group(2) + m.group(3), line)
        heads = [l for l in text if l.startswith("【")]
        self.assertEqual(heads, sorted(heads))


class CharacterTables(unittest.TestCase):
    def test_pinyin_order(self):
        readings = ["lü", "lù", "lǜ", "lu", "lú", "lüè", "ā", "a", "zhuāng", "zhū"]
        self.assertEqual(sorted(readings, key=common.pinyin_key),
                         ["ā", "a", "lú", "lù", "lu", "lǜ", "lü", "lüè", "zhū", "zhuāng"])

    def test_traditional_forms(self):
        chars = ["干", "后", "里", "台", "了", "栗", "采", "爱", "发", "一", "厂", "才", "喂", "周"]
        forms = T.traditional_forms(chars, overrides={})
        cases = {
            "干": ["干", "幹", "乾"],          # the character itself first where Taiwan writes it too
            "后": ["后", "後"],
            "里": ["里", "裡"],                # 裏 in its Taiwan form
            "台": ["台", "臺", "檯", "颱"],
            "了": ["了", "瞭"],
            "栗": ["栗", "慄"],
            "采": ["采", "採"],                # the rare 埰 and 寀 left out
            "喂": ["喂", "餵"],
            "周": ["周", "週"],
            "爱": ["愛"],
            "发": ["發", "髮"],
            "厂": ["廠"],                      # 厂 is another character in Taiwan
        }
        for ch, want in cases.items():
            with self.subTest(ch=ch):
                self.assertEqual(forms[ch], want)
        self.assertNotIn("一", forms)
        self.assertNotIn("才", forms)          # 纔 is only a variant of 才 in Taiwan
        self.assertEqual(T.traditional_forms(["虫"], overrides={"虫": ["蟲"]})["虫"], ["蟲"])

    def test_traditional_list_is_complete(self):
        """Every level-1 character that OpenCC's Taiwan conversion changes has
        a traditional entry holding that form."""
        level1 = sorted(common.hanzi.level1())
        forms = T.traditional_forms(level1)
        tw = dict(zip(level1, common.opencc(level1, "s2tw")))
        missing = [c for c in level1 if tw[c] != c and tw[c] not in forms.get(c, [])]
        self.assertEqual(missing, [])

    def test_radicals(self):
        self.assertEqual(len(R2.RADICALS), 201)
        self.assertEqual(len(set(R2.RADICALS)), 201)
        self.assertEqual(set(R2.KANGXI), set(range(1, 215)))
        self.assertEqual(set(R2.KANGXI.values()) | set(R2.CHARACTERS.values()), set(R2.RADICALS))
        for number, radical in [(1, "一"), (30, "艹"), (49, "辶"), (61, "王"), (68, "车"), (88, "月"),
                                (97, "户"), (168, "青"), (191, "黄"), (201, "龠")]:
            with self.subTest(radical=radical):
                self.assertEqual(R2.number(radical), number)
        for ch, radical in [("红", "糸"), ("说", "言"), ("陈", "阜"), ("都", "邑"), ("草", "艹"), ("这", "辶"),
                            ("肚", "月"), ("肉", "肉"), ("静", "青"), ("房", "户"), ("黄", "黄"), ("打", "手"),
                            ("海", "水"), ("事", "一"), ("年", "丿")]:
            with self.subTest(ch=ch):
                self.assertEqual(T.radical_of(ch)[0], radical)
        self.assertEqual(T.radical_of("红"), ("糸", 3))

    def test_wrap(self):
        self.assertEqual(T.wrap("shí", "十" * 30, 24), ["shí　" + "十" * 24, "　　　" + "十" * 6])

    def test_written_page(self):
        text = page("tables.txt")
        self.assertEqual(text[:2], ["本书字表", ""])
        for title in ("一、", "二、", "三、", "四、", "五、", "六、"):
            self.assertEqual(sum(1 for l in text if l.startswith(title)), 2, title)   # contents and section
        # every level-1 character once in sections one and four, and once by radical
        def chars(start, end):
            a = next(i for i, l in enumerate(text) if l.startswith(start) and i > 12)
            b = next((i for i, l in enumerate(text) if l.startswith(end) and i > a), len(text)) if end else len(text)
            return [c for l in text[a + 1:b] if not l.startswith("〔") for c in l if common.hanzi.is_ideograph(c)]
        level1 = common.hanzi.level1()
        listed = chars("一、", "二、") + chars("四、", "五、")
        self.assertEqual(len(listed), 3500)
        self.assertEqual(set(listed), level1)
        by_radical = chars("六、", None)
        self.assertEqual(sorted(by_radical), sorted(level1))
        self.assertLessEqual(max(len(l) for l in text[14:]), 40)


class ContactPage(unittest.TestCase):
    def test_page(self):
        text = page("contact.txt")
        self.assertEqual(text[:2], ["售书培训", ""])
        first = text[:text.index("", 2)]
        self.assertLessEqual(len(first), 14)
        self.assertLessEqual(max(len(l) for l in first), 18)
        whole = "\n".join(text)
        for source in ("Unihan", "Unicode", "OpenCC", "Apache-2.0", "jieba", "MIT", "chinese-poetry",
                       "hanzi-writer-data", "CC-CEDICT", "CC BY-SA 4.0", "Arphic Public License", "AR PL UKai", "AR PL UMing",
                       "espeak-ng", "GPL-3.0"):
            self.assertIn(source, whole)
        self.assertIsNone(re.search(r"\d{5,}|@|https?:", whole))   # no numbers to call, no addresses


if __name__ == "__main__":
    unittest.main()
