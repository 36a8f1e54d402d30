"""The 201 radicals of the 2009 standard radical table (汉字部首表), in their
modern forms and standard order, and a reviewed mapping from the 214 Kangxi
radicals that Unihan's kRSUnicode uses: a Kangxi radical whose form the
table keeps only as an attached form (附形部首: 亻, 氵, 纟, 阝 ...) or folds
into another radical (二 into 一, 行 into 彳) goes to that main radical."""

# 1-201 in the table's order (by strokes, then the order of first strokes)
RADICALS = (
    "一丨丿丶乛"                                              # 1-5
    "十厂匚卜冂八人勹儿匕几亠冫冖凵卩刀力又厶廴"                # 6-26
    "干工土艹寸廾大尢弋小口囗山巾彳彡夕夂丬广门宀辶彐尸己弓子屮女飞马幺巛"  # 27-60
    "王无韦木支犬歹车牙戈比瓦止攴日贝水见牛手气毛长片斤爪父月氏欠风殳文方火斗户心毋"  # 61-99
    "示甘石龙业目田罒皿生矢禾白瓜鸟疒立穴疋皮癶矛"            # 100-121
    "耒老耳臣覀而页至虍虫肉缶舌竹臼自血舟色齐衣羊米聿艮羽糸"  # 122-148
    "麦走赤豆酉辰豕卤里足邑身釆谷豸龟角言辛"                  # 149-167
    "青雨非齿黾隹阜金鱼隶"                                    # 168-177
    "革面韭骨香鬼食音首"                                      # 178-186
    "髟鬲鬥高"                                                # 187-190
    "黄麻鹿"                                                  # 191-193
    "鼎黑黍黹"                                                # 194-197
    "鼓鼠鼻龠"                                                # 198-201
)

# The attached form most characters show, named beside the main radical.
ATTACHED = {"人": "亻", "刀": "刂", "水": "氵", "手": "扌", "心": "忄", "犬": "犭", "火": "灬",
            "示": "礻", "衣": "衤", "糸": "纟", "言": "讠", "金": "钅", "食": "饣", "阜": "阝",
            "邑": "阝", "王": "玉", "八": "丷", "爪": "爫", "牛": "牜", "己": "巳", "巛": "川"}

# Kangxi radical number (1-214) -> the main radical of the 2009 table. A
# simplified form in kRSUnicode ("120'") maps as its Kangxi radical does.
KANGXI = dict(zip(range(1, 215), (
    # 1-20: 一丨丶丿乙亅二亠人儿入八冂冖冫几凵刀力勹
    "一丨丶丿乛乛一亠人儿人八冂冖冫几凵刀力勹"
    # 21-40: 匕匚匸十卜卩厂厶又口囗土士夂夊夕大女子宀
    "匕匚匚十卜卩厂厶又口囗土土夂夂夕大女子宀"
    # 41-60: 寸小尢尸屮山巛工己巾干幺广廴廾弋弓彐彡彳
    "寸小尢尸屮山巛工己巾干幺广廴廾弋弓彐彡彳"
    # 61-80: 心戈戶手支攴文斗斤方无日曰月木欠止歹殳毋
    "心戈户手支攴文斗斤方无日日月木欠止歹殳毋"
    # 81-100: 比毛氏气水火爪父爻爿片牙牛犬玄玉瓜瓦甘生
    "比毛氏气水火爪父大丬片牙牛犬亠王瓜瓦甘生"
    # 101-120: 用田疋疒癶白皮皿目矛矢石示禸禾穴立竹米糸
    "冂田疋疒癶白皮皿目矛矢石示厶禾穴立竹米糸"
    # 121-140: 缶网羊羽老而耒耳聿肉臣自至臼舌舛舟艮色艸
    "缶罒羊羽老而耒耳聿月臣自至臼舌夕舟艮色艹"
    # 141-160: 虍虫血行衣襾見角言谷豆豕豸貝赤走足身車辛
    "虍虫血彳衣覀见角言谷豆豕豸贝赤走足身车辛"
    # 161-180: 辰辵邑酉釆里金長門阜隶隹雨青非面革韋韭音
    "辰辶邑酉釆里金长门阜隶隹雨青非面革韦韭音"
    # 181-200: 頁風飛食首香馬骨高髟鬥鬯鬲鬼魚鳥鹵鹿麥麻
    "页风飞食首香马骨高髟鬥匕鬲鬼鱼鸟卤鹿麦麻"
    # 201-214: 黃黍黑黹黽鼎鼓鼠鼻齊齒龍龜龠
    "黄黍黑黹黾鼎鼓鼠鼻齐齿龙龟龠"
)))

# Characters the standard files under another radical than their Kangxi
# one maps to (checked by hand on a sample of the level-1 characters).
CHARACTERS = {"肉": "肉", "业": "业", "事": "一", "争": "刀", "年": "丿", "民": "乛"}


def number(radical):
    """1-based place of a main radical in the table."""
    return RADICALS.index(radical) + 1


def of(kangxi, ch=None):
    """The main radical for a Kangxi radical number ('120' or "120'")."""
    if ch in CHARACTERS:
        return CHARACTERS[ch]
    return KANGXI.get(int(str(kangxi).rstrip("'")))


def heading(radical):
    """'水（氵）' for a radical with a common attached form, else the radical."""
    a = ATTACHED.get(radical)
    return "%s（%s）" % (radical, a) if a else radical
