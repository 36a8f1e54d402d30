// The program as a desktop application: its command line, one running copy,
// where it finds its data and keeps its settings file.
#include "FormFixture.h"

#include "shell/CommandLine.h"
#include "shell/SingleInstance.h"
#include "state/AppPaths.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void settingsFileLocation_data();
    void settingsFileLocation();
    void dataBesideProgramFirst();
    void oneCopyRuns();
    void staleSocketDoesNotBlock();
    void bringToFrontRestores();
    void programWithoutDisplay_data();
    void programWithoutDisplay();
    void secondStartEndsAndKilledCopyDoesNotBlock();
};

void TestShell::commandLine_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("text"); // contained in the text to print
    using A = CommandLine::Action;
    QTest::newRow("nothing") << QStringList{"mub"} << int(A::Run) << "";
    QTest::newRow("--help") << QStringList{"mub", "--help"} << int(A::Help) << "Usage: mub";
    QTest::newRow("-h") << QStringList{"mub", "-h"} << int(A::Help) << "--version";
    QTest::newRow("--version") << QStringList{"mub", "--version"} << int(A::Version)
                               << "mub " MUB_VERSION "\n";
    QTest::newRow("-v") << QStringList{"mub", "-v"} << int(A::Version) << "mub " MUB_VERSION;
    QTest::newRow("Qt's options") << QStringList{"mub",    "-platform", "offscreen",
                                                 "-style", "fusion",    "-reverse"}
                                  << int(A::Run) << "";
    QTest::newRow("unknown option") << QStringList{"mub", "--hlep"} << int(A::Error) << "hlep";
    QTest::newRow("argument") << QStringList{"mub", "lesson.txt"} << int(A::Error) << "lesson.txt";
}

void TestShell::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, action);
    QFETCH(QString, text);
    const CommandLine line = CommandLine::parse(args);
    QCOMPARE(int(line.action), action);
    QVERIFY2(line.text.contains(text), qPrintable(line.text));
    QCOMPARE(line.platformChosen, args.contains("-platform"));
}

void TestShell::settingsFileLocation_data() {
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("expected");
    QTest::newRow("writable program folder") << true << "/home/a/.config"
                                             << "/opt/mub/data/SysSet.ini";
    QTest::newRow("installed, read-only") << false << "/home/a/.config"
                                          << "/home/a/.config/" MUB_APP_ID "/SysSet.ini";
    QTest::newRow("no config folder known") << false << ""
                                            << "/opt/mub/data/SysSet.ini";
}

void TestShell::settingsFileLocation() {
    QFETCH(bool, writable);
    QFETCH(QString, config);
    QFETCH(QString, expected);
    QCOMPARE(AppPaths::settingsFileFor("/opt/mub", writable, config), expected);
    QCOMPARE(AppPaths::settingsFileFor("/opt/mub/", writable, config), expected);
}

void TestShell::dataBesideProgramFirst() {
    QTemporaryDir root;
    QDir(root.path()).mkpath("bin");
    AppPaths::setProgramDirForTesting(root.path() + "/bin");
    // Neither: the path beside the program, where a missing clip is skipped.
    QCOMPARE(AppPaths::clipDir(), root.path() + "/bin/语音/");
    // Installed: ../share/mub/.
    QVERIFY(QDir(root.path()).mkpath("share/mub/语音"));
    QCOMPARE(AppPaths::clipDir(), root.path() + "/share/mub/语音/");
    // A folder beside the program comes first.
    QVERIFY(QDir(root.path()).mkpath("bin/语音"));
    QCOMPARE(AppPaths::clipDir(), root.path() + "/bin/语音/");
    // The stroke data file is found the same way.
    QCOMPARE(AppPaths::strokeFile(), root.path() + "/bin/strokes.dat");
    for (const char* at : {"share/mub/strokes.dat", "bin/strokes.dat"}) {
        QFile f(root.filePath(at));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(AppPaths::strokeFile(), f.fileName());
    }
    AppPaths::setProgramDirForTesting({});
}

void TestShell::oneCopyRuns() {
    QTemporaryDir dir;
    const QString base = dir.path() + "/mub";
    auto first = std::make_unique<SingleInstance>(base);
    QCOMPARE(first->claim(), SingleInstance::Claim::First);
    first->listen();
    QSignalSpy raised(first.get(), &SingleInstance::raiseRequested);

    SingleInstance second(base);
    QCOMPARE(second.claim(), SingleInstance::Claim::Knocked);
    QTRY_COMPARE(raised.size(), 1);
    SingleInstance third(base);
    QCOMPARE(third.claim(), SingleInstance::Claim::Knocked);
    QTRY_COMPARE(raised.size(), 2);

    // Once the first copy ends, the next start is the first again.
    first.reset();
    QVERIFY(!QFileInfo::exists(base + ".socket"));
    SingleInstance next(base);
    QCOMPARE(next.claim(), SingleInstance::Claim::First);
}

void TestShell::staleSocketDoesNotBlock() {
    // A copy that was killed leaves its socket file, with nobody listening.
    QTemporaryDir dir;
    const QString base = dir.path() + "/mub";
    const QByteArray path = QFile::encodeName(base + ".socket");
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(base + ".socket"));

    SingleInstance instance(base);
    QCOMPARE(instance.claim(), SingleInstance::Claim::First);
    instance.listen();
    QSignalSpy raised(&instance, &SingleInstance::raiseRequested);
    SingleInstance later(base);
    QCOMPARE(later.claim(), SingleInstance::Claim::Knocked);
    QTRY_COMPARE(raised.size(), 1);
}

void TestShell::bringToFrontRestores() {
    FormFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.form->showMinimized();
    QTRY_VERIFY(f.form->windowState() & Qt::WindowMinimized);
    f.form->bringToFront();
    QVERIFY(!(f.form->windowState() & Qt::WindowMinimized));
    QVERIFY(f.form->isVisible());
    QTRY_VERIFY(f.form->isActiveWindow());
}

namespace {
QProcessEnvironment programEnvironment(const QString& runtime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("HOME", runtime);
    return env;
}

// Whether a copy listens on the socket (a knock also asks it to show itself).
bool answers(const QString& socket) {
    const QByteArray path = QFile::encodeName(socket);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}
} // namespace

void TestShell::programWithoutDisplay_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "mub " MUB_VERSION "\n"
                               << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "--version"
                            << "";
    QTest::newRow("no display") << QStringList{} << 1 << ""
                                << "No display";
    QTest::newRow("unknown option") << QStringList{"--colour"} << 2 << ""
                                    << "--help";
}

void TestShell::programWithoutDisplay() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir runtime;
    QProcess p;
    p.setProcessEnvironment(programEnvironment(runtime.path()));
    p.start(MUB_PROGRAM, args);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), status);
    const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.contains(out), qPrintable(stdOut));
    QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
}

void TestShell::secondStartEndsAndKilledCopyDoesNotBlock() {
    QTemporaryDir runtime;
    QProcessEnvironment env = programEnvironment(runtime.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString socket =
        runtime.path() + "/" MUB_APP_ID "-" + QString::number(::getuid()) + ".socket";
    auto start = [&](QProcess& p) {
        p.setProcessEnvironment(env);
        p.start(MUB_PROGRAM, {});
        QVERIFY(p.waitForStarted());
    };

    QProcess first;
    start(first);
    QTRY_VERIFY_WITH_TIMEOUT(answers(socket), 20000);
    QProcess second;
    start(second);
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    // Killed, the first copy leaves its socket file behind; the next start runs.
    ::kill(pid_t(first.processId()), SIGKILL);
    QVERIFY(first.waitForFinished(20000));
    QVERIFY(QFileInfo::exists(socket));
    QVERIFY(!answers(socket));
    QProcess third;
    start(third);
    QTRY_VERIFY_WITH_TIMEOUT(answers(socket), 20000);
    QProcess fourth;
    start(fourth);
    QVERIFY(fourth.waitForFinished(20000));
    QCOMPARE(fourth.exitCode(), 0);
    QCOMPARE(third.state(), QProcess::Running);
    third.terminate();
    QVERIFY(third.waitForFinished(20000));
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
