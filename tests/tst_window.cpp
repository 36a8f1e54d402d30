// The main window's layout and start-up.
#include "FormFixture.h"
#include "TestInput.h"

#include "controls/ClickLabel.h"
#include "controls/Pictures.h"
#include "controls/ShapeButton.h"
#include "pad/WritingPad.h"
#include "shell/MessageBoxReporter.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {} // namespace

class TestWindow : public QObject {
    Q_OBJECT
private slots:
    void pages();
    void layout_data();
    void layout();
    void characterRowAtStart();
    void startup_data();
    void startup();
    void screenHeight_data();
    void screenHeight();
    void picturesAsDrawn();
    void buttonFacesShared();
    void shapeButtonEvents();
    void commandLabelEvents();
    void errorBoxesNotStacked();
};

void TestWindow::pages() {
    FormFixture f;
    QTabWidget* tabs = f.form->PageControl1;
    const QStringList captions = {"识字写字", "随字识词", "注释",     "佳句出处",
                                  "回文诗",   "绕口令",   "趣味汉字", "本书字表",
                                  "历史故事", "成语故事", "售书培训", "学习记录"};
    QCOMPARE(tabs->count(), 12);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(tabs->tabText(i), captions[i]);
        QCOMPARE(tabs->widget(i)->objectName(), QString("TabSheet%1").arg(i + 1));
    }
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(f.form->objectName(), QString("Form1"));
    QCOMPARE(f.form->Timer2->interval(), 900);
    QVERIFY(!f.form->Timer2->isActive());
    QVERIFY(!f.form->windowTitle().isEmpty());
    QCOMPARE(f.form->width(), 1023);
    QCOMPARE(f.form->palette().color(QPalette::Window), QColor(192, 220, 192));
}

void TestWindow::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("visible");
    const QString kai = "楷体_GB2312", song = "宋体";
    const QColor blue(0, 0, 255), green(0, 128, 0), red(255, 0, 0), navy(0, 0, 128);
    auto row = [&](const char* n, QRect r, QString fam, int px, bool b, QColor c, QString cap,
                   bool vis = true) {
        QTest::newRow(n) << QString(n) << r << fam << px << b << c << cap << vis;
    };
    row("Image2", {136, 0, 801, 621}, {}, 0, false, {}, {});
    row("Image3", {339, 90, 515, 70}, {}, 0, false, {}, {});
    row("Label6", {144, 0, 176, 21}, kai, 21, true, red, {});
    row("Label7", {412, 10, 245, 48}, kai, 48, true, navy, {});
    row("Label10", {410, 9, 245, 48}, kai, 48, true, red, {});
    row("ListBox3", {0, 0, 134, 600}, kai, 19, true, {}, {});
    row("Label2", {160, 112, 80, 19}, kai, 19, true, blue, "移到最前");
    row("Label3", {267, 112, 60, 19}, kai, 19, true, blue, "前五句");
    row("Label4", {158, 556, 80, 19}, kai, 19, true, blue, "移到最后");
    row("Label5", {259, 556, 60, 19}, kai, 19, true, blue, "后五句");
    row("Label8", {136, 136, 33, 33}, song, 32, true, red, "↑");
    row("Label9", {136, 514, 33, 33}, song, 32, true, red, "↓");
    row("RzShapeButton9", {160, 142, 169, 39}, kai, 19, true, blue, "?");
    row("RzShapeButton10", {161, 235, 169, 39}, kai, 19, true, blue, "?");
    row("RzShapeButton11", {160, 328, 169, 39}, kai, 19, true, blue, "?");
    row("RzShapeButton12", {158, 421, 169, 39}, kai, 19, true, blue, "?");
    row("RzShapeButton13", {160, 513, 169, 39}, kai, 19, true, blue, "?");
    const int xs[8] = {343, 407, 470, 535, 597, 661, 725, 789};
    const int ws[8] = {59, 59, 58, 59, 59, 60, 59, 59};
    for (int i = 0; i < 8; ++i) {
        const QByteArray p = QString("RzShapeButton%1").arg(i + 14).toLatin1();
        const QByteArray c = QString("RzShapeButton%1").arg(i + 1).toLatin1();
        const QByteArray t = QString("RzShapeButton%1").arg(i + 22).toLatin1();
        QTest::newRow(p) << QString(p) << QRect(xs[i], 71, ws[i], 25) << song << 21 << false
                         << green << QString() << true;
        QTest::newRow(c) << QString(c) << QRect(xs[i], 96, ws[i], 57) << song << 48 << false
                         << green << QString("?") << true;
        QTest::newRow(t) << QString(t) << QRect(xs[i], 152, ws[i], 57) << song << 48 << false
                         << green << QString("?") << false;
    }
    row("Panel1", {346, 212, 393, 369}, {}, 0, false, {}, {});
    row("Image1", {0, 0, 393, 368}, {}, 0, false, {}, {});
    row("Animate1", {744, 213, 153, 145}, {}, 0, false, {}, {});
    row("RzMemo1", {744, 363, 153, 231}, song, 21, false, blue, {});
    row("Edit1", {346, 584, 359, 30}, song, 14, false, {}, {});
    row("Panel2", {705, 583, 33, 31}, kai, 19, true, {}, ">>>");
}

void TestWindow::picturesAsDrawn() {
    // The compiled-in pixels of every picture are those of the drawn file;
    // a name that is no picture gives none.
    const QDir drawn(MUB_IMAGES);
    const QStringList names = drawn.entryList(QDir::Files);
    QVERIFY(names.contains("background.jpg"));
    for (const QString& name : names) {
        const QImage image = Pictures::image(name);
        QVERIFY2(!image.isNull(), qPrintable(name));
        QImage file(drawn.filePath(name));
        file = file.convertToFormat(file.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32);
        QVERIFY2(image == file, qPrintable(name));
    }
    QVERIFY(Pictures::image("none.png").isNull());
    FormFixture f;
    QCOMPARE(f.form->Image2->pixmap().toImage(), Pictures::image("background.jpg"));
}

void TestWindow::buttonFacesShared() {
    // A column's three buttons draw one face; the five line buttons another.
    FormFixture f;
    for (int i = 1; i <= 8; ++i) {
        const QPixmap& face = f.form->button(i)->face();
        QVERIFY(!face.isNull());
        QVERIFY(face.hasAlpha());
        QCOMPARE(f.form->button(i + 13)->face().cacheKey(), face.cacheKey());
        QCOMPARE(f.form->button(i + 21)->face().cacheKey(), face.cacheKey());
    }
    for (int n = 10; n <= 13; ++n)
        QCOMPARE(f.form->button(n)->face().cacheKey(), f.form->button(9)->face().cacheKey());
    QVERIFY(f.form->button(9)->face().cacheKey() != f.form->button(1)->face().cacheKey());
}

void TestWindow::layout() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    QFETCH(QString, caption);
    QFETCH(bool, visible);
    FormFixture f;
    auto* w = f.form->findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->isVisibleTo(f.form.get()), visible);
    if (!family.isEmpty()) {
        QCOMPARE(w->font().family(), family);
        QCOMPARE(w->font().pixelSize(), pixels);
        QCOMPARE(w->font().bold(), bold);
    }
    if (auto* b = qobject_cast<ShapeButton*>(w)) {
        QCOMPARE(b->textColor(), colour);
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        if (caption != "?")
            QCOMPARE(b->caption(), caption);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (colour.isValid())
            QCOMPARE(l->palette().color(QPalette::WindowText), colour);
        if (!caption.isEmpty())
            QCOMPARE(l->text(), caption);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        QCOMPARE(m->palette().color(QPalette::Text), colour);
        QVERIFY(m->toPlainText().isEmpty());
    }
}

void TestWindow::characterRowAtStart() {
    FormFixture f;
    const QString title = f.content().song.line(0);
    QCOMPARE(title.size(), 7);
    for (int i = 1; i <= 8; ++i) {
        QCOMPARE(f.form->button(i)->caption(), i <= 7 ? QString(title.at(i - 1)) : QString());
        QCOMPARE(f.form->button(i + 21)->caption(), f.form->button(i)->caption());
        QVERIFY(f.form->button(i + 13)->caption().isEmpty());
    }
    QCOMPARE(f.form->Edit1->text(), f.form->state.restingText);
    QVERIFY(!f.form->state.restingText.isEmpty());
    // The title labels show the title; the red face lies over the navy shadow.
    QVERIFY(!f.form->Label10->text().isEmpty());
    QCOMPARE(f.form->Label7->text(), f.form->Label10->text());
    const QObjectList kids = f.form->studyContent->children();
    QVERIFY(kids.indexOf(f.form->Label10) > kids.indexOf(f.form->Label7));
    QVERIFY(kids.indexOf(f.form->Image3) > kids.indexOf(f.form->Image2));
    QVERIFY(!f.form->Image2->pixmap().isNull());
    QCOMPARE(f.form->Image2->pixmap().size(), QSize(800, 600));
    QCOMPARE(f.form->Image3->pixmap().size(), QSize(700, 278));
}

void TestWindow::startup_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("lineIndex");
    QTest::newRow("first run") << QVariant() << 0 << 0;
    QTest::newRow("444") << QVariant(444) << 444 << 444;
    QTest::newRow("446") << QVariant(446) << 446 << 446;
    QTest::newRow("449") << QVariant(449) << 0 << 449;
    QTest::newRow("10000") << QVariant(10000) << 0 << 10000;
    QTest::newRow("-1") << QVariant(-1) << 0 << -1;
    QTest::newRow("not a number") << QVariant("abc") << 0 << 0;
}

void TestWindow::startup() {
    QFETCH(QVariant, stored);
    QFETCH(int, start);
    QFETCH(int, lineIndex);
    FormFixture f(stored);
    const RunState& s = f.form->state;
    QCOMPARE(s.windowStart.value_or(-99), start);
    QCOMPARE(s.lineIndex, lineIndex);
    QCOMPARE(s.readStep, 9);
    QVERIFY(!s.penDown);
    QVERIFY(!f.form->Timer2->isActive());
    const TextList& song = f.content().song;
    for (int k = 0; k < 5; ++k) {
        const QString expected = start + k < song.count() ? song.line(start + k) : QString();
        QCOMPARE(f.lineCaptions().at(k), expected);
    }
    QVERIFY(f.reporter.messages.isEmpty());
}

void TestWindow::screenHeight_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("height");
    QTest::newRow("600") << 600 << 580;
    QTest::newRow("601") << 601 << 700;
}

void TestWindow::screenHeight() {
    QFETCH(int, screen);
    QFETCH(int, height);
    FormFixture f({}, screen);
    QCOMPARE(f.form->height(), height);
    QCOMPARE(f.form->width(), 1023);
    // The area opens scrolled down by 101, as far as its content lets it,
    // which on a small screen takes the title out of view.
    const QScrollBar* bar = f.form->ScrollBox1->verticalScrollBar();
    QTRY_COMPARE(bar->value(), qMin(101, bar->maximum()));
    if (screen <= 600)
        QVERIFY(bar->value() > 57);
}

void TestWindow::shapeButtonEvents() {
    ShapeButton b;
    b.resize(60, 60);
    int clicks = 0, downs = 0, moves = 0;
    QList<Qt::MouseButton> buttons;
    connect(&b, &ShapeButton::clicked, [&] { ++clicks; });
    connect(&b, &ShapeButton::mouseDown, [&](Qt::MouseButton m) {
        ++downs;
        buttons << m;
    });
    connect(&b, &ShapeButton::mouseMoved, [&] { ++moves; });
    b.show();
    QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    QTest::mouseClick(&b, Qt::RightButton);
    QCOMPARE(clicks, 1);
    QCOMPARE(buttons, (QList<Qt::MouseButton>{Qt::LeftButton, Qt::RightButton}));
    // Pressed while held: drawn down; released outside: no click.
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(b.isDown());
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(100, 100));
    QVERIFY(!b.isDown());
    QCOMPARE(clicks, 1);
    // A double click: two mouse-downs, one click.
    downs = 0;
    TestInput::doubleClick(&b, Qt::LeftButton);
    QCOMPARE(downs, 2);
    QCOMPARE(clicks, 2);
    QTest::mouseMove(&b, QPoint(10, 10));
    QVERIFY(moves > 0);
    QCOMPARE(b.focusPolicy(), Qt::NoFocus);
}

void TestWindow::commandLabelEvents() {
    ClickLabel l("前五句");
    l.resize(60, 19);
    int clicks = 0, downs = 0;
    connect(&l, &ClickLabel::clicked, [&] { ++clicks; });
    connect(&l, &ClickLabel::mouseDown, [&] { ++downs; });
    l.show();
    TestInput::doubleClick(&l, Qt::LeftButton);
    QCOMPARE(downs, 2);
    QCOMPARE(clicks, 1);
    QTest::mouseClick(&l, Qt::RightButton);
    QCOMPARE(downs, 3);
    QCOMPARE(clicks, 1);
}

QTEST_MAIN(TestWindow)
// A broken clip met at every reading tick reports the same error each time:
// one box for it while that box is open, and the handler still returns at once.
void TestWindow::errorBoxesNotStacked() {
    QWidget window;
    window.show();
    MessageBoxReporter reporter(&window);
    auto open = [&window](const QString& text) {
        int n = 0;
        for (QMessageBox* b : window.findChildren<QMessageBox*>())
            n += b->isVisible() && b->text() == text;
        return n;
    };
    reporter.error("Invalid data found when processing input");
    reporter.error("Invalid data found when processing input");
    reporter.error("Unable to write to x");
    QCOMPARE(open("Invalid data found when processing input"), 1);
    QCOMPARE(open("Unable to write to x"), 1);

    QMessageBox* box = nullptr;
    for (QMessageBox* b : window.findChildren<QMessageBox*>())
        if (b->text().startsWith("Invalid"))
            box = b;
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->windowTitle(), QString("Error"));
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QTRY_COMPARE(open("Invalid data found when processing input"), 0);
    // Once it is closed, the same error opens a box again.
    reporter.error("Invalid data found when processing input");
    QCOMPARE(open("Invalid data found when processing input"), 1);
    QCOMPARE(open("Unable to write to x"), 1);
}

#include "tst_window.moc"
