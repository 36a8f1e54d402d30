// The content that comes with the program: the song in two scripts, the
// lesson lists, the readings and the word table.
#include "content/ContentTables.h"
#include "content/Text.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
const ContentTables& content() {
    static const ContentTables c = ContentTables::load();
    return c;
}

bool isIdeograph(QChar c) {
    return c.script() == QChar::Script_Han && c != u'○';
}

bool isHeader(const QString& l) {
    static const QRegularExpression re(QStringLiteral("^第[一二三四五六七八九十]+课$"));
    return re.match(l).hasMatch();
}
} // namespace

class TestContent : public QObject {
    Q_OBJECT
private slots:
    void counts();
    void fixedLines_data();
    void fixedLines();
    void kindsOfLine();
    void linesPerLesson();
    void uniqueLines();
    void traditionalAlignment();
    void lessonLists();
    void readingsAligned();
    void pinyinTable_data();
    void pinyinTable();
    void everySongCharacterHasPinyinAndWords();
};

void TestContent::counts() {
    QCOMPARE(content().song.count(), 449);
    QCOMPARE(content().traditional.count(), 450);
    QCOMPARE(content().traditional.line(449), QString());
    QCOMPARE(content().lessons.count(), 84);
    QCOMPARE(content().lineReadings.size(), 449);
}

void TestContent::fixedLines_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("simplified");
    QTest::addColumn<QString>("traditional");
    QTest::newRow("prelude") << 8 << "引子"
                             << "引子";
    QTest::newRow("first lesson") << 9 << "第一课"
                                  << "第一課";
    QTest::newRow("main text") << 49 << "正文"
                               << "正文";
    QTest::newRow("seventh lesson") << 50 << "第七课"
                                    << "第七課";
    for (int i : {71, 128, 194, 281, 307, 398})
        QTest::newRow(qPrintable(QString("review %1").arg(i))) << i << "复习"
                                                               << "復習";
    QTest::newRow("last lesson") << 444 << "第八十四课"
                                 << "第八十四課";
    QTest::newRow("general review") << 448 << "总复习"
                                    << "總復習";
}

void TestContent::fixedLines() {
    QFETCH(int, index);
    QFETCH(QString, simplified);
    QFETCH(QString, traditional);
    QCOMPARE(content().song.line(index), simplified);
    QCOMPARE(content().traditional.line(index), traditional);
}

void TestContent::kindsOfLine() {
    const TextList& song = content().song;
    const QString title = song.line(0);
    QVERIFY(title.startsWith(u'《') && title.endsWith(u'》'));
    QCOMPARE(title.size(), 7);
    QCOMPARE(song.line(7), title);
    QCOMPARE(song.line(1).size(), 3);
    QCOMPARE(song.line(2).size(), 8);
    QCOMPARE(song.line(2).count(u' '), 2);
    const int slogans[4] = {6, 6, 7, 8};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(song.line(3 + i).size(), slogans[i]);

    int five = 0, fiveAlt1 = 0, fiveAlt2 = 0, eight = 0, eightAlt = 0;
    for (int i = 9; i < 448; ++i) {
        const QString l = song.line(i);
        QVERIFY2(!l.isEmpty() && Text::trimmed(l) == l, qPrintable(QString::number(i)));
        if (isHeader(l) || l == "复习" || l == "正文")
            continue;
        const QString core = l.section(u'(', 0, 0);
        for (QChar c : core)
            QVERIFY2(isIdeograph(c) || c == u'○', qPrintable(l));
        if (l.contains(u'(')) {
            QVERIFY2(l.endsWith(u')'), qPrintable(l));
            for (QChar c : l.mid(core.size() + 1).chopped(1))
                QVERIFY2(isIdeograph(c), qPrintable(l));
        }
        if (i < 49) {
            QCOMPARE(core.size(), 5);
            five += l.size() == 5;
            fiveAlt1 += l.size() == 8;
            fiveAlt2 += l.size() == 9;
        } else {
            QCOMPARE(core.size(), 8);
            eight += l.size() == 8;
            eightAlt += l.size() == 11;
        }
    }
    QCOMPARE(five, 27);
    QCOMPARE(fiveAlt1, 6);
    QCOMPARE(fiveAlt2, 1);
    QCOMPARE(eight, 313);
    QCOMPARE(eightAlt, 1);
    QVERIFY(song.lines().join(QString()).contains(u'○'));
}

void TestContent::linesPerLesson() {
    const TextList& song = content().song;
    QList<int> counts;
    for (int i = 9; i < song.count(); ++i) {
        const QString l = song.line(i);
        if (isHeader(l))
            counts << 0;
        else if (l != "复习" && l != "正文" && l != "总复习")
            ++counts.last();
    }
    QCOMPARE(counts.size(), 84);
    for (int lesson = 1; lesson <= 84; ++lesson) {
        int expected = lesson == 1 ? 4 : lesson <= 6 ? 6 : 4;
        if (lesson == 10 || lesson == 21 || lesson == 34)
            expected = 5;
        else if (lesson == 51)
            expected = 6;
        else if (lesson == 24 || lesson == 43 || lesson == 84)
            expected = 3;
        QCOMPARE(counts[lesson - 1], expected);
    }
}

void TestContent::uniqueLines() {
    const TextList& song = content().song;
    QCOMPARE(song.findLine(song.line(0)), 0);
    QCOMPARE(song.findLine("复习"), 71);
    QCOMPARE(song.findLine("不在歌中的一句话"), -1);
    for (int i = 1; i < song.count(); ++i) {
        if (i == 7 || song.line(i) == "复习")
            continue;
        QCOMPARE(song.findLine(song.line(i)), i);
    }
}

void TestContent::traditionalAlignment() {
    for (int i = 0; i < 449; ++i) {
        const QString s = content().song.line(i);
        const QString t = content().traditional.line(i);
        QCOMPARE(t.size(), s.size());
        for (int k = 0; k < s.size(); ++k) {
            if (!isIdeograph(s.at(k)))
                QCOMPARE(t.at(k), s.at(k));
        }
        if (isHeader(s))
            QCOMPARE(t, s.chopped(1) + "課");
    }
}

void TestContent::lessonLists() {
    const TextList& lessons = content().lessons;
    QCOMPARE(lessons.line(0), QString("第一课"));
    QCOMPARE(lessons.line(83), QString("第八十四课"));
    for (int i = 0; i < 84; ++i)
        QVERIFY(isHeader(content().song.line(content().song.findLine(lessons.line(i)))));
    QCOMPARE(content().song.findLine(lessons.line(0)), 9);
    QCOMPARE(content().song.findLine(lessons.line(83)), 444);
}

void TestContent::readingsAligned() {
    for (int i = 0; i < 449; ++i) {
        const QString line = content().song.line(i);
        QCOMPARE(content().lineReadings.at(i).size(), line.size());
        for (int k = 1; k <= line.size(); ++k) {
            const QString r = content().lineReading(i, k);
            QVERIFY2(r.isEmpty() == !(isIdeograph(line.at(k - 1)) || line.at(k - 1) == u'○'),
                     qPrintable(QString("%1:%2").arg(i).arg(k)));
        }
    }
    // The second readings of the clip table are the line readings there.
    QCOMPARE(content().lineReading(9, 1), QString("dì"));
}

void TestContent::pinyinTable_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::newRow("zero") << "○" << true;
    QTest::newRow("open paren") << "(" << false;
    QTest::newRow("close paren") << ")" << false;
    QTest::newRow("book title") << "《" << false;
    QTest::newRow("space") << " " << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("latin") << "a" << false;
}

void TestContent::pinyinTable() {
    QFETCH(QString, key);
    QFETCH(bool, found);
    QCOMPARE(!content().pinyinOf(key).isEmpty(), found);
}

void TestContent::everySongCharacterHasPinyinAndWords() {
    static const QRegularExpression plain(QStringLiteral("^[a-zāáǎàēéěèīíǐìōóǒòūúǔùüǘǚǜ]{1,6}$"));
    for (const QString& line : content().song.lines()) {
        for (QChar c : line) {
            if (!isIdeograph(c))
                continue;
            const QString p = content().pinyinOf(c);
            QVERIFY2(plain.match(p).hasMatch(), qPrintable(QString(c) + "=" + p));
            const QString w = content().words.value(c);
            QVERIFY2(w.endsWith(u';') && w.count(u';') >= 3, qPrintable(QString(c) + "=" + w));
        }
    }
}

QTEST_GUILESS_MAIN(TestContent)
#include "tst_content.moc"
