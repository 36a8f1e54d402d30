#include "shell/Program.h"

#include "content/ContentTables.h"
#include "controls/Fonts.h"
#include "shell/CommandLine.h"
#include "shell/MainWindow.h"
#include "shell/SingleInstance.h"
#include "state/AppPaths.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace {
void print(std::FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fflush(to);
}

// Qt ends the program with a fatal message when it cannot open the display;
// say so plainly and end with a status instead of a crash.
void displayFailure(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        // Qt's own text here suggests reinstalling, which never helps.
        QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
        if (display.isEmpty())
            display = qEnvironmentVariable("DISPLAY");
        print(stderr,
              QStringLiteral("mub: cannot open the window on the display '%1'.\n").arg(display));
        std::_Exit(1);
    }
    if (type != QtDebugMsg && type != QtInfoMsg)
        print(stderr, message + u'\n');
}
} // namespace

int Program::run(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("mub"));
    QCoreApplication::setApplicationVersion(AppPaths::version());
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = CommandLine::parse(arguments);
    switch (line.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        print(stdout, line.text);
        return 0;
    case CommandLine::Action::Error:
        print(stderr, QStringLiteral("mub: %1\nTry 'mub --help'.\n").arg(line.text));
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    if (const QString why = missingDisplay(line); !why.isEmpty()) {
        print(stderr, QStringLiteral("mub: ") + why);
        return 1;
    }

    SingleInstance instance(SingleInstance::defaultBase());
    switch (instance.claim()) {
    case SingleInstance::Claim::Knocked:
        return 0;
    case SingleInstance::Claim::Silent:
        print(stderr, QStringLiteral("mub: another copy is running but does not answer.\n"));
        return 1;
    case SingleInstance::Claim::First:
    case SingleInstance::Claim::Unsure:
        break;
    }

    // fontconfig's set-up needs neither the display nor the window: it is
    // read on a worker thread while the application object is made. One
    // malloc arena serves every thread, which keeps the memory down.
    mallopt(M_ARENA_MAX, 1);
    Fonts::LookUpAhead fonts;
    const QtMessageHandler previous = qInstallMessageHandler(displayFailure);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    QGuiApplication::setDesktopFileName(AppPaths::appId());
    Fonts::installSubstitutions();

    TForm1 form(ContentTables::load());
    instance.listen();
    QObject::connect(&instance, &SingleInstance::raiseRequested, &form, &TForm1::bringToFront);
    form.show();
    const int status = app.exec();
    fonts.finish();
    return status;
}
