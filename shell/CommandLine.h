#pragma once

#include <QString>
#include <QStringList>

// The program's own command line: --help and --version. Qt's own options
// (-platform, -display, -style and the like) pass through to the
// application object. Read before any application object exists, so that
// --help and --version work without a display.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };

    Action action = Action::Run;
    QString text;                // the help, the version line or the error, to print
    bool platformChosen = false; // -platform given: the display check is Qt's

    static CommandLine parse(const QStringList& arguments);
};

// Why the window cannot be shown in this environment; empty when it can.
QString missingDisplay(const CommandLine& line);
