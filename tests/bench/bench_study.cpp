// Timings of the handlers that must feel instant: a reading tick, a character
// selection and a line selection (each with the real clip check), and the
// review lesson jump. Prints median and 95th percentile in milliseconds.
#include "browser/SongBrowser.h"
#include "content/ContentTables.h"
#include "controls/Fonts.h"
#include "controls/ShapeButton.h"
#include "pad/WritingPad.h"
#include "reading/ReadingPages.h"
#include "shell/MainWindow.h"
#include "state/AppPaths.h"
#include "state/PositionStore.h"
#include "state/Reporter.h"
#include "study/CharacterStudy.h"
#include "study/ClipProbe.h"
#include "tools/clips/TestClip.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
class SilentReporter : public Reporter {
public:
    void error(const QString&) override {}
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
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Fonts::installSubstitutions();
    QTemporaryDir dir;
    AppPaths::setProgramDirForTesting(dir.path());
    AppPaths::setDataDirForTesting(dir.path() + "/userdata");
    // The window's own player loads the media module from the program's folder.
    QFile::link(MUB_MEDIA_MODULE, dir.filePath("libmub-media.so"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    const ContentTables content = ContentTables::load();

    // Real clips for every character the runs touch.
    QDir(dir.path()).mkpath("语音");
    const QString clip = dir.path() + "/语音/";
    writeTestClip(clip + "test.avi", 1500);
    for (int k = 100; k < 110; ++k) {
        const QString line = content.song.line(k);
        QFile::copy(clip + "test.avi", clip + line.left(1) + "0.avi");
        for (QChar c : line)
            QFile::copy(clip + "test.avi", clip + QString(c) + ".avi");
    }

    SilentReporter reporter;
    TForm1 form(content, &reporter);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.state.windowStart = 100;
    form.browser().fillLineWindow();

    QList<double> lineSel, lineSave, select, tick;
    for (int i = 0; i < 40; ++i) {
        form.state.windowStart = 102;
        form.browser().fillLineWindow();
        // Presses come at a learner's pace: the previous clip has started.
        QTest::qWait(150);
        lineSel << timeOnce([&] { form.RzShapeButton10Click(); });
        QTest::qWait(150);
        form.state.windowStart = 100;
        form.browser().fillLineWindow();
        lineSave << timeOnce([&] { form.RzShapeButton13Click(); }); // moves and saves
        QTest::qWait(150);
        QCoreApplication::processEvents();
        select << timeOnce([&] { form.CharacterMouseDown(1 + i % 8); });
        QTest::qWait(150);
        form.study().armReading();
        for (int n = 0; n < 8; ++n) {
            tick << timeOnce([&] { form.Timer2Timer(); });
            QTest::qWait(50);
        }
    }
    QList<double> pad, probe, note, save;
    for (int i = 0; i < 40; ++i) {
        pad << timeOnce([&] { form.Panel1->showCharacter(QString(QChar(0x4e00 + i * 37))); });
        probe << timeOnce([&] { ClipProbe::check(clip + "test.avi"); });
        save << timeOnce([&] { form.positionStore().save(100 + i); });
        note << timeOnce([&] { form.study().fillWordNote(QString(QChar(0x4e00 + i * 37))); });
    }
    report("  of which: pad draws a character", pad);
    report("  of which: clip check", probe);
    report("  of which: word note", note);
    report("  of which: save position", save);
    report("line selection (button 2)", lineSel);
    report("line selection with save (button 5)", lineSave);
    report("character selection", select);
    report("reading tick", tick);

    // The review jump: the first one after start-up, then more, then after resizes.
    form.PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QList<double> jumps;
    QListWidget* list = form.ListBox4;
    jumps << timeOnce([&] { list->setCurrentRow(83); });
    for (int i = 0; i < 60; ++i) {
        if (i % 20 == 10) {
            form.resize(i % 40 == 10 ? 700 : 1023, 700);
            QCoreApplication::processEvents();
        }
        jumps << timeOnce([&] { list->setCurrentRow((i * 37) % 84); });
        QCoreApplication::processEvents();
    }
    report("review jump", jumps);
    return 0;
}
