// Navigation, line selection and free-text entry, through the real widgets.
#include "FormFixture.h"
#include "TestInput.h"

#include "browser/SongBrowser.h"
#include "content/Text.h"
#include "controls/ClickLabel.h"
#include "controls/ShapeButton.h"
#include "pad/WritingPad.h"
#include "state/SettingsFile.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

namespace {
const QColor kResting(0, 150, 0), kHighlight(255, 0, 0);

// The settings file beside the program, holding another section too.
QString makeIni(FormFixture& f) {
    QDir(f.dir.path()).mkpath("data");
    const QString path = f.dir.path() + "/data/SysSet.ini";
    QFile ini(path);
    ini.open(QIODevice::WriteOnly);
    ini.write("[Other]\r\nListBoxIndex=1\r\n");
    return path;
}

int iniPosition(const QString& path) {
    QFile ini(path);
    ini.open(QIODevice::ReadOnly);
    const QByteArray text = ini.readAll();
    const qsizetype at = text.indexOf("[SysSet]\r\nListBoxIndex=");
    if (at < 0)
        return -999;
    return text.mid(at + 23).split('\r').first().toInt();
}

int start(FormFixture& f) {
    return f.form->state.windowStart.value_or(-1);
}

void setStart(FormFixture& f, int s) {
    f.form->state.windowStart = s;
    f.form->browser().fillLineWindow();
}

// The song line at index k as the row shows it: first eight characters.
QStringList rowOf(const QString& line) {
    QStringList out;
    for (int i = 1; i <= 8; ++i)
        out << Text::charAt(line, i);
    return out;
}

int firstLineWhere(const std::function<bool(const QString&)>& pred) {
    const TextList& song = FormFixture::content().song;
    for (int i = 0; i < song.count(); ++i)
        if (pred(song.line(i)))
            return i;
    return -1;
}
} // namespace

class TestBrowser : public QObject {
    Q_OBJECT
private slots:
    void previousFive_data();
    void previousFive();
    void previousFiveDoubleClickRunsTwice();
    void nextFiveWalksToTheEnd();
    void toLast_data();
    void toLast();
    void toLastRefusedWriteKeepsOldLines();
    void toFirst();
    void rightButtonOnlyForPreviousFive();
    void lessonJump_data();
    void lessonJump();
    void lessonListFocusAndKeys();
    void lineSelection_data();
    void lineSelection();
    void fillFromLine_data();
    void fillFromLine();
    void lineMouseDownOnlyRests();
    void brokenLineClipEndsTheClick();
    void refusedSaveEndsTheClick();
    void takeEntry_data();
    void takeEntry();
    void entryKeepsTraditionalButtons();
    void entryExit_data();
    void entryExit();
    void buttonsLeaveTheFocus_data();
    void buttonsLeaveTheFocus();
    void inputMethodCommit();
    void typicalRoad();
};

void TestBrowser::previousFive_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("12") << 12 << 7;
    QTest::newRow("9") << 9 << 0;
    QTest::newRow("7") << 7 << 0;
    QTest::newRow("5") << 5 << 0;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("448") << 448 << 443;
}

void TestBrowser::previousFive() {
    QFETCH(int, from);
    QFETCH(int, to);
    FormFixture f;
    const QString ini = makeIni(f);
    setStart(f, from);
    f.form->Edit1->setText("typed");
    QTest::mousePress(f.form->Label3, Qt::LeftButton);
    QCOMPARE(start(f), to);
    QCOMPARE(f.form->state.lineIndex, to);
    QCOMPARE(iniPosition(ini), to);
    QCOMPARE(f.lineCaptions().first(), f.content().song.line(to));
    QCOMPARE(f.form->Edit1->text(), f.form->state.restingText);
    QCOMPARE(f.storedPosition(), -999); // the labels never touch the stored position
}

void TestBrowser::previousFiveDoubleClickRunsTwice() {
    FormFixture f;
    setStart(f, 20);
    TestInput::doubleClick(f.form->Label3, Qt::LeftButton);
    QCOMPARE(start(f), 10);
    setStart(f, 12);
    TestInput::doubleClick(f.form->Label3, Qt::LeftButton);
    QCOMPARE(start(f), 0);
    // A double click on next-five runs it once.
    TestInput::doubleClick(f.form->Label5, Qt::LeftButton);
    QCOMPARE(start(f), 5);
}

void TestBrowser::nextFiveWalksToTheEnd() {
    FormFixture f;
    const QString ini = makeIni(f);
    for (int expected = 5; expected <= 445; expected += 5) {
        QTest::mouseClick(f.form->Label5, Qt::LeftButton);
        QCOMPARE(start(f), expected);
    }
    QTest::mouseClick(f.form->Label5, Qt::LeftButton);
    QCOMPARE(start(f), 445);
    QCOMPARE(iniPosition(ini), 445);
    const TextList& song = f.content().song;
    QCOMPARE(f.lineCaptions(), (QStringList{song.line(445), song.line(446), song.line(447),
                                            song.line(448), QString()}));
}

void TestBrowser::toLast_data() {
    QTest::addColumn<int>("from");
    QTest::newRow("start") << 0;
    QTest::newRow("middle") << 200;
    QTest::newRow("end") << 444;
}

void TestBrowser::toLast() {
    QFETCH(int, from);
    FormFixture f;
    const QString ini = makeIni(f);
    setStart(f, from);
    QTest::mouseClick(f.form->Label4, Qt::LeftButton);
    QCOMPARE(start(f), 444);
    QCOMPARE(iniPosition(ini), 444);
    QCOMPARE(f.lineCaptions().first(), QString("第八十四课"));
    QCOMPARE(f.lineCaptions().last(), QString("总复习"));
}

void TestBrowser::toLastRefusedWriteKeepsOldLines() {
    FormFixture f;
    makeIni(f);
    f.form->settingsFile().setWriterForTesting(
        [](const QString&, const QByteArray&) { return false; });
    setStart(f, 100);
    const QStringList before = f.lineCaptions();
    QTest::mouseClick(f.form->Label4, Qt::LeftButton);
    QCOMPARE(start(f), 444);
    QCOMPARE(f.lineCaptions(), before);
    QCOMPARE(f.reporter.messages.size(), 1);
    QVERIFY(f.reporter.messages.first().startsWith("Unable to write to "));
}

void TestBrowser::toFirst() {
    FormFixture f;
    const QString ini = makeIni(f);
    setStart(f, 100);
    const QString top = f.content().song.line(100);
    f.makeClips({top.left(1) + "0.avi"});
    f.form->button(22)->setCaption("旧");
    QTest::mouseClick(f.form->Label2, Qt::LeftButton);
    QCOMPARE(start(f), 0);
    QCOMPARE(iniPosition(ini), 0);
    QCOMPARE(f.rowCaptions(1), rowOf(top));
    QCOMPARE(f.form->button(14)->caption(), f.content().pinyinOf(top.left(1)));
    QCOMPARE(f.form->button(22)->caption(), QString("旧")); // traditional buttons stay
    QCOMPARE(f.player.calls, QStringList{"play " + top.left(1) + "0.avi"});
    QVERIFY(!f.form->Timer2->isActive());
    // From the start the row shows line 0.
    QTest::mouseClick(f.form->Label2, Qt::LeftButton);
    QCOMPARE(f.rowCaptions(1), rowOf(f.content().song.line(0)));
    QCOMPARE(start(f), 0);
}

void TestBrowser::rightButtonOnlyForPreviousFive() {
    FormFixture f;
    setStart(f, 100);
    for (ClickLabel* l : {f.form->Label2, f.form->Label4, f.form->Label5})
        QTest::mouseClick(l, Qt::RightButton);
    QCOMPARE(start(f), 100);
    QTest::mouseClick(f.form->Label3, Qt::RightButton);
    QCOMPARE(start(f), 95);
}

void TestBrowser::lessonJump_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("to");
    QTest::newRow("first") << 0 << 9;
    QTest::newRow("last") << 83 << 444;
}

void TestBrowser::lessonJump() {
    QFETCH(int, row);
    QFETCH(int, to);
    FormFixture f;
    const QString ini = makeIni(f);
    f.form->ListBox3->setCurrentRow(row);
    QCOMPARE(start(f), to);
    QCOMPARE(f.storedPosition(), to);
    QCOMPARE(iniPosition(ini), -999); // the jump saves to the stored position only
    QCOMPARE(f.lineCaptions().first(), f.form->ListBox3->item(row)->text());
    QCOMPARE(f.form->Edit1->text(), f.form->state.restingText);
}

void TestBrowser::lessonListFocusAndKeys() {
    FormFixture f;
    setStart(f, 100);
    // Taking the focus makes a row current but picks nothing.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(f.form->ListBox3, &in);
    QCOMPARE(start(f), 100);
    QCOMPARE(f.storedPosition(), -999);
    // An arrow key picks, and so does every mouse click, once.
    f.form->ListBox3->setCurrentRow(1);
    QCOMPARE(start(f), f.content().song.findLine(f.form->ListBox3->item(1)->text()));
    QTest::keyClick(f.form->ListBox3, Qt::Key_Down);
    QCOMPARE(start(f), f.content().song.findLine(f.form->ListBox3->item(2)->text()));
    setStart(f, 100);
    const QRect r = f.form->ListBox3->visualItemRect(f.form->ListBox3->item(2));
    QTest::mouseClick(f.form->ListBox3->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(start(f), f.content().song.findLine(f.form->ListBox3->item(2)->text()));
}

void TestBrowser::lineSelection_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("saved"); // -999: nothing saved
    QTest::addColumn<bool>("armed");
    QTest::addColumn<bool>("rests");
    QTest::newRow("top moves back") << 1 << 100 << 99 << 99 << true << true;
    QTest::newRow("top at the start") << 1 << 0 << 0 << -999 << false << true;
    QTest::newRow("second") << 2 << 100 << 100 << -999 << true << false;
    QTest::newRow("fourth") << 4 << 0 << 0 << -999 << true << false;
    QTest::newRow("bottom moves on") << 5 << 100 << 101 << 101 << true << true;
    QTest::newRow("bottom at the end") << 5 << 444 << 444 << -999 << false << true;
}

void TestBrowser::lineSelection() {
    QFETCH(int, button);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, saved);
    QFETCH(bool, armed);
    QFETCH(bool, rests);
    FormFixture f;
    setStart(f, from);
    f.form->Edit1->setText("typed");
    const QString line = f.content().song.line(from + button - 1);
    f.makeClips({line.left(1) + "0.avi"});
    QTest::mouseClick(f.form->button(button + 8), Qt::LeftButton);
    QCOMPARE(f.rowCaptions(1), rowOf(line));
    QCOMPARE(start(f), to);
    QCOMPARE(f.storedPosition(), saved);
    QCOMPARE(f.form->Timer2->isActive(), armed);
    QCOMPARE(f.form->state.readStep, armed ? 0 : 9);
    QCOMPARE(f.form->Edit1->text(), rests ? f.form->state.restingText : QString("typed"));
    QCOMPARE(f.player.calls, QStringList{"play " + line.left(1) + "0.avi"});
    if (to != from) // the selected line now stands on the second or fourth button
        QCOMPARE(f.lineCaptions().at(button == 1 ? 1 : 3), line);
}

void TestBrowser::fillFromLine_data() {
    QTest::addColumn<int>("index");
    const int five = firstLineWhere([](const QString& l) { return l.size() == 5; });
    const int alt =
        firstLineWhere([](const QString& l) { return l.size() == 8 && l.contains('('); });
    const int eight = 60;
    QTest::newRow("five characters") << five;
    QTest::newRow("alternates") << alt;
    QTest::newRow("lesson header") << 9;
    QTest::newRow("eight characters") << eight;
    QTest::newRow("review") << 71;
    QTest::newRow("author line with spaces") << 2;
}

void TestBrowser::fillFromLine() {
    QFETCH(int, index);
    FormFixture f;
    const ContentTables& c = f.content();
    const QString line = c.song.line(index);
    const QString trad = c.traditional.line(index);
    f.form->browser().fillRowFromLine(line);
    for (int i = 1; i <= 8; ++i) {
        const QString ch = Text::charAt(line, i);
        QCOMPARE(f.form->button(i)->caption(), ch);
        QCOMPARE(f.form->button(i + 13)->caption(), c.lineReading(index, i));
        const bool differs = !ch.isEmpty() && ch != Text::charAt(trad, i);
        QCOMPARE(f.form->button(i + 21)->isVisibleTo(f.form.get()), differs);
        if (ch == "(" || ch == ")" || ch.isEmpty())
            QVERIFY(f.form->button(i + 13)->caption().isEmpty());
    }
    if (index == 9) { // only 课 differs from its traditional form
        QCOMPARE(f.form->button(24)->caption(), QString("課"));
        QVERIFY(!f.form->button(22)->isVisibleTo(f.form.get()));
    }
}

void TestBrowser::lineMouseDownOnlyRests() {
    FormFixture f;
    f.form->browser().fillRowFromText("天地人");
    f.form->button(2)->setTextColor(kHighlight);
    const QStringList before = f.rowCaptions(1);
    QTest::mouseClick(f.form->button(10), Qt::RightButton);
    for (int i = 1; i <= 8; ++i)
        QCOMPARE(f.form->button(i)->textColor(), kResting);
    QCOMPARE(f.rowCaptions(1), before);
    QVERIFY(!f.form->Timer2->isActive());
    QVERIFY(f.player.calls.isEmpty());
}

void TestBrowser::brokenLineClipEndsTheClick() {
    FormFixture f;
    setStart(f, 100);
    const QString line = f.content().song.line(104);
    f.player.broken << line.left(1) + "0.avi";
    QTest::mouseClick(f.form->button(13), Qt::LeftButton);
    QCOMPARE(f.rowCaptions(1), rowOf(line));
    QCOMPARE(start(f), 100);
    QCOMPARE(f.storedPosition(), -999);
    QVERIFY(!f.form->Timer2->isActive());
    QCOMPARE(f.reporter.messages.size(), 1);
}

void TestBrowser::refusedSaveEndsTheClick() {
    FormFixture f;
    // A folder where the store's file belongs (start-up made the file).
    QVERIFY(QFile::remove(f.dir.path() + "/settings/Tavrel/Mub.conf"));
    QVERIFY(QDir(f.dir.path()).mkpath("settings/Tavrel/Mub.conf"));
    setStart(f, 100);
    QTest::mouseClick(f.form->button(9), Qt::LeftButton);
    QCOMPARE(start(f), 99);
    QCOMPARE(f.lineCaptions().first(), f.content().song.line(99)); // refilled before the save
    QCOMPARE(f.reporter.messages, QStringList{"Failed to set data for 'ListBoxIndex'"});
    QVERIFY(!f.form->Timer2->isActive());
}

void TestBrowser::takeEntry_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("pad");
    QTest::newRow("three") << "天地人"
                           << "天地人"
                           << "人";
    QTest::newRow("eight") << "一二三四五六七八"
                           << "一二三四五六七八"
                           << "八";
    QTest::newRow("twelve") << "一二三四五六七八九十百千"
                            << "五六七八九十百千"
                            << "千";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("latin and spaces") << " ab 1"
                                      << " ab 1"
                                      << "1";
    QTest::newRow("non-BMP") << QString::fromUtf8("一二三四五六七八𠀀")
                             << QString::fromUtf8("二三四五六七八𠀀") << QString::fromUtf8("𠀀");
}

void TestBrowser::takeEntry() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, pad);
    FormFixture f;
    f.form->Panel1->showCharacter("旧");
    f.form->Edit1->setText(typed);
    QTest::keyClick(f.form->Edit1, Qt::Key_Return);
    QCOMPARE(f.form->Edit1->text(), kept);
    QCOMPARE(f.form->Edit1->cursorPosition(), kept.size());
    const QStringList chars = Text::characters(kept);
    for (int i = 1; i <= 8; ++i) {
        const QString c = i <= chars.size() ? chars.at(i - 1) : QString();
        QCOMPARE(f.form->button(i)->caption(), c);
        QCOMPARE(f.form->button(i + 13)->caption(), f.content().pinyinOf(c));
    }
    QCOMPARE(f.form->Panel1->caption(), QString("旧")); // drawn, not stored
    QVERIFY(f.player.calls.isEmpty());
    QVERIFY(!f.form->Timer2->isActive());
    // The go button does the same.
    f.form->Edit1->setText(typed);
    QTest::mouseClick(f.form->Panel2, Qt::LeftButton);
    QCOMPARE(f.form->Edit1->text(), kept);
}

void TestBrowser::entryKeepsTraditionalButtons() {
    FormFixture f;
    f.form->browser().fillRowFromLine("第一课");
    QVERIFY(f.form->button(24)->isVisibleTo(f.form.get()));
    f.form->Edit1->setText(f.form->state.restingText);
    f.form->Panel2Click();
    QVERIFY(f.form->button(24)->isVisibleTo(f.form.get()));
    QCOMPARE(f.form->button(24)->caption(), QString("課"));
    QCOMPARE(f.rowCaptions(1), rowOf(Text::lastCharacters(f.form->state.restingText, 8)));
}

void TestBrowser::entryExit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rests");
    QTest::newRow("blank") << "" << true;
    QTest::newRow("spaces") << "   " << true;
    QTest::newRow("ideographic space") << QString::fromUtf16(u"\u3000") << false;
    QTest::newRow("text") << "天" << false;
}

void TestBrowser::entryExit() {
    QFETCH(QString, text);
    QFETCH(bool, rests);
    FormFixture f;
    f.form->Edit1->setText(text);
    // Switching to another window is not leaving the box.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(f.form->Edit1, &away);
    QCOMPARE(f.form->Edit1->text(), text);
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(f.form->Edit1, &leave);
    QCOMPARE(f.form->Edit1->text(), rests ? f.form->state.restingText : text);
}

void TestBrowser::buttonsLeaveTheFocus_data() {
    QTest::addColumn<int>("button");
    QTest::newRow("line") << 10;
    QTest::newRow("character") << 3;
    QTest::newRow("pinyin") << 16;
    QTest::newRow("traditional") << 24;
}

// Pressing the study page's buttons is not leaving the entry box, so blanks
// typed into it stay.
void TestBrowser::buttonsLeaveTheFocus() {
    QFETCH(int, button);
    FormFixture f;
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.form->button(button)->show();
    QTest::mouseClick(f.form->Edit1, Qt::LeftButton);
    QVERIFY(f.form->Edit1->hasFocus());
    f.form->Edit1->setText("   ");
    QTest::mouseClick(f.form->button(button), Qt::LeftButton);
    QVERIFY(f.form->Edit1->hasFocus());
    QCOMPARE(f.form->Edit1->text(), QString("   "));
}

void TestBrowser::inputMethodCommit() {
    FormFixture f;
    f.form->Edit1->clear();
    QInputMethodEvent compose("tian", {});
    QApplication::sendEvent(f.form->Edit1, &compose);
    QInputMethodEvent commit;
    commit.setCommitString("天地");
    QApplication::sendEvent(f.form->Edit1, &commit);
    QCOMPARE(f.form->Edit1->text(), QString("天地"));
    QTest::keyClick(f.form->Edit1, Qt::Key_Enter);
    QCOMPARE(f.form->button(2)->caption(), QString("地"));
}

void TestBrowser::typicalRoad() {
    FormFixture f;
    setStart(f, 100);
    const ContentTables& c = f.content();
    const QString second = c.song.line(101);
    QStringList clips{second.left(1) + "0.avi"};
    for (int i = 1; i <= 8; ++i)
        clips << Text::charAt(second, i) + ".avi";
    f.makeClips(clips);

    // 1. The second line button: row filled, line clip, reading armed.
    f.form->button(3)->setTextColor(kHighlight);
    QTest::mouseClick(f.form->button(10), Qt::LeftButton);
    QCOMPARE(f.form->button(3)->textColor(), kResting);
    QCOMPARE(f.rowCaptions(1), rowOf(second));
    QCOMPARE(f.player.playing, second.left(1) + "0.avi");
    QVERIFY(f.form->Timer2->isActive());
    // 2. Two ticks read positions 1 and 2.
    f.form->Timer2Timer();
    f.form->Timer2Timer();
    QCOMPARE(f.form->button(2)->textColor(), kHighlight);
    QCOMPARE(f.form->Panel1->caption(), Text::charAt(second, 2));
    // 3. Character button 3 stops the reading and is selected.
    QTest::mousePress(f.form->button(3), Qt::LeftButton);
    QVERIFY(!f.form->Timer2->isActive());
    QCOMPARE(f.form->button(3)->textColor(), kHighlight);
    QCOMPARE(f.form->Panel1->caption(), Text::charAt(second, 3));
    QVERIFY(f.player.playing.startsWith(Text::charAt(second, 3)));
    QCOMPARE(f.form->RzMemo1->toPlainText(), c.words.value(Text::charAt(second, 3)));
    // 4. Writing over it.
    QTest::mousePress(f.form->Panel1->canvas(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(f.form->Panel1->canvas(), QPoint(200, 150));
    QTest::mouseRelease(f.form->Panel1->canvas(), Qt::LeftButton, {}, QPoint(200, 150));
    QCOMPARE(f.form->Panel1->image().pixelColor(150, 125), QColor(255, 0, 0));
    // 5. The bottom line button moves the window on and saves it.
    QTest::mouseClick(f.form->button(13), Qt::LeftButton);
    QCOMPARE(start(f), 101);
    QCOMPARE(f.storedPosition(), 101);
    QCOMPARE(f.rowCaptions(1), rowOf(c.song.line(104)));
    // The next run opens there.
    FormFixture next(f.storedPosition());
    QCOMPARE(next.form->state.windowStart.value_or(-1), 101);
}

QTEST_MAIN(TestBrowser)
#include "tst_browser.moc"
