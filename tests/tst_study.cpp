// The writing pad, character selection with its clips, and automatic reading.
#include "FormFixture.h"
#include "TestInput.h"

#include "browser/SongBrowser.h"
#include "pad/WritingPad.h"
#include "controls/ShapeButton.h"
#include "study/CharacterStudy.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

namespace {
const QColor kResting(0, 150, 0), kHighlight(255, 0, 0), kGlyph(0, 0, 235);

bool hasColour(const QImage& img, const QColor& c, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixelColor(x, y) == c)
                return true;
    return false;
}

QList<QColor> colours(TForm1* form) {
    QList<QColor> out;
    for (int n = 1; n <= 8; ++n)
        out << form->button(n)->textColor();
    return out;
}
} // namespace

class TestStudy : public QObject {
    Q_OBJECT
private slots:
    void padStartsBlank();
    void padShowAndStroke();
    void padShowEmptyClears();
    void padClickClearsOnlyOnFrameStrip();
    void strokeEndsOnAnyRelease();
    void select_data();
    void select();
    void selectRightButtonAndBrokenClip();
    void traditionalClick_data();
    void traditionalClick();
    void hoverPreviewsCharacter();
    void readingWalksTheRow();
    void readingStopsOnPress();
    void readingGoesOnAfterBrokenClip();
};

void TestStudy::padStartsBlank() {
    FormFixture f;
    const QImage& img = f.form->Panel1->image();
    QCOMPARE(img.size(), QSize(393, 368));
    QCOMPARE(img.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(img.pixelColor(200, 200), QColor(Qt::white));
}

void TestStudy::padShowAndStroke() {
    FormFixture f;
    WritingPad* pad = f.form->Panel1;
    PadCanvas* canvas = pad->canvas();
    pad->showCharacter("永");
    QCOMPARE(pad->caption(), QString("永"));
    QCOMPARE(pad->image().pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(pad->image().pixelColor(392, 367), QColor(Qt::black));
    QVERIFY(hasColour(pad->image(), kGlyph, {20, 20, 333, 340}));
    QCOMPARE(pad->penPos().y(), 20);
    QVERIFY(pad->penPos().x() > 300);
    QCOMPARE(pad->penWidth(), 1);

    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(f.form->state.penDown);
    QCOMPARE(pad->penColor(), QColor(255, 0, 0));
    QCOMPARE(pad->penWidth(), 15);
    QVERIFY(!hasColour(pad->image(), QColor(255, 0, 0), {40, 40, 20, 20})); // a press draws nothing
    QTest::mouseMove(canvas, QPoint(120, 60));
    QCOMPARE(pad->image().pixelColor(85, 55), QColor(255, 0, 0));
    // A show in the middle of a stroke frames in red and thins the pen.
    pad->showCharacter("永");
    QCOMPARE(pad->image().pixelColor(0, 0), QColor(255, 0, 0));
    QCOMPARE(pad->penWidth(), 1);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(120, 60));
    QVERIFY(!f.form->state.penDown);
    QCOMPARE(pad->penColor(), QColor(Qt::black));
    QTest::mouseMove(canvas, QPoint(200, 200)); // no ink without a held button
    QCOMPARE(pad->image().pixelColor(160, 130), QColor(Qt::white));
    f.form->Panel1Click();
    QCOMPARE(pad->image().pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(pad->image().pixelColor(85, 55), QColor(Qt::white));
}

void TestStudy::padShowEmptyClears() {
    FormFixture f;
    WritingPad* pad = f.form->Panel1;
    pad->showCharacter("永");
    pad->showCharacter("");
    QVERIFY(!hasColour(pad->image(), kGlyph, {1, 1, 391, 366}));
    QCOMPARE(pad->caption(), QString());
    QVERIFY(pad->isVisible());
}

void TestStudy::padClickClearsOnlyOnFrameStrip() {
    FormFixture f;
    WritingPad* pad = f.form->Panel1;
    pad->showCharacter("永");
    QTest::mouseClick(pad->canvas(), Qt::LeftButton, {}, QPoint(200, 200));
    QVERIFY(hasColour(pad->image(), kGlyph, {20, 20, 333, 340}));
    QTest::mouseClick(pad, Qt::LeftButton, {}, QPoint(200, 368));
    QVERIFY(!hasColour(pad->image(), kGlyph, {1, 1, 391, 366}));
}

void TestStudy::strokeEndsOnAnyRelease() {
    // The pad keeps the mouse for every button, so a right-button stroke
    // released outside the pad ends there too.
    FormFixture f;
    PadCanvas* canvas = f.form->Panel1->canvas();
    QTest::mousePress(canvas, Qt::RightButton, {}, QPoint(50, 50));
    QVERIFY(f.form->state.penDown);
    QTest::mouseRelease(canvas, Qt::RightButton, {}, QPoint(600, 600));
    QVERIFY(!f.form->state.penDown);
}

void TestStudy::select_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("clips"); // present in the clip folder
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("note");
    QTest::newRow("plain") << "天地人和" << 2 << QStringList{"地.avi"}
                           << QStringList{"stop", "play 地.avi"} << true;
    QTest::newRow("missing clip") << "天地人和" << 2 << QStringList{} << QStringList{"stop"}
                                  << true;
    QTest::newRow("假 before 期") << "快乐的暑假期间" << 5 << QStringList{"假2.avi", "假.avi"}
                                  << QStringList{"stop", "play 假2.avi"} << true;
    QTest::newRow("斗 at 2") << "北斗七星" << 2 << QStringList{"斗.avi", "斗2.avi"}
                             << QStringList{"stop", "play 斗.avi"} << true;
    QTest::newRow("弹 after 反") << "一二三四五六反弹" << 8 << QStringList{"弹2.avi"}
                                 << QStringList{"stop", "play 弹2.avi"} << true;
    QTest::newRow("position 3 stops late")
        << "万里长城" << 3 << QStringList{"长2.avi"} << QStringList{"stop", "play 长2.avi"} << true;
    QTest::newRow("blank at 2 stops")
        << "天 人" << 2 << QStringList{} << QStringList{"stop"} << false;
    QTest::newRow("blank at 3 does not stop")
        << "天地" << 3 << QStringList{} << QStringList{} << false;
    QTest::newRow("dot names no file")
        << "天.人" << 2 << QStringList{} << QStringList{"stop"} << true;
}

void TestStudy::select() {
    QFETCH(QString, row);
    QFETCH(int, n);
    QFETCH(QStringList, clips);
    QFETCH(QStringList, calls);
    QFETCH(bool, note);
    FormFixture f;
    f.makeClips(clips);
    f.form->browser().fillRowFromText(row);
    f.form->study().armReading();
    f.form->state.readStep = 4;
    f.form->RzMemo1->setPlainText("before");
    QTest::mousePress(f.form->button(n), Qt::LeftButton);
    QTest::mouseRelease(f.form->button(n), Qt::LeftButton);

    QCOMPARE(f.player.calls, calls);
    QVERIFY(!f.form->Timer2->isActive());
    QCOMPARE(f.form->state.readStep, 4);
    for (int i = 1; i <= 8; ++i)
        QCOMPARE(f.form->button(i)->textColor(), i == n ? kHighlight : kResting);
    const QString t = f.form->button(n)->caption();
    QCOMPARE(f.form->Panel1->caption(), t);
    QCOMPARE(f.form->RzMemo1->toPlainText(), note ? f.content().words.value(t) : QString("before"));
    QVERIFY(f.reporter.messages.isEmpty());
}

void TestStudy::selectRightButtonAndBrokenClip() {
    FormFixture f;
    f.player.broken << "地.avi";
    f.form->browser().fillRowFromText("天地人");
    f.form->RzMemo1->setPlainText("before");
    QTest::mousePress(f.form->button(2), Qt::RightButton);
    QCOMPARE(f.form->button(2)->textColor(), kHighlight);
    QCOMPARE(f.form->Panel1->caption(), QString("地"));
    QCOMPARE(f.player.calls, (QStringList{"stop", "play 地.avi"}));
    QCOMPARE(f.reporter.messages.size(), 1);
    QCOMPARE(f.form->RzMemo1->toPlainText(), QString("before")); // ends at the failed play
}

void TestStudy::traditionalClick_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("clips");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("note");
    QTest::newRow("为 at 1 fills the note")
        << 1 << "为人民" << QStringList{"为2.avi"} << QStringList{"play 为2.avi"} << true;
    QTest::newRow("position 2 missing clip")
        << 2 << "天马" << QStringList{} << QStringList{} << false;
    QTest::newRow("position 3 missing clip stops")
        << 3 << "天地长" << QStringList{} << QStringList{"stop"} << false;
    QTest::newRow("position 3 plays")
        << 3 << "天地长" << QStringList{"长2.avi"} << QStringList{"stop", "play 长2.avi"} << false;
}

void TestStudy::traditionalClick() {
    QFETCH(int, n);
    QFETCH(QString, row);
    QFETCH(QStringList, clips);
    QFETCH(QStringList, calls);
    QFETCH(bool, note);
    FormFixture f;
    f.makeClips(clips);
    f.form->browser().fillRowFromText(row);
    f.form->button(n + 21)->setCaption("繁");
    f.form->button(n + 21)->show();
    f.form->study().armReading();
    f.form->RzMemo1->setPlainText("before");
    QTest::mouseClick(f.form->button(n + 21), Qt::LeftButton);
    QCOMPARE(f.player.calls, calls);
    QVERIFY(!f.form->Timer2->isActive());
    QCOMPARE(f.form->Panel1->caption(), QString("繁"));
    const QString t = f.form->button(n)->caption();
    QCOMPARE(f.form->RzMemo1->toPlainText(), note ? f.content().words.value(t) : QString("before"));
}

void TestStudy::hoverPreviewsCharacter() {
    FormFixture f;
    f.form->browser().fillRowFromText("天地人");
    f.form->study().armReading();
    TestInput::hoverOver(f.form->button(16)); // pinyin button of position 3
    QCOMPARE(f.form->Panel1->caption(), QString("人"));
    TestInput::hoverOver(f.form->button(1));
    QCOMPARE(f.form->Panel1->caption(), QString("天"));
    QVERIFY(f.form->Timer2->isActive());
    QVERIFY(f.player.calls.isEmpty());
}

void TestStudy::readingWalksTheRow() {
    FormFixture f;
    f.makeClips({"天.avi", "地.avi", "人.avi", "和.avi", "美.avi"});
    f.form->browser().fillRowFromText("天地人和美");
    f.form->study().armReading();
    QCOMPARE(f.form->state.readStep, 0);
    QVERIFY(f.form->Timer2->isActive());
    const QString row = "天地人和美";
    for (int tick = 1; tick <= 8; ++tick) {
        f.form->Timer2Timer();
        QCOMPARE(f.form->state.readStep, tick);
        QCOMPARE(colours(f.form.get()).indexOf(kHighlight), tick - 1);
        QCOMPARE(f.form->Panel1->caption(), tick <= 5 ? QString(row.at(tick - 1)) : QString());
        if (tick <= 5)
            QCOMPARE(f.player.playing, QString(row.at(tick - 1)) + ".avi");
        else
            QCOMPARE(f.player.playing, QString("美.avi")); // a blank position cuts nothing short
    }
    QCOMPARE(f.player.calls.count("stop"), 0);
    f.form->Timer2Timer();
    QCOMPARE(f.form->state.readStep, 0);
    QVERIFY(!f.form->Timer2->isActive());
    QVERIFY(!colours(f.form.get()).contains(kHighlight));
    QCOMPARE(f.form->RzMemo1->toPlainText(), f.content().words.value("美"));
}

void TestStudy::readingStopsOnPress() {
    FormFixture f;
    f.form->browser().fillRowFromText("天地人和美");
    f.form->study().armReading();
    f.form->Timer2Timer();
    f.form->Timer2Timer();
    f.form->Timer2Timer();
    QTest::mousePress(f.form->button(5), Qt::LeftButton);
    QVERIFY(!f.form->Timer2->isActive());
    QCOMPARE(f.form->state.readStep, 3);
    QCOMPARE(colours(f.form.get()).indexOf(kHighlight), 4);
}

void TestStudy::readingGoesOnAfterBrokenClip() {
    FormFixture f;
    f.player.broken << "天.avi";
    f.form->browser().fillRowFromText("天地");
    f.form->RzMemo1->setPlainText("before");
    f.form->study().armReading();
    f.form->Timer2Timer();
    QCOMPARE(f.reporter.messages.size(), 1);
    QCOMPARE(f.form->RzMemo1->toPlainText(), QString("before"));
    QVERIFY(f.form->Timer2->isActive());
    f.form->Timer2Timer();
    QCOMPARE(f.form->state.readStep, 2);
    QCOMPARE(f.form->RzMemo1->toPlainText(), f.content().words.value("地"));
}

QTEST_MAIN(TestStudy)
#include "tst_study.moc"
