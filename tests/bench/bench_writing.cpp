// The writing check measured with synthetic learners on every character of
// lessons 7 to 84: correct strokes accepted; the same strokes backwards, the
// next stroke written where the due one belongs, and random scribbles
// rejected; the time to grade a stroke; the stroke data file's size and the
// time to load one character.
//
// usage: bench_writing <content folder> <stroke data file> [--dump FILE]
// --dump writes every generated stroke as JSON Lines for grade_strokes.
#include "SyntheticLearner.h"
#include "content/ContentTables.h"
#include "controls/Fonts.h"
#include "controls/ShapeButton.h"
#include "pad/WritingPad.h"
#include "shell/MainWindow.h"
#include "state/AppPaths.h"
#include "state/Reporter.h"
#include "writing/StrokeFile.h"
#include "writing/StrokeGrader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// CPU time of this thread: what a handler costs, whatever else the machine
// is running at the time.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Times every event the window handles, outermost dispatch only: thread CPU
// time and wall time.
class TimingApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* o, QEvent* e) override {
        if (m_depth++ > 0 || !measuring) {
            const bool r = QApplication::notify(o, e);
            --m_depth;
            return r;
        }
        const QEvent::Type type = e->type();
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadMs();
        const bool r = QApplication::notify(o, e);
        const double cpu = threadMs() - cpu0;
        --m_depth;
        wall << double(t.nsecsElapsed()) / 1e6;
        QList<double>& to = type == QEvent::MouseButtonPress ||
                                    type == QEvent::MouseButtonRelease || type == QEvent::MouseMove
                                ? mouse
                            : type == QEvent::Timer                                  ? timer
                            : type == QEvent::UpdateRequest || type == QEvent::Paint ? paint
                                                                                     : other;
        to << cpu;
        return r;
    }
    bool measuring = false;
    QList<double> mouse, timer, paint, other, wall;

private:
    int m_depth = 0;
};

class SilentReporter : public Reporter {
public:
    void error(const QString&) override {}
};

double percentile(QList<double> v, double q) {
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(std::min<qsizetype>(v.size() - 1, qsizetype(double(v.size()) * q)));
}

// Every distinct character of lessons 7 to 84, in song order.
QStringList lessonCharacters(const ContentTables& content) {
    static const QRegularExpression header(QStringLiteral("^第[一二三四五六七八九十]+课$"));
    const int first = content.song.findLine(content.lessons.line(6));
    QStringList out;
    if (first < 0)
        return out;
    for (int i = first; i < content.song.count(); ++i) {
        const QString line = content.song.line(i);
        if (header.match(line).hasMatch() || line.endsWith(QStringLiteral("复习")))
            continue;
        for (QChar c : line) {
            const QString s(c);
            if (c.unicode() >= 0x3400 && !out.contains(s))
                out << s;
        }
    }
    return out;
}

// Medians that a learner could not tell apart: closer on average than the
// largest smooth wavering of the synthetic learner.
bool sameLine(const Grading::Shape& a, const Grading::Shape& b) {
    double d = 0;
    for (int k = 0; k < Grading::kPoints; ++k)
        d += QLineF(a.points[size_t(k)], b.points[size_t(k)]).length();
    return d / Grading::kPoints < 0.04 * SyntheticLearner::kSquare;
}

QJsonArray toJson(const QPolygonF& line) {
    QJsonArray out;
    for (const QPointF& p : line) // back to the data file's y
        out.append(
            QJsonArray{std::round(p.x() * 100) / 100, std::round((900 - p.y()) * 100) / 100});
    return out;
}

} // namespace

int main(int argc, char** argv) {
    TimingApp app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr,
                     "usage: bench_writing <content folder> <stroke data file> [--dump FILE]\n");
        return 2;
    }
    const ContentTables content = ContentTables::load(args.at(1));
    const QStringList characters = lessonCharacters(content);
    StrokeFile file;
    if (!file.open(args.at(2))) {
        std::fprintf(stderr, "bench_writing: %s: %s\n", qPrintable(args.at(2)),
                     qPrintable(file.error()));
        return 2;
    }
    QFile dump;
    if (args.size() >= 5 && args.at(3) == u"--dump") {
        dump.setFileName(args.at(4));
        dump.open(QIODevice::WriteOnly);
    }

    // Loading: each character once, then again as the program would on a
    // second visit.
    QList<double> loadMs;
    for (int round = 0; round < 2; ++round) {
        for (const QString& ch : characters) {
            const double t = threadMs();
            const StrokeData d = file.load(ch);
            const Grading::Character model(d);
            loadMs << threadMs() - t;
        }
    }

    SyntheticLearner learner(20240613);
    const Leniency leniency = Leniency::Medium;
    int correct = 0, accepted = 0, reversed = 0, reversedRejected = 0, wrong = 0, wrongRejected = 0,
        wrongAlike = 0, scribbles = 0, scribblesRejected = 0, noData = 0;
    QList<double> gradeMs;
    QStringList misses;
    auto timedGrade = [&](const Grading::Character& model, int i, const QPolygonF& w,
                          const Grading::Placement& p) {
        const double t = threadMs();
        const Grading::Grade g = Grading::grade(model, i, w, p, leniency);
        gradeMs << threadMs() - t;
        return g;
    };
    auto write = [&](const QString& ch, int i, const char* kind, const QPolygonF& w,
                     const QList<QPolygonF>& before, bool accept) {
        if (!dump.isOpen())
            return;
        QJsonArray b;
        for (const QPolygonF& s : before)
            b.append(toJson(s));
        const QJsonObject o{{"char", ch},          {"stroke", i},
                            {"kind", kind},        {"expect", accept ? "accept" : "reject"},
                            {"points", toJson(w)}, {"before", b}};
        dump.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
    };

    for (const QString& ch : characters) {
        const StrokeData data = file.load(ch);
        if (data.isEmpty()) {
            ++noData;
            continue;
        }
        const Grading::Character model(data);
        learner.newCharacter();
        QList<QPolygonF> written;
        for (const QPolygonF& m : data.medians())
            written << learner.write(m);
        Grading::PlacementFit fit;
        for (int i = 0; i < model.strokeCount(); ++i) {
            const Grading::Placement p = fit.placement();
            const QList<QPolygonF> before = written.mid(0, i);
            ++correct;
            const Grading::Grade g = timedGrade(model, i, written[i], p);
            if (g.accepted)
                ++accepted;
            else
                misses << QStringLiteral("%1/%2:%3").arg(ch).arg(i).arg(int(g.reason));
            write(ch, i, "correct", written[i], before, true);

            QPolygonF back = written[i];
            std::reverse(back.begin(), back.end());
            ++reversed;
            if (!timedGrade(model, i, back, p).accepted)
                ++reversedRejected;
            write(ch, i, "reversed", back, before, false);

            if (i + 1 < model.strokeCount()) {
                if (sameLine(model.stroke(i), model.stroke(i + 1))) {
                    ++wrongAlike;
                } else {
                    const QPolygonF next = learner.write(data.medians()[i + 1]);
                    ++wrong;
                    if (!timedGrade(model, i, next, p).accepted)
                        ++wrongRejected;
                    write(ch, i, "wrong", next, before, false);
                }
            }

            const QPolygonF s = learner.scribble();
            ++scribbles;
            if (!timedGrade(model, i, s, p).accepted)
                ++scribblesRejected;
            write(ch, i, "scribble", s, before, false);

            Grading::Shape w;
            if (Grading::makeShape(written[i], &w))
                fit.add(model.stroke(i), w);
        }
    }

    auto pct = [](int n, int of) { return of ? 100.0 * n / of : 0.0; };
    std::printf(
        "characters: %lld of lessons 7-84 (%d without stroke data); strokes %d, wrong-stroke "
        "cases %d (%d next strokes alike skipped), scribbles %d\n",
        static_cast<long long>(characters.size()), noData, correct, wrong, wrongAlike, scribbles);
    std::printf("stroke data file: %.1f MB, %d characters; load one character p50 %.3f ms, p95 "
                "%.3f ms\n",
                double(QFileInfo(args.at(2)).size()) / 1e6, file.count(), percentile(loadMs, 0.5),
                percentile(loadMs, 0.95));
    std::printf("grade one stroke p50 %.3f ms, max %.3f ms\n", percentile(gradeMs, 0.5),
                percentile(gradeMs, 1.0));
    if (qEnvironmentVariableIsSet("MUB_BENCH_MISSES"))
        std::printf("missed: %s\n", qPrintable(misses.join(u' ')));
    std::printf("writing check: accepted %.2f%%, reversed rejected %.2f%%, wrong stroke rejected "
                "%.2f%%, scribble rejected %.2f%%, grade p95 %.3f ms\n",
                pct(accepted, correct), pct(reversedRejected, reversed), pct(wrongRejected, wrong),
                pct(scribblesRejected, scribbles), percentile(gradeMs, 0.95));

    // The real window checking strokes written with the mouse, in both
    // modes, with the event loop running the fills and fades in between.
    Fonts::installSubstitutions();
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    AppPaths::setProgramDirForTesting(QFileInfo(args.at(2)).absolutePath());
    SilentReporter reporter;
    TForm1 form(content, &reporter);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    WritingPad* pad = form.Panel1;
    PadCanvas* canvas = pad->canvas();
    // Active and touched once before measuring: the window's first activation
    // and the first press on it repaint it all.
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return 1;
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(200);
    QList<double> select;
    int strokesWritten = 0;
    for (PadMode mode : {PadMode::Trace, PadMode::Memory}) {
        form.setPadMode(mode);
        QTest::qWait(50);
        for (int k = 0; k < 30; ++k) {
            const QString ch = characters.at((k * 71 + int(mode)) % characters.size());
            form.Edit1->setText(ch);
            app.measuring = true;
            const double t = threadMs();
            form.Panel2Click();
            select << threadMs() - t;
            const QTransform toCanvas = pad->dataToCanvas();
            learner.newCharacter();
            const QList<QPolygonF> medians = pad->check().data().medians();
            for (int i = 0; i < medians.size(); ++i) {
                for (int attempt = 0; attempt < (i % 3 == 1 ? 2 : 1); ++attempt) {
                    QPolygonF w = toCanvas.map(learner.write(medians[i]));
                    if (attempt == 0 && i % 3 == 1)
                        std::reverse(w.begin(), w.end());
                    QTest::mousePress(canvas, Qt::LeftButton, {}, w.first().toPoint());
                    for (const QPointF& p : w)
                        QTest::mouseMove(canvas, p.toPoint());
                    QTest::mouseRelease(canvas, Qt::LeftButton, {}, w.last().toPoint());
                    ++strokesWritten;
                    QTest::qWait(30);
                }
            }
            QTest::qWait(100);
            app.measuring = false;
        }
    }
    const double longest =
        std::max({percentile(app.mouse, 1), percentile(app.timer, 1), percentile(app.paint, 1),
                  percentile(app.other, 1), percentile(select, 1)});
    std::printf("pad checking %d strokes in both modes: longest handler %.2f ms of CPU (selection "
                "%.2f, mouse %.2f, timer %.2f, paint %.2f, other %.2f); wall time p99 %.2f ms, "
                "max %.2f ms with this machine's load\n",
                strokesWritten, longest, percentile(select, 1), percentile(app.mouse, 1),
                percentile(app.timer, 1), percentile(app.paint, 1), percentile(app.other, 1),
                percentile(app.wall, 0.99), percentile(app.wall, 1));
    return 0;
}
