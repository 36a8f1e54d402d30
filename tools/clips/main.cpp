// Makes the clip folder: every character written stroke by stroke with its
// reading spoken, second readings, and song lines read aloud.
#include "ClipMaker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    // Pictures are drawn into images only; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(
            stderr,
            "usage: make_clips <clip folder> <hanzi-writer-data folder> <content folder>\n");
        return 2;
    }
    MakeOptions options;
    options.outFolder = args.at(1);
    options.strokeFolder = args.at(2);
    options.contentFolder = args.at(3);
    if (!QDir(options.strokeFolder).exists() || !QDir(options.contentFolder).exists()) {
        std::fprintf(stderr, "make_clips: the stroke data or content folder is missing\n");
        return 2;
    }
    const bool terminal = isatty(fileno(stdout));
    int shown = -1;
    options.progress = [&](int done, int total) {
        const int percent = total > 0 ? done * 100 / total : 100;
        if (percent == shown && done != total)
            return;
        shown = percent;
        if (terminal) {
            constexpr int width = 40;
            const int filled = percent * width / 100;
            std::printf("\r[%s%s] %3d%% %d/%d", std::string(size_t(filled), '#').c_str(),
                        std::string(size_t(width - filled), '.').c_str(), percent, done, total);
            if (done == total)
                std::printf("\n");
        } else if (percent % 10 == 0) {
            std::printf("%d%% %d/%d\n", percent, done, total);
        }
        std::fflush(stdout);
    };
    QElapsedTimer timer;
    timer.start();
    const MakeReport report = ClipMaker::run(options);
    std::printf("%s\n", qPrintable(report.summary()));
    std::printf("time: %.1f s\n", double(timer.elapsed()) / 1000.0);
    return report.failed.isEmpty() ? 0 : 1;
}
