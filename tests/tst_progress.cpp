// The progress store, its scheduler and faults, and the progress page in the window.
#include "FormFixture.h"

#include "content/Text.h"
#include "controls/ClickLabel.h"
#include "pad/WritingPad.h"
#include "progress/DayBars.h"
#include "progress/ProgressGrid.h"
#include "progress/ProgressPage.h"
#include "progress/ProgressStore.h"
#include "progress/SongCharacters.h"
#include "study/CharacterStudy.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

// Before the clock's today, so what is recorded now comes after the fixture.
const int kToday = int(QDate::currentDate().addDays(-30).toJulianDay());

WritingResult written(const QString& c, int dayOffset, PadMode mode, int missed = 0, int hints = 0,
                      int line = -1) {
    WritingResult r;
    r.character = c;
    r.finishedAt = QDateTime(QDate::fromJulianDay(kToday + dayOffset), QTime(10, 0));
    r.mode = mode;
    r.strokes = 4;
    r.strokesMissed = missed;
    r.hints = hints;
    r.seconds = 6.5;
    r.songLine = line;
    return r;
}

bool opened(ProgressStore& store, const QString& folder) {
    QSignalSpy ready(&store, &ProgressStore::ready);
    store.open(folder);
    return ready.wait(20000);
}

// A connection of the test's own to a store file.
struct Peek {
    explicit Peek(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek");
        db.setDatabaseName(path);
        db.open();
    }
    ~Peek() {
        QSqlDatabase::database("peek", false).close();
        QSqlDatabase::removeDatabase("peek");
    }
    QVariant value(const QString& sql) const {
        QSqlQuery q(QSqlDatabase::database("peek", false));
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
};

class RecordingSink : public ProgressSink {
public:
    void recordWriting(const WritingResult& r) override { writings << r.character; }
    void recordSeen(const QString& c, Seen how, int line) override {
        seen << QStringLiteral("%1 %2 %3")
                    .arg(how == Seen::Selected ? "selected" : "heard", c)
                    .arg(line);
    }
    QStringList writings;
    QStringList seen;
};

// The child run: writes results one after another until it is killed, and
// prints the number of each result once it is committed.
int writeForever(const QString& folder) {
    RecordingReporter reporter;
    ProgressStore store(reporter);
    if (!opened(store, folder) || store.status() != ProgressStore::Status::Open)
        return 1;
    for (int i = 0;; ++i) {
        store.recordWriting(written(QStringLiteral("子"), 0, PadMode::Memory, i % 2, 0));
        if (store.pendingCount() == 0) {
            std::printf("%d\n", i);
            std::fflush(stdout);
        }
        QCoreApplication::processEvents(); // lets a retry of a refused write run
        QThread::usleep(300);
    }
}

} // namespace

class TestProgress : public QObject {
    Q_OBJECT
private slots:
    void init() { ProgressStore::setTodayForTesting(kToday); }
    void cleanup() { ProgressStore::setTodayForTesting(0); }
    void scheduler_data();
    void scheduler();
    void migrations_data();
    void migrations();
    void damagedFile_data();
    void damagedFile();
    void unwritableFolder();
    void killedWriterAndSecondCopy();
    void rowLineAndSeen_data();
    void rowLineAndSeen();
    void page();
    void exportCsv();
};

// History "day:outcome ...": clean = right first time, missed = strokes
// missed, hinted = a hint shown (with misses too).
void TestProgress::scheduler_data() {
    QTest::addColumn<QString>("history");
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("difficulty");
    QTest::addColumn<int>("dueIn"); // days after the last review
    QTest::addColumn<int>("lapses");
    QTest::newRow("first clean") << "0:clean" << 3.1730 << 5.2824 << 3 << 0;
    QTest::newRow("first missed") << "0:missed" << 1.1839 << 6.4883 << 1 << 0;
    QTest::newRow("first hinted") << "0:hinted" << 0.4026 << 7.1949 << 1 << 0;
    QTest::newRow("clean again after 3 days") << "0:clean 3:clean" << 10.7389 << 5.2730 << 11 << 0;
    QTest::newRow("three clean on time")
        << "0:clean 3:clean 14:clean" << 34.5776 << 5.2635 << 35 << 0;
    QTest::newRow("forgotten after 10 days") << "0:clean 10:hinted" << 1.4718 << 6.7969 << 1 << 1;
    QTest::newRow("missed strokes after 3 days")
        << "0:clean 3:missed" << 4.9245 << 6.0350 << 5 << 0;
    QTest::newRow("twice the same day") << "0:clean 0:clean" << 4.4669 << 5.2730 << 4 << 0;
    QTest::newRow("hinted, clean next day") << "0:hinted 1:clean" << 2.2650 << 7.1766 << 2 << 0;
}

void TestProgress::scheduler() {
    QFETCH(QString, history);
    QFETCH(double, stability);
    QFETCH(double, difficulty);
    QFETCH(int, dueIn);
    QFETCH(int, lapses);
    std::optional<Fsrs::Memory> m;
    int day = 0;
    for (const QString& step : history.split(' ')) {
        day = kToday + step.section(':', 0, 0).toInt();
        const QString outcome = step.section(':', 1);
        const int missed = outcome == "clean" ? 0 : 2;
        const int hints = outcome == "hinted" ? 1 : 0;
        m = Fsrs::review(m, ProgressStore::ratingOf(missed, hints), day);
    }
    QVERIFY(qAbs(m->stability - stability) < 1e-3);
    QVERIFY(qAbs(m->difficulty - difficulty) < 1e-3);
    QCOMPARE(m->dueDay - day, dueIn);
    QCOMPARE(m->lastDay, day);
    QCOMPARE(m->reviews, int(history.count(' ') + 1));
    QCOMPARE(m->lapses, lapses);
}

void TestProgress::migrations_data() {
    QTest::addColumn<QString>("start");
    QTest::newRow("no file") << "none";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("first version with history") << "first";
}

void TestProgress::migrations() {
    QFETCH(QString, start);
    QTemporaryDir dir;
    const QString path = dir.filePath("progress.sqlite");
    if (start == "empty") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (start == "first") {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QString error;
            QVERIFY2(ProgressStore::migrate(db, 1, &error), qPrintable(error));
            QSqlQuery q(db);
            // 人 traced, then written from memory; the later tracing with a
            // hint leaves its memory alone. 口 written from memory with misses.
            for (const char* row : {"1, '人', 0, 2461100, 1, 1, 2, 0, 0, 5.0, 12",
                                    "2, '人', 0, 2461103, 2, 1, 2, 0, 0, 4.0, 12",
                                    "3, '人', 0, 2461103, 1, 1, 2, 1, 1, 9.0, NULL",
                                    "4, '口', 0, 2461103, 2, 1, 3, 1, 0, 7.5, 20"})
                QVERIFY(q.exec(QString("INSERT INTO writing VALUES (%1)").arg(row)));
            db.close();
        }
        QSqlDatabase::removeDatabase("old");
    }
    RecordingReporter reporter;
    {
        ProgressStore store(reporter);
        QVERIFY(opened(store, dir.path()));
        QCOMPARE(store.status(), ProgressStore::Status::Open);
        const QHash<QString, Fsrs::Memory> m = store.memories();
        if (start == "first") {
            QCOMPARE(m.size(), 2);
            QVERIFY(qAbs(m["人"].stability - 10.7389) < 1e-3);
            QCOMPARE(m["人"].reviews, 2);
            QCOMPARE(m["人"].dueDay, 2461103 + 11);
            QVERIFY(qAbs(m["口"].stability - 1.1839) < 1e-3);
        } else {
            QVERIFY(m.isEmpty());
        }
    }
    QCOMPARE(reporter.messages, QStringList());
    Peek peek(path);
    QCOMPARE(peek.value("PRAGMA user_version").toInt(), ProgressStore::kVersion);
    QCOMPARE(peek.value("PRAGMA journal_mode").toString(), QString("wal"));
    QCOMPARE(peek.value("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                        "('writing', 'seen', 'card')")
                 .toInt(),
             3);
    QVERIFY(peek.value("PRAGMA foreign_key_check").isNull());
    if (start == "first")
        QCOMPARE(peek.value("SELECT last_writing FROM card WHERE character = '人'").toInt(), 2);
}

void TestProgress::damagedFile_data() {
    QTest::addColumn<QString>("damage");
    QTest::newRow("not a database") << "text";
    QTest::newRow("database with broken pages") << "pages";
}

void TestProgress::damagedFile() {
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const QString path = dir.filePath("progress.sqlite");
    RecordingReporter reporter;
    if (damage == "pages") {
        {
            ProgressStore store(reporter);
            QVERIFY(opened(store, dir.path()));
            for (int i = 0; i < 300; ++i)
                store.recordWriting(written(QString(QChar(0x4e00 + i)), -i % 20, PadMode::Memory));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 3 * 4096);
        f.seek(4096);
        f.write(QByteArray(2 * 4096, '\xa5'));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("character,day\n").repeated(300));
    }
    QByteArray bad;
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        bad = f.readAll();
    }

    ProgressStore store(reporter);
    QVERIFY(opened(store, dir.path()));
    QCOMPARE(store.status(), ProgressStore::Status::Open);
    QCOMPARE(reporter.messages.size(), 1);
    QVERIFY2(reporter.messages[0].contains("damaged"), qPrintable(reporter.messages[0]));
    const QStringList aside = QDir(dir.path()).entryList({"progress.sqlite.damaged-*"});
    QCOMPARE(aside.size(), 1);
    QVERIFY(reporter.messages[0].contains(aside[0]));
    QFile kept(dir.filePath(aside[0]));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), bad);

    // The new store works and says nothing more.
    QVERIFY(store.memories().isEmpty());
    store.recordWriting(written("山", 0, PadMode::Memory));
    QCOMPARE(store.pendingCount(), 0);
    QCOMPARE(store.memories().size(), 1);
    QCOMPARE(reporter.messages.size(), 1);
}

void TestProgress::unwritableFolder() {
    QTemporaryDir dir;
    // A folder that cannot be made: its parent is a file.
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RecordingReporter reporter;
    ProgressStore store(reporter);
    QVERIFY(opened(store, dir.filePath("blocker/mub")));
    QCOMPARE(store.status(), ProgressStore::Status::Unavailable);
    QCOMPARE(reporter.messages.size(), 1);
    QVERIFY2(reporter.messages[0].contains("not be kept"), qPrintable(reporter.messages[0]));
    store.recordWriting(written("山", 0, PadMode::Memory));
    store.recordSeen("山", ProgressSink::Seen::Heard, 3);
    QCOMPARE(store.pendingCount(), 0);
    QVERIFY(store.memories().isEmpty());
    QCOMPARE(store.daysInARow(kToday), 0);
    QCOMPARE(reporter.messages.size(), 1);
}

// A second copy writes while the first is killed in the middle of its writes.
void TestProgress::killedWriterAndSecondCopy() {
    QTemporaryDir dir;
    RecordingReporter reporter;
    ProgressStore store(reporter);
    QVERIFY(opened(store, dir.path()));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--write-forever", dir.path()});
    QVERIFY(child.waitForStarted());
    QByteArray out;
    while (out.count('\n') < 100) {
        QVERIFY2(child.waitForReadyRead(20000), "the writer stopped writing");
        out += child.readAllStandardOutput();
    }
    for (int i = 0; i < 40; ++i)
        store.recordWriting(written(QString(QChar(0x4e00 + i)), 0, PadMode::Memory));
    while (out.count('\n') < 200) {
        QVERIFY(child.waitForReadyRead(20000));
        out += child.readAllStandardOutput();
    }
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    out += child.readAllStandardOutput();
    const int committed = out.trimmed().split('\n').last().toInt() + 1;
    QTRY_COMPARE_WITH_TIMEOUT(store.pendingCount(), 0, 20000);

    Peek peek(dir.filePath("progress.sqlite"));
    QCOMPARE(peek.value("PRAGMA integrity_check").toString(), QString("ok"));
    const int rows = peek.value("SELECT COUNT(*) FROM writing WHERE character = '子'").toInt();
    QVERIFY2(rows == committed || rows == committed + 1,
             qPrintable(QString("%1 rows, %2 committed").arg(rows).arg(committed)));
    // Each result and its memory step were written together.
    QCOMPARE(peek.value("SELECT reviews FROM card WHERE character = '子'").toInt(), rows);
    QCOMPARE(peek.value("SELECT COUNT(*) FROM writing WHERE character <> '子'").toInt(), 40);
    QCOMPARE(store.memories().size(), 41);
    QCOMPARE(reporter.messages, QStringList()); // waiting for the other copy is no fault
}

void TestProgress::rowLineAndSeen_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("line"); // from the window start 20
    QTest::newRow("line button 3") << "line 3" << 22;
    QTest::newRow("bottom line button moves the window") << "line 5" << 24;
    QTest::newRow("to first fills from the top line") << "first" << 20;
    QTest::newRow("free text") << "text" << -1;
}

void TestProgress::rowLineAndSeen() {
    QFETCH(QString, action);
    QFETCH(int, line);
    FormFixture f(20);
    RecordingSink sink;
    f.form->study().setProgressSink(&sink);
    if (action.startsWith("line")) {
        QTest::mouseClick(f.form->button(8 + action.back().digitValue()), Qt::LeftButton);
    } else if (action == "first") {
        QTest::mouseClick(f.form->Label2, Qt::LeftButton);
    } else {
        f.form->Edit1->setText("大小");
        QTest::keyClick(f.form->Edit1, Qt::Key_Return);
    }
    QCOMPARE(f.form->state.rowLine, line);
    const QString c = f.form->button(2)->caption();
    QTest::mousePress(f.form->button(2), Qt::LeftButton);
    QTest::mouseClick(f.form->button(23), Qt::LeftButton);
    // A reading tick with its clip present counts as heard.
    f.player.present.insert(f.form->study().clipPath(1).section('/', -1));
    f.form->state.readStep = 0;
    f.form->Timer2Timer();
    const QString first = f.form->button(1)->caption();
    QCOMPARE(sink.seen, QStringList({QString("selected %1 %2").arg(c).arg(line),
                                     QString("selected %1 %2").arg(c).arg(line),
                                     QString("heard %1 %2").arg(first).arg(line)}));
}

void TestProgress::page() {
    FormFixture f;
    ProgressStore& store = f.form->progressStore();
    QTRY_COMPARE(store.status(), ProgressStore::Status::Open);
    const SongCharacters& song = f.form->songCharacters();
    const QList<SongCharacters::Entry>& e = song.entries();
    // Two characters of a later line fall due, one of the first line too.
    int b = 1;
    while (e[b].line == e[0].line)
        ++b;
    const QString known = e[0].character, dueA = e[1].character, learning = e[2].character,
                  dueB1 = e[b].character, dueB2 = e[b + 1].character,
                  unwritten = e[b + 2].character;
    for (int d : {-40, -37, -26})
        store.recordWriting(written(known, d, PadMode::Memory, 0, 0, e[0].line));
    store.recordWriting(written(dueA, -3, PadMode::Trace));
    store.recordWriting(written(learning, -1, PadMode::Trace));
    store.recordWriting(written(learning, 0, PadMode::Trace, 3, 2)); // traced: memory unmoved
    store.recordWriting(written(dueB1, -2, PadMode::Memory, 1, 1));
    store.recordWriting(written(dueB2, -2, PadMode::Trace, 2, 0));

    ProgressPage* page = f.form->ProgressPage1;
    QVERIFY(!page->grid); // made when the page is first shown
    f.form->PageControl1->setCurrentWidget(page);
    QVERIFY(page->isVisible());
    ProgressGrid* grid = page->grid;
    QCOMPARE(grid->count(), song.count());
    const QList<std::pair<QString, CharacterState>> states = {
        {known, CharacterState::Known},       {dueA, CharacterState::Due},
        {learning, CharacterState::Learning}, {dueB1, CharacterState::Due},
        {dueB2, CharacterState::Due},         {unwritten, CharacterState::NotWritten}};
    for (const auto& [c, s] : states)
        QCOMPARE(grid->state(song.indexOf(c)), s);
    QCOMPARE(page->knownLabel->text(), QString("已掌握 1 / %1 字").arg(song.count()));
    QCOMPARE(page->todayLabel->text(), QString("今天写了 1 字"));
    QCOMPARE(page->streakLabel->text(), QString("连续 4 天"));
    // Nothing written yet on a day: the run up to the day before still counts.
    QCOMPARE(store.daysInARow(kToday + 1), 4);
    QCOMPARE(store.daysInARow(kToday + 2), 0);
    QList<int> days(ProgressPage::kDays, 0);
    for (int back : {26, 3, 2, 1, 0})
        days[ProgressPage::kDays - 1 - back] = back == 2 ? 2 : 1;
    QCOMPARE(page->bars->counts(), days);
    QVERIFY(page->legend[int(CharacterState::Due)]->text().endsWith(" 3"));

    // Hovering shows the character, its pinyin and its last results.
    const QRect cell = grid->cellRect(song.indexOf(learning));
    QVERIFY(grid->rect().contains(cell));
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid, &help);
    const QString tip = QToolTip::text();
    QVERIFY2(tip.contains(QString(">%1</span>&nbsp;&nbsp;%2&nbsp;&nbsp;第1课")
                              .arg(learning, f.content().pinyinOf(learning))),
             qPrintable(tip));
    QVERIFY2(QRegularExpression("描红 提示2次<br>[^<]*描红 全对<").match(tip).hasMatch(),
             qPrintable(tip));

    // A click studies the character in its line.
    QTest::mouseClick(grid, Qt::LeftButton, {}, cell.center());
    QCOMPARE(f.form->PageControl1->currentIndex(), 0);
    QCOMPARE(f.form->state.rowLine, e[2].line);
    const int n = int(f.rowCaptions(1).indexOf(learning)) + 1;
    QVERIFY(n > 0);
    QCOMPARE(f.form->button(n)->textColor(), QColor(255, 0, 0));
    QCOMPARE(f.form->Panel1->caption(), learning);
    QCOMPARE(f.form->Panel1->mode(), PadMode::Free);

    // Review takes the line with the most due characters, from memory.
    f.form->PageControl1->setCurrentWidget(page);
    QVERIFY(page->reviewButton->isEnabled());
    QTest::mouseClick(page->reviewButton, Qt::LeftButton);
    QCOMPARE(f.form->PageControl1->currentIndex(), 0);
    QCOMPARE(f.form->state.rowLine, e[b].line);
    QCOMPARE(f.rowCaptions(1).first(), dueB1);
    QCOMPARE(f.form->button(1)->textColor(), QColor(255, 0, 0));
    QCOMPARE(f.form->Panel1->mode(), PadMode::Memory);

    // Written from memory, due characters leave the review.
    store.recordWriting(written(dueB1, 0, PadMode::Memory));
    store.recordWriting(written(dueB2, 0, PadMode::Memory));
    store.recordWriting(written(dueA, 0, PadMode::Memory));
    f.form->PageControl1->setCurrentWidget(page);
    QCOMPARE(grid->state(song.indexOf(dueB1)), CharacterState::Learning);
    QVERIFY(page->dueCharacters().isEmpty());
    QVERIFY(!page->reviewButton->isEnabled());
    QCOMPARE(f.reporter.messages, QStringList());
}

void TestProgress::exportCsv() {
    FormFixture f;
    ProgressStore& store = f.form->progressStore();
    QTRY_COMPARE(store.status(), ProgressStore::Status::Open);
    store.recordWriting(written("人", -1, PadMode::Memory, 1, 0, 12));
    store.recordWriting(written("口", 0, PadMode::Trace, 0, 2));
    store.recordSeen("大", ProgressSink::Seen::Heard, 7);
    const QString file = f.dir.filePath("history.csv");
    ProgressPage* page = f.form->ProgressPage1;
    page->setExportFileForTesting(file);
    f.form->PageControl1->setCurrentWidget(page);
    QSignalSpy done(page, &ProgressPage::exported);
    QTest::mouseClick(page->exportButton, Qt::LeftButton);
    QVERIFY(done.wait(20000));
    QCOMPARE(done.first().first().toInt(), 3);
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(csv.readAll()).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0], QString("time,kind,character,song_line,mode,leniency,strokes,"
                              "strokes_missed,hints,seconds,rating"));
    QVERIFY2(rows[1].endsWith(",writing,人,12,memory,medium,4,1,0,6.5,hard"), qPrintable(rows[1]));
    QVERIFY(
        rows[1].startsWith(QDate::fromJulianDay(kToday - 1).toString(Qt::ISODate) + "T10:00:00"));
    QVERIFY2(rows[2].endsWith(",writing,口,,trace,medium,4,0,2,6.5,again"), qPrintable(rows[2]));
    QVERIFY2(rows[3].endsWith(",heard,大,7,,,,,,,"), qPrintable(rows[3]));
    QCOMPARE(f.reporter.messages, QStringList());
}

int main(int argc, char* argv[]) {
    if (argc == 3 && QByteArray(argv[1]) == "--write-forever") {
        QCoreApplication app(argc, argv);
        return writeForever(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestProgress t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_progress.moc"
