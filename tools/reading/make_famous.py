#!/usr/bin/env python3
"""Writes resources/content/reading/famous.txt, the page 佳句出处: for each
character of the song, one famous couplet of Tang or Song poetry that holds
it, with poet, title and dynasty.

Corpus: the npm package chinese-poetry 2.0.1 (MIT), in traditional
characters, converted with OpenCC (`opencc -c t2s`). Install it with
  npm install --prefix tools/reading
(tools/reading/node_modules is not tracked; MUB_POETRY may name another
copy of the package folder, and /tmp/npmcache/node_modules is looked in too).

Couplets are ranked by how well known their poem is: a short hand list of
famous titles, the anthology and school-book tags the corpus carries, a hand
list of the best-known poets, the corpus's own web-count ranks, and a
preference for quatrains and regulated verse. A couplet serves at most two
characters, and characters with few good couplets choose first.

  make_famous.py            write famous.txt and CREDITS.txt, print counts
  make_famous.py --dry-run  print counts only
"""
import argparse
import glob
import json
import math
import os
import re
import sys

import common
from common import hanzi

PACKAGE = "chinese-poetry"
VERSION = "2.0.1"
MIN_CHARS = 1000
# a couplet may serve this many characters, a poem this many
PER_COUPLET = 2
PER_POEM = 3
# couplets from poems at least this well known count as famous
GOOD = 15

# best-known poets first; tier A counts more than tier B
POETS_A = """李白 杜甫 王维 白居易 孟浩然 王之涣 王昌龄 杜牧 李商隐 刘禹锡 贺知章
岑参 高适 韩愈 柳宗元 苏轼 陆游 辛弃疾 李清照 王安石 杨万里 范成大 孟郊 李绅
骆宾王 崔颢 张继 王翰 叶绍翁 朱熹 黄庭坚 欧阳修 范仲淹 韦应物 王勃 陈子昂
李贺 贾岛 张九龄 元稹""".split()
POETS_B = """卢纶 刘长卿 张籍 王建 温庭筠 韦庄 李峤 宋之问 沈佺期 张若虚 储光羲
祖咏 常建 綦毋潜 金昌绪 崔护 李益 钱起 司空曙 韩翃 许浑 皮日休 罗隐 杜荀鹤
高蟾 雍陶 胡令能 卢照邻 杨炯 晏殊 秦观 曾巩 梅尧臣 文天祥 陈与义 林逋 程颢
苏舜钦 赵师秀 翁卷 志南 曾几 卢梅坡 林升 王驾 杜秋娘 张志和 刘方平 柳中庸 顾况
戴叔伦 严维 皇甫冉 李端 于良史 朱庆馀 王湾 裴迪 苏辙 陆龟蒙 聂夷中 吕岩 吴均""".split()

# (poet, title) of poems every reader knows; a title matches when the
# corpus title starts with it
FAMOUS = """李白 静夜思|李白 望庐山瀑布|李白 早发白帝城|李白 赠汪伦|李白 黄鹤楼送孟浩然之广陵|
李白 望天门山|李白 独坐敬亭山|李白 月下独酌|李白 将进酒|李白 蜀道难|李白 行路难|李白 秋浦歌|
李白 峨眉山月歌|李白 夜宿山寺|李白 古朗月行|李白 渡荆门送别|李白 送友人|李白 春夜洛城闻笛|
李白 关山月|李白 子夜吴歌|李白 长干行|李白 宣州谢朓楼饯别校书叔云|李白 闻王昌龄左迁龙标遥有此寄|
孟浩然 春晓|孟浩然 宿建德江|孟浩然 过故人庄|孟浩然 望洞庭湖赠张丞相|孟浩然 临洞庭|
王之涣 登鹳雀楼|王之涣 凉州词|王之涣 出塞|
骆宾王 咏鹅|李绅 悯农|李绅 古风|柳宗元 江雪|贾岛 寻隐者不遇|贾岛 剑客|
王维 相思|王维 鹿柴|王维 鸟鸣涧|王维 山居秋暝|王维 九月九日忆山东兄弟|王维 送元二使安西|
王维 渭城曲|王维 竹里馆|王维 使至塞上|王维 杂诗|王维 送别|王维 终南山|王维 汉江临眺|王维 画|
杜甫 春望|杜甫 绝句|杜甫 春夜喜雨|杜甫 江畔独步寻花|杜甫 望岳|杜甫 登高|杜甫 江南逢李龟年|
杜甫 闻官军收河南河北|杜甫 茅屋为秋风所破歌|杜甫 旅夜书怀|杜甫 蜀相|杜甫 登岳阳楼|杜甫 八阵图|
杜甫 赠花卿|杜甫 客至|杜甫 月夜忆舍弟|杜甫 月夜|杜甫 石壕吏|杜甫 春日忆李白|杜甫 天末怀李白|
白居易 赋得古原草送别|白居易 草|白居易 忆江南|白居易 暮江吟|白居易 钱塘湖春行|白居易 池上|
白居易 大林寺桃花|白居易 问刘十九|白居易 卖炭翁|白居易 长恨歌|白居易 琵琶行|白居易 观刈麦|
张继 枫桥夜泊|崔颢 黄鹤楼|崔颢 长干行|王翰 凉州词|王昌龄 出塞|王昌龄 芙蓉楼送辛渐|
王昌龄 从军行|王昌龄 闺怨|王昌龄 采莲曲|杜牧 清明|杜牧 山行|杜牧 江南春|杜牧 泊秦淮|
杜牧 赤壁|杜牧 秋夕|杜牧 过华清宫|杜牧 赠别|李商隐 乐游原|李商隐 登乐游原|李商隐 夜雨寄北|
李商隐 无题|李商隐 锦瑟|李商隐 嫦娥|贺知章 回乡偶书|贺知章 咏柳|孟郊 游子吟|孟郊 登科后|
韦应物 滁州西涧|卢纶 塞下曲|刘长卿 逢雪宿芙蓉山主人|刘禹锡 望洞庭|刘禹锡 乌衣巷|
刘禹锡 竹枝词|刘禹锡 秋词|刘禹锡 浪淘沙|刘禹锡 酬乐天扬州初逢席上见赠|刘禹锡 石头城|
高适 别董大|岑参 白雪歌送武判官归京|岑参 逢入京使|岑参 行军九日思长安故园|
韩愈 早春呈水部张十八员外|韩愈 晚春|胡令能 小儿垂钓|温庭筠 商山早行|王驾 雨晴|
罗隐 蜂|李峤 风|陈子昂 登幽州台歌|王勃 送杜少府之任蜀州|王勃 滕王阁诗|王湾 次北固山下|
崔护 题都城南庄|韩翃 寒食|张九龄 望月怀远|张若虚 春江花月夜|金昌绪 春怨|祖咏 终南望余雪|
张志和 渔歌子|李贺 马诗|李贺 南园|常建 题破山寺后禅院|杜秋娘 金缕衣|高蟾 下第后上永崇高侍郎|
苏轼 题西林壁|苏轼 饮湖上初晴后雨|苏轼 惠崇春江晚景|苏轼 赠刘景文|苏轼 六月二十七日望湖楼醉书|
苏轼 海棠|苏轼 和子由渑池怀旧|苏轼 东栏梨花|陆游 示儿|陆游 游山西村|陆游 冬夜读书示子聿|
陆游 秋夜将晓出篱门迎凉有感|陆游 十一月四日风雨大作|陆游 临安春雨初霁|陆游 书愤|陆游 剑门道中遇微雨|
王安石 泊船瓜洲|王安石 元日|王安石 梅花|王安石 登飞来峰|王安石 书湖阴先生壁|
杨万里 小池|杨万里 晓出净慈寺送林子方|杨万里 宿新市徐公店|杨万里 插秧歌|杨万里 稚子弄冰|
杨万里 闲居初夏午睡起|范成大 四时田园杂兴|范成大 夏日田园杂兴|朱熹 观书有感|朱熹 春日|
叶绍翁 游园不值|叶绍翁 夜书所见|李清照 夏日绝句|林升 题临安邸|卢梅坡 雪梅|赵师秀 约客|
曾几 三衢道中|志南 绝句|程颢 春日偶成|林逋 山园小梅|黄庭坚 登快阁|文天祥 过零丁洋|
梅尧臣 陶者|范仲淹 江上渔者|欧阳修 画眉鸟|晏殊 无题|秦观 春日|翁卷 乡村四月|
雷震 村晚|苏舜钦 淮中晚泊犊头|陈与义 襄邑道中|王令 送春|张俞 蚕妇|徐元杰 湖上|
雍陶 题君山|杜荀鹤 小松|刘方平 月夜|顾况 过山农家|朱庆馀 近试上张籍水部|
元稹 离思|元稹 行宫|王建 十五夜望月|张籍 秋思|韦庄 台城|于良史 春山夜月|
宋之问 渡汉江|李益 夜上受降城闻笛|柳宗元 渔翁|柳宗元 登柳州城楼寄漳汀封连四州|
杜甫 旅夜书怀|杜甫 春宿左省|杜甫 又呈吴郎|白居易 燕诗|白居易 村夜|王维 山中送别|王维 辋川闲居赠裴秀才迪""".replace("\n", "")
FAMOUS = {tuple(item.split()) for item in FAMOUS.split("|") if item.strip()}

# corpus tags that mark anthologies and school books
FAME_TAGS = ("三百首", "小学古诗", "初中古诗", "高中古诗", "年级")

COUPLET = re.compile(r"^([\u3400-\u9fff\U00020000-\U0003ffff]{5}|[\u3400-\u9fff\U00020000-\U0003ffff]{7})，"
                     r"([\u3400-\u9fff\U00020000-\U0003ffff]{5}|[\u3400-\u9fff\U00020000-\U0003ffff]{7})$")
NUMERALS = "〇○一二三四五六七八九十"


def package_dir():
    for d in (os.environ.get("MUB_POETRY", ""),
              os.path.join(common.HERE, "node_modules", PACKAGE),
              os.path.join("/tmp/npmcache/node_modules", PACKAGE)):
        if d and os.path.exists(os.path.join(d, "package.json")):
            return d
    sys.exit("chinese-poetry is not installed: run  npm install --prefix tools/reading")


def couplets_of(paragraphs):
    """The couplets of a poem: two clauses of equal length (5 or 7) ending in 。"""
    out = []
    for para in paragraphs:
        if not isinstance(para, str):
            continue
        for sentence in para.split("。")[:-1]:
            m = COUPLET.match(sentence)
            if m and len(m.group(1)) == len(m.group(2)):
                out.append(sentence + "。")
    return out


def load_corpus(root):
    """[(dynasty, author, title, tags, couplets, couplet count)] in traditional form."""
    poems = []
    for dynasty in ("tang", "song"):
        files = glob.glob(os.path.join(root, "dist", "quantangshi", "poet.%s.*.json" % dynasty))
        files.sort(key=lambda p: int(p.rsplit(".", 2)[-2]))
        for path in files:
            with open(path, encoding="utf-8") as f:
                for p in json.load(f):
                    paras = p.get("paragraphs") or []
                    cs = couplets_of(paras)
                    if not cs:
                        continue
                    poems.append(("唐" if dynasty == "tang" else "宋", p.get("author", ""), p.get("title", ""),
                                  tuple(p.get("tags") or ()), cs, len(cs)))
    return poems


def anthology_openings(root):
    """First couplets of the poems in the 千家诗 and 唐诗三百首 books."""
    out = set()
    for name in ("qianjiashi.json", "tangshisanbaishou.json"):
        path = os.path.join(root, "dist", "mengxue", name)
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            book = json.load(f)
        for section in book.get("content", []):
            for poem in section.get("content", []):
                cs = couplets_of(poem.get("paragraphs") or [])
                if cs:
                    out.add(cs[0])
    return out


def web_counts(root):
    """{(author, title): count} from the corpus's rank files (360 search)."""
    out = {}
    for path in glob.glob(os.path.join(root, "dist", "rank", "poet", "*.json")):
        with open(path, encoding="utf-8") as f:
            for e in json.load(f):
                out[(e.get("author"), e.get("title"))] = e.get("so360") or 0
    return out


def nice_title(title):
    """'绝句四首 三' -> '绝句四首·其三', '其一二' -> '其十二'; other spaces
    become '·'."""
    title = re.sub("[\"'“”‘’「」『』]", "", title)
    parts = title.split()
    if len(parts) > 1:
        last = parts[-1][1:] if parts[-1].startswith("其") else parts[-1]
        if last and all(c in NUMERALS for c in last):
            parts[-1] = "其" + full_numeral(last.replace("○", "〇"))
    return "·".join(parts)


def full_numeral(n):
    """The corpus writes poem numbers digit by digit ('三四' for 34)."""
    if "十" in n or len(n) == 1 or len(n) > 3:
        return n
    if len(n) == 3:
        head = n[0] + "百"
        rest = n[1:]
        if rest == "〇〇":
            return head
        return head + (("零" + rest[1]) if rest[0] in "〇零" else full_numeral(rest).replace("零", ""))
    tens = "" if n[0] == "一" else n[0]
    return tens + "十" + ("" if n[1] in "〇零" else n[1])


def title_matches(title, famous_title):
    """2 when a part of a corpus title is the famous title, 1 when it names a
    series that holds it ('凉州词二首·其一' for 凉州词), else 0."""
    best = 0
    for part in title.split("·"):
        if part == famous_title:
            return 2
        if part.startswith(famous_title) and all(c in NUMERALS + "首" for c in part[len(famous_title):]):
            best = 1
    return best


def poem_score(author, title, tags, lines, opening_known, count):
    """lines: the number of couplets."""
    score = 0.0
    known = opening_known or any(k in t for t in tags for k in FAME_TAGS)
    match = max((title_matches(title, t) for _, t in FAMOUS_BY_POET.get(author, ())), default=0)
    if match == 2 or (match == 1 and known):
        score += 20
    elif match == 1:
        score += 4          # another poem of a famous series
    if opening_known:
        score += 8
    if known:
        score += 8
    if author in POETS_A:
        score += 6
    elif author in POETS_B:
        score += 3
    if count:
        score += max(0.0, min(4.0, math.log10(count) - 2))
    if "偈" in title or "颂古" in title or title == "句":
        score -= 3          # sermons and stray fragments
    if lines == 2:
        score += 3          # quatrain
    elif lines == 4:
        score += 2          # regulated verse
    elif lines > 10:
        score -= 2
    return score


FAMOUS_BY_POET = {}
for _p, _t in FAMOUS:
    FAMOUS_BY_POET.setdefault(_p, []).append((_p, _t))


def song_characters():
    """(chars in order of first appearance, note on their source)."""
    song, source = common.song_lines()
    seen = []
    have = set()
    for line in song:
        if line.startswith("第") and line.endswith("课"):
            continue
        for ch in line:
            if hanzi.is_ideograph(ch) and ch not in have:
                have.add(ch)
                seen.append(ch)
    if len(seen) < MIN_CHARS:
        extra = [c for c in hanzi.by_frequency(hanzi.level1()) if c not in have]
        added = extra[:MIN_CHARS - len(seen)]
        seen += added
        source += " + %d frequent level-1 characters" % len(added)
    return seen, source


def choose(chars, couplets):
    """{char: couplet index}. couplets: [(score, text, poem key)], best first.

    The couplets are dealt out best first; each goes to the character in it
    that has the fewest good couplets, so that common characters, which
    have many, leave the rare ones their only famous line."""
    wanted = set(chars)
    good = {c: 0 for c in chars}
    for score, text, _ in couplets:
        if score < GOOD:
            break
        for ch in set(text):
            if ch in wanted:
                good[ch] += 1
    rank = {c: i for i, c in enumerate(chars)}
    chosen, per_poem = {}, {}
    for i, (score, text, key) in enumerate(couplets):
        if len(chosen) == len(wanted):
            break
        free = sorted((ch for ch in set(text) if ch in wanted and ch not in chosen),
                      key=lambda c: (good[c], rank[c]))
        for ch in free[:PER_COUPLET]:
            if per_poem.get(key, 0) >= PER_POEM:
                break
            chosen[ch] = i
            per_poem[key] = per_poem.get(key, 0) + 1
    return chosen


def build(root):
    poems = load_corpus(root)
    openings = anthology_openings(root)
    counts = web_counts(root)
    # one conversion run for every couplet, author and title
    texts = []
    index = {}
    for dyn, author, title, tags, cs, n in poems:
        for t in (author, title, *cs):
            if t not in index:
                index[t] = len(texts)
                texts.append(t)
    simple = common.opencc(texts)
    conv = lambda t: simple[index[t]]  # noqa: E731

    std = hanzi.standard()
    level1 = hanzi.level1()
    best = {}
    for dyn, author, title, tags, cs, n in poems:
        a, ti = conv(author), nice_title(conv(title))
        if not a or not ti or all(c in NUMERALS for c in ti):
            continue    # a bare number is no title to quote
        base = poem_score(a, ti, tags, n, cs[0] in openings, counts.get((author, title), 0))
        for k, c in enumerate(cs):
            s = conv(c)
            if any(hanzi.is_ideograph(ch) and ch not in std for ch in s):
                continue
            rare = sum(1 for ch in s if hanzi.is_ideograph(ch) and ch not in level1)
            score = base - 1.5 * rare
            if k == 0:
                score += 0.5    # openings are the lines most often quoted
            if s not in best or best[s][0] < score:
                best[s] = (score, s, (a, ti, dyn))
    couplets = sorted(best.values(), key=lambda x: (-x[0], x[1]))
    return couplets


def page(chars, couplets, chosen):
    table = common.pinyin_table()
    order = {c: i for i, c in enumerate(chars)}
    entries = []
    for c in chars:
        if c not in chosen:
            continue
        score, text, (author, title, dyn) = couplets[chosen[c]]
        r = common.reading_of(c, table)
        entries.append((common.pinyin_key(r) if r else ("~", "5"), order[c], c,
                        "%s　%s——%s《%s》（%s）" % (c, text, author, title, dyn)))
    entries.sort()
    lines = ["佳句出处", "",
             "这一页为课文里的字各找一句古诗。每个字后面是一联诗句，两句合起来是一个完整的意思；破折号后面写着诗人、诗题和朝代。",
             "诗句尽量选自人人会背的名篇，名篇里找不到的字，再从唐宋诗人的其他作品里挑选。读到一个新字，不妨把它所在的诗句也念一念，字在句中，意思和用法就容易记住了。",
             "字按拼音的字母顺序排列，同一字母下按音节和声调排列。诗句出自“全唐诗”“全宋诗”的整理本，原文为繁体字，这里已转为简体字。",
             ""]
    letter = None
    for key, _, c, text in entries:
        first = key[0][:1].upper() if key[0] != "~" else "其他"
        if first != letter:
            if letter is not None:
                lines.append("")
            lines.append("【%s】" % first)
            letter = first
        lines.append(text)
    return lines, len(entries)


def credits(root):
    with open(os.path.join(root, "package.json"), encoding="utf-8") as f:
        meta = json.load(f)
    url = meta.get("repository", {}).get("url", "") if isinstance(meta.get("repository"), dict) \
        else meta.get("repository", "")
    url = url.replace("git+", "", 1)
    if url.endswith(".git"):
        url = url[:-4]
    return ["Famous lines on the page 佳句出处 (resources/content/reading/famous.txt)",
            "",
            "Poems: %s %s, npm package of the chinese-poetry corpus" % (meta.get("name"), meta.get("version")),
            "  (全唐诗 and 全宋诗 collections, with the 千家诗 and 唐诗三百首 anthologies)",
            "Licence: %s" % meta.get("license"),
            "Project: %s" % url,
            "Converted from traditional to simplified characters with OpenCC (Apache-2.0).",
            "Generated by tools/reading/make_famous.py."]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--dry-run", action="store_true")
    args = ap.parse_args()
    root = package_dir()
    with open(os.path.join(root, "package.json"), encoding="utf-8") as f:
        version = json.load(f).get("version")
    if version != VERSION:
        print("note: chinese-poetry %s installed, tool made for %s" % (version, VERSION))
    chars, source = song_characters()
    couplets = build(root)
    chosen = choose(chars, couplets)
    lines, n = page(chars, couplets, chosen)
    missing = [c for c in chars if c not in chosen]
    top = sum(1 for c in chosen if couplets[chosen[c]][0] >= GOOD)
    print("characters: %d from %s" % (len(chars), source))
    print("couplets in corpus: %d; characters with a line: %d (%d from well-known poems); without: %s"
          % (len(couplets), n, top, "".join(missing) or "none"))
    if not args.dry_run:
        size = common.write_text(os.path.join(common.READING, "famous.txt"), lines)
        common.write_text(os.path.join(common.HERE, "CREDITS.txt"), credits(root))
        print("famous.txt: %d lines, %d characters" % (len(lines), size))


if __name__ == "__main__":
    main()
