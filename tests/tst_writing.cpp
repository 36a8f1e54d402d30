// The writing check: the stroke data file, the grader, and the pad's trace and
// memory modes driven with the mouse.
#include "FormFixture.h"
#include "TestInput.h"

#include "browser/SongBrowser.h"
#include "controls/ClickLabel.h"
#include "controls/ShapeButton.h"
#include "pad/PadModeSwitch.h"
#include "pad/WritingPad.h"
#include "writing/StrokeFile.h"
#include "writing/StrokeGrader.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QtTest>

namespace {

const QString kFixture = QStringLiteral(MUB_TEST_DATA "/hanzi-writer-data");
const QStringList kCharacters{"一", "乙", "十", "口", "国", "我", "永", "藏", "长"};
const QColor kGlyph(0, 0, 235), kInk(255, 0, 0);

class RecordingSink : public ProgressSink {
public:
    void recordWriting(const WritingResult& r) override { written << r; }
    void recordSeen(const QString&, Seen, int) override {}
    QList<WritingResult> written;
};

int count(const QImage& img, const QColor& c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

bool buildFixtureFile(const QString& path) {
    QString error;
    return StrokeFile::build(kFixture, kCharacters, path, &error);
}

// How a test writes a stroke from a median.
struct Writing {
    bool reverse = false;
    QPointF shift;
    double share = 1;      // the first share of it only
    bool straight = false; // start to end in one straight line
};

QPolygonF written(const QPolygonF& median, const Writing& w) {
    double total = 0;
    for (qsizetype i = 1; i < median.size(); ++i)
        total += QLineF(median[i - 1], median[i]).length();
    QPolygonF out{median.first()};
    double left = total * w.share;
    for (qsizetype i = 1; i < median.size() && left > 0; ++i) {
        const QLineF seg(median[i - 1], median[i]);
        out << (seg.length() <= left ? median[i] : seg.pointAt(left / seg.length()));
        left -= seg.length();
    }
    if (w.straight)
        out = QPolygonF{out.first(), out.last()};
    if (w.reverse)
        std::reverse(out.begin(), out.end());
    out.translate(w.shift);
    return out;
}

// A stroke with the real mouse, point by point, in canvas pixels.
void drawStroke(PadCanvas* canvas, const QPolygonF& points) {
    QTest::mousePress(canvas, Qt::LeftButton, {}, points.first().toPoint());
    for (const QPointF& p : points)
        QTest::mouseMove(canvas, p.toPoint());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, points.last().toPoint());
}

} // namespace

Q_DECLARE_METATYPE(Writing)
Q_DECLARE_METATYPE(Grading::Reason)
Q_DECLARE_METATYPE(Leniency)
Q_DECLARE_METATYPE(PadMode)

class TestWriting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileReadsBackTheData();
    void damagedFile_data();
    void damagedFile();
    void grade_data();
    void grade();
    void commandLineGrader();
    void writeWholeCharacter_data();
    void writeWholeCharacter();
    void checkUnavailable_data();
    void checkUnavailable();
    void modeKeptAcrossRuns();

private:
    QTemporaryDir m_dir;
    QString m_file;
};

void TestWriting::initTestCase() {
    m_file = m_dir.filePath("strokes.dat");
    QVERIFY(buildFixtureFile(m_file));
}

void TestWriting::fileReadsBackTheData() {
    StrokeFile file;
    QVERIFY2(file.open(m_file), qPrintable(file.error()));
    QCOMPARE(file.count(), kCharacters.size());
    for (const QString& ch : kCharacters) {
        const StrokeData json = StrokeData::load(kFixture, ch);
        const StrokeData bin = file.load(ch);
        QCOMPARE(bin.medians(), json.medians());
        QCOMPARE(bin.strokeCount(), json.strokeCount());
        for (int i = 0; i < json.strokeCount(); ++i)
            QVERIFY(bin.strokes()[i] == json.strokes()[i]);
    }
    QString why;
    QVERIFY(file.load("天", &why).isEmpty());
    QCOMPARE(why, QString("no stroke data"));
}

void TestWriting::damagedFile_data() {
    QTest::addColumn<int>("cut");  // bytes kept; -1 keeps all
    QTest::addColumn<int>("flip"); // byte turned over; -1 none, -2 the last one
    QTest::addColumn<bool>("opens");
    QTest::newRow("missing") << 0 << -1 << false;
    QTest::newRow("header only") << 16 << -1 << false;
    QTest::newRow("cut short") << 200 << -1 << false;
    QTest::newRow("other file") << -1 << 0 << false;
    QTest::newRow("index damaged") << -1 << 20 << false;
    QTest::newRow("one record damaged") << -1 << -2 << true;
}

void TestWriting::damagedFile() {
    QFETCH(int, cut);
    QFETCH(int, flip);
    QFETCH(bool, opens);
    QFile in(m_file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    if (cut >= 0)
        bytes.truncate(cut);
    if (flip != -1)
        bytes[flip == -2 ? bytes.size() - 1 : flip] =
            char(~bytes[flip == -2 ? bytes.size() - 1 : flip]);
    const QString path = m_dir.filePath("damaged.dat");
    QFile::remove(path);
    if (cut != 0) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    StrokeFile file;
    QCOMPARE(file.open(path), opens);
    if (!opens) {
        QCOMPARE(file.error(), cut == 0 ? QString("missing") : QString("damaged"));
        QVERIFY(file.load("一").isEmpty());
        return;
    }
    // The damage stays with its character: the last record is 长's.
    QString why;
    QVERIFY(file.load("长", &why).isEmpty());
    QCOMPARE(why, QString("damaged stroke data"));
    QCOMPARE(file.load("一").strokeCount(), 1);
}

void TestWriting::grade_data() {
    QTest::addColumn<QString>("ch");
    QTest::addColumn<int>("due");
    QTest::addColumn<int>("from"); // the stroke whose median is written
    QTest::addColumn<Writing>("how");
    QTest::addColumn<Leniency>("leniency");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<Grading::Reason>("reason");
    using R = Grading::Reason;
    const auto mid = Leniency::Medium;
    QTest::newRow("一 as written") << "一" << 0 << 0 << Writing{} << mid << true << R::None;
    QTest::newRow("一 backwards") << "一" << 0 << 0 << Writing{true} << mid << false
                                  << R::Direction;
    QTest::newRow("一 a third of it")
        << "一" << 0 << 0 << Writing{false, {}, 0.3} << mid << false << R::Length;
    QTest::newRow("一 far below") << "一" << 0 << 0 << Writing{false, {0, 350}} << mid << false
                                  << R::Position;
    QTest::newRow("十 down stroke first")
        << "十" << 0 << 1 << Writing{} << mid << false << R::Order;
    QTest::newRow("十 down stroke upwards")
        << "十" << 1 << 1 << Writing{true} << mid << false << R::Direction;
    QTest::newRow("口 turning stroke") << "口" << 1 << 1 << Writing{} << mid << true << R::None;
    QTest::newRow("口 turning stroke cut straight")
        << "口" << 1 << 1 << Writing{false, {}, 1, true} << mid << false << R::Position;
    QTest::newRow("口 turning stroke without its turn")
        << "口" << 1 << 1 << Writing{false, {}, 0.55} << mid << false << R::Position;
    QTest::newRow("我 rising stroke downhill")
        << "我" << 3 << 3 << Writing{true} << mid << false << R::Direction;
    QTest::newRow("我 dot") << "我" << 6 << 6 << Writing{} << mid << true << R::None;
    QTest::newRow("我 hook a little to the right")
        << "我" << 4 << 4 << Writing{false, {50, 10}} << mid << true << R::None;
    QTest::newRow("国 second inner stroke for the first")
        << "国" << 2 << 3 << Writing{} << mid << false << R::Order;
    QTest::newRow("国 closing stroke for the dot")
        << "国" << 6 << 7 << Writing{} << mid << false << R::Order;
    // Leniency: the same stroke off to one side.
    QTest::newRow("国 80 off, 中")
        << "国" << 3 << 3 << Writing{false, {80, 0}} << mid << true << R::None;
    QTest::newRow("国 80 off, 严")
        << "国" << 3 << 3 << Writing{false, {80, 0}} << Leniency::Strict << false << R::Position;
    QTest::newRow("国 110 off, 中")
        << "国" << 3 << 3 << Writing{false, {110, 0}} << mid << false << R::Position;
    QTest::newRow("国 110 off, 宽")
        << "国" << 3 << 3 << Writing{false, {110, 0}} << Leniency::Loose << true << R::None;
}

void TestWriting::grade() {
    QFETCH(QString, ch);
    QFETCH(int, due);
    QFETCH(int, from);
    QFETCH(Writing, how);
    QFETCH(Leniency, leniency);
    QFETCH(bool, accepted);
    QFETCH(Grading::Reason, reason);
    StrokeFile file;
    QVERIFY(file.open(m_file));
    const StrokeData data = file.load(ch);
    const Grading::Character model(data);
    // The strokes before the due one were written as they stand.
    Grading::PlacementFit fit;
    for (int i = 0; i < due; ++i)
        fit.add(model.stroke(i), model.stroke(i));
    const Grading::Grade g =
        Grading::grade(model, due, written(data.medians()[from], how), fit.placement(), leniency);
    QCOMPARE(g.accepted, accepted);
    QCOMPARE(g.reason, reason);
    if (reason == Grading::Reason::Order)
        QCOMPARE(g.laterStroke, from);
}

void TestWriting::commandLineGrader() {
    // Points in the data file's own coordinates, y upwards; strokes from 0.
    const QByteArray input =
        R"({"char": "十", "stroke": 0, "points": [[109, 442], [520, 460], [932, 476]]}
{"char": "十", "stroke": 0, "points": [[932, 476], [520, 460], [109, 442]]}
{"char": "十", "stroke": 0, "points": [[456, 811], [480, 400], [507, -33]]}
{"char": "十", "stroke": 1, "points": [[456, 811], [480, 400], [507, -33]], "before": [[[109, 442], [932, 476]]]}
{"char": "十", "stroke": 2, "points": [[1, 1], [2, 2]]}
not json
)";
    QProcess p;
    p.start(QStringLiteral(GRADE_STROKES), {"--data", m_file, "--leniency", "strict"});
    QVERIFY(p.waitForStarted());
    p.write(input);
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 0);
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QString("accept"));
    QCOMPARE(lines[1], QString("reject direction"));
    QCOMPARE(lines[2], QString("reject order 1"));
    QCOMPARE(lines[3], QString("accept"));
    QVERIFY(lines[4].startsWith("error "));
    QVERIFY(lines[5].startsWith("error "));
}

void TestWriting::writeWholeCharacter_data() {
    QTest::addColumn<PadMode>("mode");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QPointF>("shift"); // where the learner writes, in pixels
    QTest::addColumn<double>("scale");
    QTest::newRow("trace 十") << PadMode::Trace << "十口" << QPointF() << 1.0;
    QTest::newRow("memory 口, smaller and off centre")
        << PadMode::Memory << "口十" << QPointF(25, 18) << 0.85;
}

void TestWriting::writeWholeCharacter() {
    QFETCH(PadMode, mode);
    QFETCH(QString, row);
    QFETCH(QPointF, shift);
    QFETCH(double, scale);
    FormFixture f;
    QVERIFY(buildFixtureFile(f.dir.filePath("strokes.dat")));
    RecordingSink sink;
    f.form->setProgressSink(&sink);
    f.form->setPadMode(mode);
    f.form->browser().fillRowFromText(row);
    f.form->state.rowLine = 57;
    QTest::mousePress(f.form->button(1), Qt::LeftButton);
    QTest::mouseRelease(f.form->button(1), Qt::LeftButton);

    WritingPad* pad = f.form->Panel1;
    PadCanvas* canvas = pad->canvas();
    const WritingCheck& check = pad->check();
    QCOMPARE(check.character(), row.left(1));
    QVERIFY(pad->note().isEmpty());
    // Trace shows the outline, memory the grid only.
    QCOMPARE(count(pad->image(), QColor(212, 212, 218)) > 1000, mode == PadMode::Trace);

    // The learner's hand: scaled about the grid's middle and shifted.
    const QTransform toCanvas = pad->dataToCanvas();
    const QPointF middle = toCanvas.map(QPointF(512, 512));
    auto hand = [&](const QPolygonF& median) {
        QPolygonF out = toCanvas.map(median);
        for (QPointF& p : out)
            p = middle + (p - middle) * scale + shift;
        return out;
    };
    const QList<QPolygonF>& medians = check.data().medians();

    // A click is no stroke.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(200, 200));
    QCOMPARE(check.misses(0), 0);

    // Backwards three times: the third miss brings up the hint.
    for (int i = 0; i < 3; ++i) {
        QPolygonF back = hand(medians[0]);
        std::reverse(back.begin(), back.end());
        drawStroke(canvas, back);
        QCOMPARE(pad->message(), QString("方向反了"));
        QCOMPARE(check.hintShown(0), i == 2);
    }
    QCOMPARE(count(pad->image(), kInk), 0); // rejected ink leaves the bitmap and fades
    QCOMPARE(check.nextStroke(), 0);

    // Passing over the row keeps the character being written.
    drawStroke(canvas, hand(medians[0]));
    QCOMPARE(check.nextStroke(), 1);
    TestInput::hoverOver(f.form->button(2));
    QCOMPARE(check.character(), row.left(1));
    QCOMPARE(check.nextStroke(), 1);

    for (int i = 1; i < medians.size(); ++i)
        drawStroke(canvas, hand(medians[i]));
    QVERIFY(check.isFinished());
    QTRY_VERIFY(!pad->isAnimating());
    QCOMPARE(count(pad->image(), kInk), 0);
    // The filled strokes lie where the learner wrote them in memory mode.
    const QRectF filled = toCanvas.map(check.data().strokes().first()).boundingRect();
    const QPointF at = mode == PadMode::Trace ? filled.center()
                                              : middle + (filled.center() - middle) * scale + shift;
    QVERIFY(count(pad->image(), kGlyph) > 1000);
    QCOMPARE(pad->image().pixelColor(at.toPoint()), kGlyph);

    QCOMPARE(sink.written.size(), 1);
    const WritingResult& r = sink.written.first();
    QCOMPARE(r.character, row.left(1));
    QCOMPARE(r.mode, mode);
    QCOMPARE(r.strokes, int(medians.size()));
    QCOMPARE(r.strokesMissed, 1);
    QCOMPARE(r.hints, 1);
    QCOMPARE(r.songLine, 57);
    const int n = int(medians.size());
    QVERIFY(f.form->RzMemo1->toPlainText().startsWith(
        QString("%1 写完了\n一次写对 %2/%3\n提示 1 次\n").arg(row.left(1)).arg(n - 1).arg(n)));
    QVERIFY(f.reporter.messages.isEmpty());
}

void TestWriting::checkUnavailable_data() {
    QTest::addColumn<QByteArray>("file"); // "fixture" for the real one; empty for none
    QTest::addColumn<QString>("ch");
    QTest::addColumn<QString>("note");
    QTest::newRow("no data file") << QByteArray() << "十"
                                  << "找不到笔画数据，不能检查笔画";
    QTest::newRow("damaged data file") << QByteArray("MUBSTRK1 this is not stroke data") << "十"
                                       << "笔画数据已损坏，不能检查笔画";
    QTest::newRow("character without data") << QByteArray("fixture") << "天"
                                            << "没有“天”的笔画数据，不能检查笔画";
}

void TestWriting::checkUnavailable() {
    QFETCH(QByteArray, file);
    QFETCH(QString, ch);
    QFETCH(QString, note);
    FormFixture f;
    const QString path = f.dir.filePath("strokes.dat");
    if (file == "fixture") {
        QVERIFY(buildFixtureFile(path));
    } else if (!file.isEmpty()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    f.form->setPadMode(PadMode::Trace);
    f.form->browser().fillRowFromText(ch);
    QTest::mousePress(f.form->button(1), Qt::LeftButton);
    QTest::mouseRelease(f.form->button(1), Qt::LeftButton);
    WritingPad* pad = f.form->Panel1;
    QCOMPARE(pad->note(), note);
    QVERIFY(!pad->check().hasData());
    // The typeface's character stands in for the outline, and strokes stay as
    // on the free pad.
    QVERIFY(count(pad->image(), QColor(212, 212, 218)) > 1000);
    drawStroke(pad->canvas(), {{100, 100}, {200, 150}, {250, 250}});
    QVERIFY(count(pad->image(), kInk) > 100);
    QVERIFY(pad->message().isEmpty());
    QVERIFY(f.reporter.messages.isEmpty());
}

void TestWriting::modeKeptAcrossRuns() {
    FormFixture f;
    QCOMPARE(f.form->Panel1->mode(), PadMode::Free);
    QCOMPARE(f.form->Panel1->leniency(), Leniency::Medium);
    QTest::mouseClick(f.form->modeSwitch->modeLabel(PadMode::Memory), Qt::LeftButton);
    QTest::mouseClick(f.form->modeSwitch->leniencyLabel(Leniency::Strict), Qt::LeftButton);
    QCOMPARE(f.form->Panel1->mode(), PadMode::Memory);

    f.form = std::make_unique<TForm1>(f.content(), &f.reporter, &f.player);
    f.form->show();
    QCOMPARE(f.form->Panel1->mode(), PadMode::Memory);
    QCOMPARE(f.form->Panel1->leniency(), Leniency::Strict);
    QCOMPARE(f.form->modeSwitch->modeLabel(PadMode::Memory)->frameShape(), QFrame::Box);
    QCOMPARE(f.form->modeSwitch->modeLabel(PadMode::Free)->frameShape(), QFrame::NoFrame);

    // The keyboard: Ctrl+1 to Ctrl+3 pick the mode.
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    QTest::keyClick(f.form.get(), Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(f.form->Panel1->mode(), PadMode::Trace);
    f.form = std::make_unique<TForm1>(f.content(), &f.reporter, &f.player);
    QCOMPARE(f.form->Panel1->mode(), PadMode::Trace);
    QVERIFY(f.reporter.messages.isEmpty());
}

QTEST_MAIN(TestWriting)
#include "tst_writing.moc"
