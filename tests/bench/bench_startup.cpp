// Start-up to the first painted frame. One process per run:
//   bench_startup mub    the program's window
//   bench_startup bare   a bare window holding a tab widget and a media player
// It prints the peak resident memory (KiB) when the first frame is painted and
// exits; tools/bench.sh times whole runs of both, side by side.
#include "content/ContentTables.h"
#include "controls/Fonts.h"
#include "shell/MainWindow.h"
#include "state/AppPaths.h"

#include <QApplication>
#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <cstdio>
#include <cstdlib>

namespace {
long peakKiB() {
    QFile f("/proc/self/status");
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Ends the run once the window's first frame has been painted.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, [] {
                std::printf("%ld\n", peakKiB());
                std::fflush(stdout);
                // The run ends at the first frame: what follows it (work
                // between events, background threads, tearing down) is no
                // part of start-up.
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool m_done = false;
};
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const bool bare = argc > 1 && QByteArray(argv[1]) == "bare";
    FirstPaint watch;
    if (bare) {
        QWidget w;
        auto* tabs = new QTabWidget(&w);
        auto* page = new QWidget;
        tabs->addTab(page, "page");
        auto* video = new QVideoWidget(page);
        QMediaPlayer player;
        QAudioOutput audio;
        player.setAudioOutput(&audio);
        player.setVideoOutput(video);
        (new QVBoxLayout(&w))->addWidget(tabs);
        w.resize(1023, 700);
        w.installEventFilter(&watch);
        w.show();
        return app.exec();
    }
    Fonts::installSubstitutions();
    QTemporaryDir data; // the progress store opens after the first frame, here
    AppPaths::setDataDirForTesting(data.path());
    TForm1 form(ContentTables::load());
    form.installEventFilter(&watch);
    form.show();
    return app.exec();
}
