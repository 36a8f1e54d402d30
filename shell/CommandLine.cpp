#include "shell/CommandLine.h"

#include "state/AppPaths.h"

#include <QCommandLineParser>

namespace {
const char* const kQtValueOptions[] = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "style",         "stylesheet"};
const char* const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
} // namespace

CommandLine CommandLine::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    // Qt's options are single-dash words: "-platform offscreen".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Learn Chinese characters from a rhymed literacy song: hear each "
                       "character,\nsee it written stroke by stroke and write it yourself."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : kQtValueOptions) {
        QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char* name : kQtFlags) {
        QCommandLineOption o(QString::fromLatin1(name));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }

    CommandLine line;
    if (!parser.parse(arguments)) {
        line.action = Action::Error;
        line.text = parser.errorText();
    } else if (parser.isSet(help)) {
        line.action = Action::Help;
        // The usage line names the program as it is installed, however it was started.
        const QString text = parser.helpText();
        line.text = QStringLiteral("Usage: mub [options]") + text.mid(text.indexOf(u'\n'));
        line.text += QStringLiteral("\nQt's own options, such as -platform, -display and "
                                    "-style, are accepted too.\n");
    } else if (parser.isSet(version)) {
        line.action = Action::Version;
        line.text = QStringLiteral("mub ") + AppPaths::version() + u'\n';
    } else if (!parser.positionalArguments().isEmpty()) {
        line.action = Action::Error;
        line.text = QStringLiteral("Unexpected argument '%1'.")
                        .arg(parser.positionalArguments().constFirst());
    }
    line.platformChosen = parser.isSet(QStringLiteral("platform"));
    return line;
}

QString missingDisplay(const CommandLine& line) {
    if (line.platformChosen || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return QStringLiteral("No display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY "
                          "is set.\nStart mub from a desktop session, or under a virtual display: "
                          "xvfb-run -a mub\n");
}
