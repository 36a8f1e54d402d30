#!/usr/bin/env python3
"""Tests of the content-table tools on small songs of their own.
Run: python3 tools/tables/test_tables.py"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cedict  # noqa: E402
import check_tables as C  # noqa: E402
import make_tables as M  # noqa: E402
import tablelib as T  # noqa: E402


class SecondReadingRule(unittest.TestCase):
    CASES = [
        # line, 0-based index, plays the second reading
        ("斗转星移万象更新", 0, True),
        ("打斗", 1, False),
        ("为人正直不怕困难", 0, True),
        ("因为天冷多穿衣服", 1, False),
        ("土里长大豆", 2, True),
        ("天天在长大", 3, False),
        ("春去秋来假期到了", 4, True),   # 假 needs 期 after it
        ("真真假假难以分辨", 4, False),
        ("人生在世困难难免", 6, True),   # 难 needs 免 after it
        ("人生在世难中有难", 6, False),
        ("球落地面又被反弹", 7, True),   # 弹 needs 反 before it
        ("孩子们在河边弹琴", 7, False),
        ("大家一起走进银行", 7, True),
        ("行", 0, False),               # too short for any position rule
    ]

    def test_positions_and_conditions(self):
        for line, i, want in self.CASES:
            with self.subTest(line=line, i=i):
                self.assertEqual(T.wants_second(line, i), want)

    def test_conflicts_name_the_place_and_both_readings(self):
        song = ["天天在长大", "土里长大豆"]
        pinyin = {"长": "cháng"}
        readings = [["tiān", "tiān", "zài", "zhǎng", "dà"], ["tǔ", "lǐ", "zhǎng", "dà", "dòu"]]
        self.assertEqual(M.rule_conflicts(song, readings, pinyin), [(0, 4, "长", "zhǎng", "cháng")])


class Readings(unittest.TestCase):
    def test_fit_reading(self):
        cases = [
            # char, source reading, expected: the song is read syllable by syllable
            ("子", "zi", "zǐ"),        # neutral tone takes the character's own tone
            ("宜", "yi", "yí"),
            ("们", "men", "men"),      # the dictionary lists the neutral syllable itself
            ("一", "yí", "yī"),        # tone sandhi undone
            ("行", "háng", "háng"),
            ("行", "zou", None),        # not a reading of the character at all
            ("行", None, "xíng"),       # no source: the main reading
        ]
        for ch, r, want in cases:
            with self.subTest(ch=ch, r=r):
                self.assertEqual(M.fit_reading(ch, r, M.ranked_readings(ch)[0]), want)

    def test_main_readings_avoid_the_second_clip(self):
        table = M.pinyin_table([], M.read_pinyin_overrides())
        for ch, (second, _, _) in T.SECOND_READING.items():
            with self.subTest(ch=ch):
                self.assertNotEqual(table[ch], second)
                self.assertIn(table[ch], T.unihan_readings(ch))
        self.assertEqual(table[T.ZERO], "líng")

    def test_syllable_shape(self):
        for s, ok in [("lǜ", True), ("nǚ", True), ("zhuàng", True), ("Ma", False), ("ｍa", False),
                      ("ma ", False), ("a\u0301", False), ("", False)]:
            with self.subTest(s=s):
                self.assertEqual(T.valid_syllable(s), ok)

    def test_words_decide_polyphonic_characters(self):
        song = ["大家一起走进银行", "数字(零)", "长大"]
        pinyin = M.pinyin_table(song, M.read_pinyin_overrides())
        stats = {"stale": []}
        rows = M.line_readings(song, pinyin, {(2, 1): "cháng"}, stats)
        self.assertEqual(rows[0][-2:], ["yín", "háng"])
        self.assertEqual(rows[1], ["shù", "zì", "-", "líng", "-"])
        self.assertEqual(rows[2], ["cháng", "dà"])  # the override wins over the word

    def test_neutral_tone_as_the_dictionary_writes_it(self):
        song = ["晚上看月亮", "爸爸和妈妈", "我们是一家", "山上有石头", "东西南北", "哥哥教我写字"]
        pinyin = M.pinyin_table(song, M.read_pinyin_overrides())
        words = [("教我写", ["jiāo", "wǒ", "xiě"], 1), ("教我", ["jiào", "wǒ"], 2)]
        rows = M.line_readings(song, pinyin, {}, {"stale": []}, words)
        self.assertEqual(rows[0], ["wǎn", "shang", "kàn", "yuè", "liang"])
        self.assertEqual(rows[1], ["bà", "ba", "hé", "mā", "ma"])
        self.assertEqual(rows[2][:2], ["wǒ", "men"])
        self.assertEqual(rows[3][3:], ["shí", "tou"])
        self.assertEqual(rows[4], ["dōng", "xī", "nán", "běi"])       # the directions, in full tone
        self.assertEqual(rows[5], ["gē", "ge", "jiāo", "wǒ", "xiě", "zì"])   # the longer word rule wins

    def test_word_readings_file(self):
        for word, rs, n in M.read_word_readings():
            with self.subTest(word=word):
                self.assertEqual(len(rs), len(word))
                for c, r in zip(word, rs):
                    self.assertTrue(T.reading_fits(c, r))
        self.assertTrue(T.reading_fits("亮", "liang"))
        self.assertFalse(T.reading_fits("亮", "lang"))
        self.assertFalse(T.reading_fits("亮", "liǎng"))


def write_temp(test, text):
    """A file holding text, removed after the test."""
    fd, path = tempfile.mkstemp(suffix=".txt")
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(text)
    test.addCleanup(os.remove, path)
    return path


class Overrides(unittest.TestCase):
    write = write_temp

    def test_anchor(self):
        cases = [
            ("头发 of the girl", "她的头发很长", 3, True),
            ("头发", "她的头发很长", 4, True),
            ("头发", "她的头发很长", 5, False),      # the piece is elsewhere in the line
            ("头发", "她的眉毛很长", 3, False),      # the line changed
            ("no anchor here", "她的眉毛很长", 1, False),
            ("", "x", 1, False),
            ("长", "长长长", 3, True),
        ]
        for comment, line, pos, want in cases:
            with self.subTest(comment=comment, pos=pos):
                self.assertEqual(T.anchor_covers(comment, line, pos), want)

    def test_stale_reading_overrides_are_skipped(self):
        song = ["土里长大豆", "天天在长大"]
        path = self.write("0:3=zhǎng  # 长大豆\n1:4=zhǎng  # 长高\n1:1=xíng\n0:9=dà\n"
                          "1:1=tiān  # 天天\n1:4=zhang  # 在长大\n")
        stats = {"stale": []}
        got = M.read_reading_overrides(song, stats, path)
        self.assertEqual(got, {(0, 3): "zhǎng", (1, 1): "tiān", (1, 4): "zhang"})
        self.assertEqual(len(stats["stale"]), 3)
        self.assertEqual(stats["reading_rules"], (3, 6))

    def test_malformed_override_is_an_error(self):
        with self.assertRaises(M.Problem):
            M.read_reading_overrides(["天"], {"stale": []}, self.write("天=tiān\n"))
        with self.assertRaises(M.Problem):
            M.read_pinyin_overrides(self.write("长=zhuàng\n"))
        with self.assertRaises(M.Problem):
            M.read_trad_overrides(self.write("头发=頭\n"))
        for bad in ("月亮=yuè\n", "月亮=yuè lǎng\n", "月亮 yuè liang\n"):
            with self.subTest(bad=bad):
                with self.assertRaises(M.Problem):
                    M.read_word_readings(self.write(bad))


class Traditional(unittest.TestCase):
    SONG = ["第十二课", "理发先洗头发", "六七八九○(零)", "复习", "总复习", "《书》  合编"]

    def convert(self, words=(), places=None):
        stats = {"stale": []}
        return M.traditional(self.SONG, list(words), places or {}, stats), stats

    def test_character_for_character(self):
        out, stats = self.convert([("复习", "復習", 1)])
        for s, t in zip(self.SONG, out):
            self.assertEqual(len(s), len(t))
        self.assertEqual(out[0], "第十二課")
        self.assertEqual(out[2], "六七八九○(零)")
        self.assertEqual(out[3:5], ["復習", "總復習"])
        self.assertEqual(out[5], "《書》  合編")

    def test_place_rules(self):
        places = {(1, 2): ("髮", 1, "理发"), (1, 6): ("發", 2, "头发"), (0, 1): ("髮", 3, "")}
        out, stats = self.convert(places=places)
        self.assertEqual(out[1][1], "髮")
        self.assertEqual(out[1][5], "發")
        self.assertEqual(out[0][0], "第")  # 髮 is no form of 第: skipped and listed
        self.assertEqual(len(stats["stale"]), 1)

    def test_rule_must_name_a_traditional_form(self):
        with self.assertRaises(M.Problem):
            self.convert([("头发", "頭髮", 1), ("洗头", "洗發", 2), ("先", "後", 3)])


class Words(unittest.TestCase):
    DICT = cedict.parse([
        "中國 中国 [Zhong1 guo2] /China/",
        "狗屁 狗屁 [gou3 pi4] /bullshit/nonsense/",
        "龜頭 龟头 [gui1 tou2] /head of a turtle/glans penis/",
        "婊子 婊子 [biao3 zi5] /(vulgar) prostitute/",
        "奶奶 奶奶 [nai3 nai5] /(informal) grandma/(coll.) boobies/",
        "奶子 奶子 [nai3 zi5] /(coll.) milk/(coll.) breast/",
        "奶子 奶子 [nai4 zi5] /breasts/",
        "婆娘 婆娘 [po2 niang5] /(dialect) wife/(derog.) woman/",
        "嬉皮 嬉皮 [xi1 pi2] /hippie (loanword) (Tw)/",
        "紀錄 纪录 [ji4 lu4] /variant of 記錄|记录[ji4 lu4]/",
        "脯氨酸 脯氨酸 [pu2 an1 suan1] /(chemistry) proline/",
        "細胞 细胞 [xi4 bao1] /cell (biology)/",
        "所謂 所谓 [suo3 wei4] /what is referred to as/(derog.) so-called/",
        "同志 同志 [tong2 zhi4] /comrade/(slang) homosexual/",
        "沙發 沙发 [sha1 fa1] /(loanword) sofa/(Internet slang) first reply to a forum post/",
        "成語 成语 [cheng2 yu3] /idiom/CL:條|条[tiao2]/",
        "月亮 月亮 [yue4 liang5] /the moon/",
        "星星 星星 [xing1 xing5] /star in the sky/",
        "星星 星星 [xing1 xing1] /tiny spot/",
        "女兒 女儿 [nu:3 er2] /daughter/",
        "東西 东西 [Dong1 xi1] /Dong and Xi/",
    ])

    def test_which_entries_make_a_common_word(self):
        cases = [
            ("中国", "proper"),     # capitalised pinyin
            ("狗屁", "unfit"),      # a word of the kind in its first sense
            ("龟头", "unfit"),      # ... or in any sense for the worst kinds
            ("婊子", "unfit"),      # marked vulgar
            ("奶奶", "common"),     # a milder kind only in a later sense
            ("奶子", "unfit"),
            ("婆娘", "rare"),       # only dialect and derogatory senses
            ("嬉皮", "rare"),       # Taiwan only, marked at the end of the sense
            ("纪录", "rare"),       # only points to another word
            ("脯氨酸", "rare"),     # a specialist's term
            ("细胞", "common"),     # a gloss later in the sense is no label
            ("所谓", "common"),     # one plain sense is enough
            ("同志", "common"),
            ("沙发", "common"),
            ("成语", "common"),
            ("字典", "absent"),
        ]
        for word, want in cases:
            with self.subTest(word=word):
                self.assertEqual(cedict.word_status(word, self.DICT), want)

    def test_readings_keep_the_neutral_tone(self):
        self.assertEqual(cedict.readings("月亮", self.DICT), [["yuè", "liang"]])
        self.assertEqual(cedict.readings("星星", self.DICT), [["xīng", "xing"], ["xīng", "xīng"]])
        self.assertEqual(cedict.readings("女儿", self.DICT), [["nǚ", "ér"]])
        self.assertEqual(cedict.readings("东西", self.DICT), [])      # a name only
        for numbered, want in [("hao3", "hǎo"), ("gui4", "guì"), ("liu2", "liú"), ("lu:e4", "lüè"),
                               ("zhuang4", "zhuàng"), ("er2", "ér"), ("r5", "r"), ("xiong1", "xiōng")]:
            with self.subTest(numbered=numbered):
                self.assertEqual(cedict.marked(numbered), want)

    def test_rows(self):
        stop = M.read_stop_list()
        overrides = M.read_word_overrides()
        stats = {}
        rows = M.words_table(["中国人民爱和平", "傣家泼水", "暮色苍茫"], stop, overrides, stats)
        known = {x[1] for x in M.dictionary_words()}
        given = {w for ws, _ in overrides.values() for w in ws}
        for ch, words in rows.items():
            with self.subTest(ch=ch):
                self.assertTrue(3 <= len(words) <= 6, words)
                self.assertLessEqual(sum(1 for w in words if len(w) == 4 and w not in given), 1)
                for w in words:
                    self.assertIn(ch, w)
                    self.assertTrue(2 <= len(w) <= 4)
                    self.assertFalse(any(s in w for s in stop))
                    self.assertTrue(w in known or w in given, w)
        self.assertNotIn("中国", rows["中"])       # a place name
        self.assertEqual(rows["傣"], overrides["傣"][0])   # the dictionary has no common word
        self.assertIn("傣", stats["dictionary_short"])
        self.assertEqual(stats["outside"], [])

    def test_override_file(self):
        path = write_temp(self, "谁=谁知;谁家;谁人\n黄+=黄色\n")
        self.assertEqual(M.read_word_overrides(path), {"谁": (["谁知", "谁家", "谁人"], True),
                                                       "黄": (["黄色"], False)})
        for bad in ("谁=谁知;谁家\n", "谁+=天下\n", "谁=谁知;谁家;谁人\n谁+=谁料\n", "谁+=谁谁谁谁谁\n"):
            with self.subTest(bad=bad):
                with self.assertRaises(M.Problem):
                    M.read_word_overrides(write_temp(self, bad))


class StandIn(unittest.TestCase):
    def test_lines_keep_their_final_index(self):
        song = T.stand_in_song()
        self.assertEqual(len(song), T.SONG_LINES)
        for i in (71, 128, 194, 281, 307, 398):
            self.assertEqual(song[i], "复习")
        self.assertEqual((song[49], song[50], song[-1]), ("正文", "第七课", "总复习"))


class Check(unittest.TestCase):
    """check_tables on a two-line song and hand-made outputs."""
    SONG = ["天天在长大", "六七八九○(零)"]

    def files(self, trad, pinyin, readings, words):
        d = tempfile.mkdtemp()
        paths = {}
        for name, text in (("t", trad), ("p", pinyin), ("r", readings), ("w", words)):
            paths[name] = os.path.join(d, name)
            with open(paths[name], "w", encoding="utf-8", newline="") as f:
                f.write(text)
        return paths

    def run_checks(self, paths):
        problems = []
        C.check_traditional(self.SONG, problems, paths["t"])
        pinyin = C.check_pinyin(self.SONG, problems, paths["p"])
        C.check_readings(self.SONG, pinyin, problems, paths["r"])
        C.check_words(self.SONG, problems, paths["w"])
        return problems

    def good(self):
        table = M.pinyin_table(self.SONG, M.read_pinyin_overrides())
        return dict(
            trad="天天在長大\n六七八九○(零)\n\n",
            pinyin="".join("%s=%s\n" % kv for kv in table.items()),
            readings="tiān tiān zài cháng dà\nliù qī bā jiǔ líng - líng -\n",
            words="".join("%s=%s\n" % (c, "".join(w + ";" for w in ws))
                          for c, ws in M.words_table(self.SONG, M.read_stop_list(),
                                                     M.read_word_overrides()).items()))

    def test_good_tables_pass(self):
        self.assertEqual(self.run_checks(self.files(**self.good())), [])

    def test_faults_found(self):
        faults = [
            ("trad", "天天在長大\n六七八九○(零)\n", "empty last line"),
            ("trad", "天天在長大了\n六七八九○(零)\n\n", "characters for"),
            ("trad", "天天在長大\n六七八九○（零）\n\n", "must stay"),
            ("readings", "tiān tiān zài zhǎng dà\nliù qī bā jiǔ líng - líng -\n", "program plays"),
            ("readings", "tiān tiān zài cháng\nliù qī bā jiǔ líng - líng -\n", "readings for"),
            ("readings", "tiān tiān zài cháng dà\nliù qī bā jiǔ líng líng líng -\n", "takes -"),
            ("readings", "tiān tiān zài cháng dà\r\nliù qī bā jiǔ líng - líng -\n", "CR"),
            ("pinyin", "天=tiān\n", "no row for"),
            ("words", "天=今天;天下\n", "words"),
        ]
        for key, text, expect in faults:
            with self.subTest(key=key, expect=expect):
                tables = self.good()
                tables[key] = text
                problems = self.run_checks(self.files(**tables))
                self.assertTrue(any(expect in p for p in problems), problems)


if __name__ == "__main__":
    unittest.main()
