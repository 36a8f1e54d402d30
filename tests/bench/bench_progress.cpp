// Timings of the progress store and page, with a song of 2,500 characters and
// 10,000 results in the store.
//   bench_progress          one writing result and one seen character written
//                           on the handler's path; the page's later shows
//   bench_progress first    the page's first show in a fresh window, in ms
// tools/bench.sh runs the second in fresh processes and sums them up.
#include "content/ContentTables.h"
#include "controls/Fonts.h"
#include "progress/ProgressPage.h"
#include "progress/ProgressStore.h"
#include "shell/MainWindow.h"
#include "state/AppPaths.h"
#include "state/Reporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
class PrintingReporter : public Reporter {
public:
    void error(const QString& message) override {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
};

void report(const char* what, QList<double> ms) {
    std::sort(ms.begin(), ms.end());
    const double median = ms.at(ms.size() / 2);
    const double p95 = ms.at(std::min<qsizetype>(ms.size() - 1, qsizetype(ms.size() * 0.95)));
    std::printf("%-34s median %7.3f ms   p95 %7.3f ms   max %7.3f ms   (n=%lld)\n", what, median,
                p95, ms.last(), static_cast<long long>(ms.size()));
}

double timeOnce(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

constexpr int kCharacters = 2500;
constexpr int kResults = 10000;

// A song of 2,500 distinct characters, eight to a line, in one lesson.
ContentTables bigSong() {
    QStringList lines{QStringLiteral("第一课")};
    QString line;
    for (int i = 0; i < kCharacters; ++i) {
        line += QChar(0x4e00 + i);
        if (line.size() == 8 || i == kCharacters - 1) {
            lines << line;
            line.clear();
        }
    }
    ContentTables t;
    t.song = TextList(lines);
    t.lessons = TextList({QStringLiteral("第一课")});
    return t;
}

WritingResult result(int i, int today) {
    WritingResult r;
    r.character = QString(QChar(0x4e00 + (i * 7919) % kCharacters));
    const int day = today - 90 + i * 90 / kResults;
    r.finishedAt = QDateTime(QDate::fromJulianDay(day), QTime(8, 0).addSecs(i % 36000));
    r.mode = i % 3 == 0 ? PadMode::Trace : PadMode::Memory;
    r.strokes = 6;
    r.strokesMissed = i % 5 == 0 ? 1 : 0;
    r.hints = i % 17 == 0 ? 1 : 0;
    r.seconds = 7;
    r.songLine = 1 + (i * 7919) % kCharacters / 8;
    return r;
}

bool waitOpen(ProgressStore& store) {
    QSignalSpy ready(&store, &ProgressStore::ready);
    return store.status() == ProgressStore::Status::Open ||
           (ready.wait(30000) && store.status() == ProgressStore::Status::Open);
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Fonts::installSubstitutions();
    const bool firstShow = argc > 1 && QByteArray(argv[1]) == "first";
    QTemporaryDir dir;
    PrintingReporter reporter;
    QList<double> writes, seen;
    {
        ProgressStore store(reporter);
        store.open(dir.path());
        if (!waitOpen(store))
            return 1;
        const int today = ProgressStore::today();
        for (int i = 0; i < kResults; ++i)
            store.recordWriting(result(i, today));
        for (int i = 0; i < 1000 && !firstShow; ++i) {
            WritingResult r = result(i, today);
            r.finishedAt = QDateTime::currentDateTime();
            writes << timeOnce([&] { store.recordWriting(r); });
            seen << timeOnce(
                [&] { store.recordSeen(r.character, ProgressSink::Seen::Heard, r.songLine); });
        }
    }

    AppPaths::setDataDirForTesting(dir.path());
    TForm1 form(bigSong(), &reporter);
    form.show();
    if (!waitOpen(form.progressStore()))
        return 1;
    QCoreApplication::processEvents();
    ProgressPage* page = form.ProgressPage1;
    // Switching to the page shows it and reads the store; the paint follows.
    const double first = timeOnce([&] {
        form.PageControl1->setCurrentWidget(page);
        page->repaint();
    });
    if (firstShow) {
        std::printf("%.3f\n", first);
        return 0;
    }
    report("progress: result write", writes);
    report("progress: seen character write", seen);
    QList<double> shows;
    for (int i = 0; i < 20; ++i) {
        form.PageControl1->setCurrentIndex(0);
        QCoreApplication::processEvents();
        shows << timeOnce([&] {
            form.PageControl1->setCurrentWidget(page);
            page->repaint();
        });
    }
    report("progress page: later shows", shows);
    return 0;
}
