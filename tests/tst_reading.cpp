// The reading pages and the review page's lesson jump.
#include "FormFixture.h"

#include "reading/ReadingPages.h"

#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QtTest>

namespace {
QStringList reviewLines() {
    QFile f(":/content/reading/review.txt");
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll()).split(u'\n');
}

// The text of the displayed line at the top of the memo's view, and the next one.
QPair<QString, QString> topLines(QPlainTextEdit* memo) {
    const int h = memo->fontMetrics().lineSpacing();
    const QTextCursor top = memo->cursorForPosition(QPoint(4, 2));
    const QTextCursor next = memo->cursorForPosition(QPoint(4, h + 2));
    return {top.block().text(), next.block().text()};
}
} // namespace

class TestReading : public QObject {
    Q_OBJECT
private slots:
    void memosMadeWhenShown();
    void everyTextHasContent();
    void reviewTextStructure();
    void jump_data();
    void jump();
    void jumpWithArrowKeys();
    void jumpAfterResize();
    void firstJumpAfterNarrowing_data();
    void firstJumpAfterNarrowing();
};

void TestReading::memosMadeWhenShown() {
    FormFixture f;
    // A reading page gets its controls when it is first shown.
    QVERIFY(!f.form->ListBox4);
    for (int i = 0; i < 10; ++i) {
        QVERIFY(!f.form->ReadingMemos[i]);
        QVERIFY(!f.form->TabSheets[i + 1]->findChild<QPlainTextEdit*>());
    }
    f.form->PageControl1->setCurrentIndex(9);
    QPlainTextEdit* memo = f.form->ReadingMemos[8];
    QVERIFY(memo);
    QVERIFY(memo->isVisible());
    // Its face comes with its text, on the first showing.
    QCOMPARE(memo->font().family(), "楷体_GB2312");
    QCOMPARE(memo->font().pixelSize(), 19);
    QVERIFY(memo->font().bold());
    QVERIFY(!memo->toPlainText().isEmpty());
    QCOMPARE(memo->verticalScrollBar()->value(), 0);
    QVERIFY(!f.form->ReadingMemos[2]);
    QVERIFY(!f.form->ListBox4);
    // Scrolled away, it keeps its place when shown again.
    memo->verticalScrollBar()->setValue(5);
    const int top = memo->cursorForPosition(QPoint(4, 2)).blockNumber();
    QVERIFY(top > 0);
    f.form->PageControl1->setCurrentIndex(0);
    f.form->PageControl1->setCurrentIndex(9);
    QCOMPARE(f.form->ReadingMemos[8], memo);
    QCOMPARE(memo->cursorForPosition(QPoint(4, 2)).blockNumber(), top);
    // The memo follows the page's size.
    const QSize before = memo->size();
    f.form->resize(1023, 650);
    QTRY_VERIFY(memo->size() != before);

    // Every page, made at the window's present size, keeps its margins.
    for (int i = 0; i < 10; ++i) {
        f.form->PageControl1->setCurrentIndex(i + 1);
        QPlainTextEdit* m = f.form->ReadingMemos[i];
        QVERIFY(m);
        QCOMPARE(m->objectName(), QString("RzMemo%1").arg(i + 2));
        QVERIFY(m->isVisible());
        QVERIFY(m->isReadOnly());
        QCOMPARE(m->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(m->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    }
    const QWidget* last = f.form->TabSheets[10];
    const QRect place = f.form->ReadingMemos[9]->geometry();
    QCOMPARE(last->width() - place.right() - 1, 6);
    QCOMPARE(last->height() - place.bottom() - 1, 5);
    QVERIFY(f.form->ListBox4);
    QVERIFY(!f.form->ListBox4->isHidden()); // shows with its page
    QCOMPARE(f.form->ListBox4->count(), f.content().lessons.count());
}

void TestReading::everyTextHasContent() {
    for (const char* name : {"review", "notes", "famous", "palindromes", "twisters", "fun",
                             "tables", "history", "idioms", "contact"}) {
        QFile f(QString(":/content/reading/%1.txt").arg(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(f.size() > 500, name);
    }
}

void TestReading::reviewTextStructure() {
    const QStringList lines = reviewLines();
    const ContentTables& c = FormFixture::content();
    QCOMPARE(lines.at(9), QString("第一课"));
    for (int i = 0; i < 9; ++i)
        QVERIFY2(lines.at(i).size() <= 36, qPrintable(lines.at(i)));
    // Each header once, in order, with a blank line before it.
    int at = 0;
    for (const QString& lesson : c.lessons.lines()) {
        const int i = int(lines.indexOf(lesson, at));
        QVERIFY2(i > at || (i == 9 && at == 0), qPrintable(lesson));
        QCOMPARE(lines.count(lesson), 1);
        QVERIFY(lines.at(i - 1).isEmpty());
        at = i;
    }
    // Each song line of the lessons follows its pinyin line.
    static const QRegularExpression header(QStringLiteral("^第[一二三四五六七八九十]+课$"));
    for (int k = 9; k < 448; ++k) {
        const QString l = c.song.line(k);
        if (header.match(l).hasMatch() || l == "复习" || l == "正文")
            continue;
        const int i = int(lines.indexOf(l));
        QVERIFY2(i > 0, qPrintable(l));
        QStringList readings;
        for (const QString& r : c.lineReadings.at(k))
            if (r != "-")
                readings << r;
        QCOMPARE(lines.at(i - 1).split(u' ', Qt::SkipEmptyParts), readings);
        QVERIFY(lines.at(i + 1).contains(u'；') || lines.at(i + 1).contains(u'：'));
    }
}

void TestReading::jump_data() {
    QTest::addColumn<int>("row");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 40;
    QTest::newRow("last") << 83;
}

void TestReading::jump() {
    QFETCH(int, row);
    FormFixture f;
    f.form->PageControl1->setCurrentIndex(1);
    f.form->ListBox4->setFocus();
    QPlainTextEdit* memo = f.form->ReadingMemos[0];
    const QString lesson = f.form->ListBox4->item(row)->text();
    f.form->ListBox4->setCurrentRow(row);
    QTRY_COMPARE(topLines(memo), qMakePair(QString(), lesson));
    const QTextBlock header = memo->document()->find(lesson).block();
    QCOMPARE(memo->textCursor().position(), header.previous().position() - 1);
    QVERIFY(!memo->hasFocus());
}

void TestReading::jumpWithArrowKeys() {
    FormFixture f;
    f.form->PageControl1->setCurrentIndex(1);
    QListWidget* list = f.form->ListBox4;
    list->setCurrentRow(10);
    QPlainTextEdit* memo = f.form->ReadingMemos[0];
    QTest::keyClick(list, Qt::Key_Down);
    QTRY_COMPARE(topLines(memo).second, list->item(11)->text());
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    QTRY_COMPARE(topLines(memo).second, list->item(9)->text());
}

void TestReading::jumpAfterResize() {
    FormFixture f;
    f.form->PageControl1->setCurrentIndex(1);
    QPlainTextEdit* memo = f.form->ReadingMemos[0];
    f.form->ListBox4->setCurrentRow(70);
    QTRY_COMPARE(topLines(memo).second, f.form->ListBox4->item(70)->text());
    // Narrower: more lines wrap above the header; the jump still finds it.
    f.form->resize(600, 700);
    QTRY_VERIFY(memo->width() < 500);
    f.form->ListBox4->setCurrentRow(60);
    QTRY_COMPARE(topLines(memo), qMakePair(QString(), f.form->ListBox4->item(60)->text()));
    f.form->resize(1023, 700);
    QTRY_VERIFY(memo->width() > 800);
    f.form->ListBox4->setCurrentRow(61);
    QTRY_COMPARE(topLines(memo), qMakePair(QString(), f.form->ListBox4->item(61)->text()));
}

// The blocks above a late lesson are not yet laid out at the new width when
// the first jump after a resize counts the lines.
void TestReading::firstJumpAfterNarrowing_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("lesson");
    QTest::newRow("61") << 60 << "第六十一课";
    QTest::newRow("last") << 83 << "第八十四课";
}

void TestReading::firstJumpAfterNarrowing() {
    QFETCH(int, row);
    QFETCH(QString, lesson);
    FormFixture f;
    f.form->PageControl1->setCurrentIndex(1);
    QPlainTextEdit* memo = f.form->ReadingMemos[0];
    f.form->resize(600, 700);
    QTRY_VERIFY(memo->width() < 500);
    QCOMPARE(f.form->ListBox4->item(row)->text(), lesson);
    f.form->ListBox4->setCurrentRow(row);
    QCOMPARE(topLines(memo), qMakePair(QString(), lesson));
}

QTEST_MAIN(TestReading)
#include "tst_reading.moc"
