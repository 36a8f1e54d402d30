#include "progress/ProgressStore.h"

#include "state/Reporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

// Another copy's transactions last a millisecond or so. Work off the UI thread
// waits for them longer; a write on it gives up soon and is tried again later.
constexpr int kBusyMs = 2000;
constexpr int kWriteBusyMs = 100;
constexpr int kRetryMs = 1000;
const char* const kFile = "progress.sqlite";

int s_today = 0;

QString newConnectionName() {
    static std::atomic<int> n{0};
    return QStringLiteral("progress-%1").arg(++n);
}

// An SQLite connection that is closed and removed with its scope.
class Connection {
public:
    Connection(const QString& path, bool readOnly = false) : m_name(newConnectionName()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyMs);
        if (readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        db.open();
    }
    ~Connection() {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

bool isDamage(const QSqlError& e) {
    const int code = e.nativeErrorCode().toInt() & 0xff;
    return code == 11 /* SQLITE_CORRUPT */ || code == 26 /* SQLITE_NOTADB */;
}

QString describe(const QSqlError& e) {
    const QString t = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return t.isEmpty() ? QStringLiteral("unknown error") : t;
}

bool exec(QSqlDatabase& db, const QString& sql, QSqlError* error) {
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    *error = q.lastError();
    return false;
}

using Memories = QHash<QString, Fsrs::Memory>;

bool loadMemories(const QSqlDatabase& db, Memories* out) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT character, stability, difficulty, last_day, due_day,"
                               " reviews, lapses FROM card")))
        return false;
    out->clear();
    while (q.next()) {
        out->insert(q.value(0).toString(),
                    Fsrs::Memory{q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toInt(),
                                 q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()});
    }
    return true;
}

enum class Check { Ok, Damaged, Failed };
struct Checked {
    Check check;
    QString reason;
};

// Opens the file, checks it and brings its schema up to date.
Checked checkAndMigrate(const QString& path, Memories* memories) {
    Connection c(path);
    QSqlDatabase db = c.db();
    if (!db.isOpen())
        return {isDamage(db.lastError()) ? Check::Damaged : Check::Failed,
                describe(db.lastError())};
    QSqlError e;
    auto fail = [&e] { return Checked{isDamage(e) ? Check::Damaged : Check::Failed, describe(e)}; };
    if (!exec(db, QStringLiteral("PRAGMA journal_mode=WAL"), &e))
        return fail();
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check(1)"))) {
        e = check.lastError();
        return fail();
    }
    if (check.next() && check.value(0).toString() != QStringLiteral("ok"))
        return {Check::Damaged, check.value(0).toString()};
    check.finish();
    QString error;
    if (!ProgressStore::migrate(db, ProgressStore::kVersion, &error))
        return {Check::Failed, error};
    if (!loadMemories(db, memories))
        return {Check::Failed, describe(db.lastError())};
    return {Check::Ok, {}};
}

// Moves a damaged store and its journal files aside under a name of their
// own; returns the new name of the store, empty when it could not be moved.
QString moveAside(const QString& path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(path, target))
        return {};
    for (const char* companion : {"-wal", "-shm"}) {
        const QString from = path + QLatin1String(companion);
        if (QFileInfo::exists(from))
            QFile::rename(from, target + QLatin1String(companion));
    }
    return target;
}

struct Prepared {
    bool ok = false;
    QString message; // said to the learner once, also when ok
    Memories memories;
};

// Runs on a worker thread: everything about opening that may take a while.
Prepared prepare(const QString& folder) {
    Prepared p;
    const QString notKept = QStringLiteral("Progress will not be kept in this session: %1");
    if (!QDir().mkpath(folder))
        return {false, notKept.arg(QStringLiteral("the folder %1 cannot be made.")
                                       .arg(QDir::toNativeSeparators(folder)))};
    const QString path = QDir(folder).filePath(QLatin1String(kFile));
    if (!QFileInfo(folder).isWritable() ||
        (QFileInfo::exists(path) && !QFileInfo(path).isWritable()))
        return {false, notKept.arg(QStringLiteral("the folder %1 cannot be written.")
                                       .arg(QDir::toNativeSeparators(folder)))};
    Checked c = checkAndMigrate(path, &p.memories);
    if (c.check == Check::Failed)
        return {false, notKept.arg(c.reason)};
    if (c.check == Check::Ok) {
        p.ok = true;
        return p;
    }
    const QString aside = moveAside(path);
    if (aside.isEmpty())
        return {false, notKept.arg(QStringLiteral("the file %1 is damaged (%2) and cannot be moved "
                                                  "aside.")
                                       .arg(QDir::toNativeSeparators(path), c.reason))};
    const QString said = QStringLiteral("The progress file was damaged (%1). It was kept as %2 "
                                        "and a new one was started.")
                             .arg(c.reason, QDir::toNativeSeparators(aside));
    c = checkAndMigrate(path, &p.memories);
    if (c.check != Check::Ok)
        return {false, said + QLatin1Char(' ') + notKept.arg(c.reason)};
    p.ok = true;
    p.message = said;
    return p;
}

// The schema, one step per version; a step never changes once released.
bool migrateTo1(QSqlDatabase& db, QSqlError* e) {
    return exec(db,
                QStringLiteral("CREATE TABLE writing ("
                               " id INTEGER PRIMARY KEY,"
                               " character TEXT NOT NULL,"
                               " finished_at INTEGER NOT NULL," // ms since the epoch
                               " day INTEGER NOT NULL,"         // local Julian day
                               " mode INTEGER NOT NULL,"
                               " leniency INTEGER NOT NULL,"
                               " strokes INTEGER NOT NULL,"
                               " strokes_missed INTEGER NOT NULL,"
                               " hints INTEGER NOT NULL,"
                               " seconds REAL NOT NULL,"
                               " song_line INTEGER)"), // NULL for free text
                e) &&
           exec(db,
                QStringLiteral("CREATE INDEX writing_character ON writing(character, finished_at)"),
                e) &&
           exec(db, QStringLiteral("CREATE INDEX writing_day ON writing(day, character)"), e) &&
           exec(db,
                QStringLiteral("CREATE TABLE seen ("
                               " id INTEGER PRIMARY KEY,"
                               " character TEXT NOT NULL,"
                               " at INTEGER NOT NULL,"
                               " day INTEGER NOT NULL,"
                               " how INTEGER NOT NULL," // 0 selected, 1 heard
                               " song_line INTEGER)"),
                e);
}

bool storeMemory(QSqlQuery& q, const QString& c, const Fsrs::Memory& m, qint64 writingId) {
    q.bindValue(0, c);
    q.bindValue(1, m.stability);
    q.bindValue(2, m.difficulty);
    q.bindValue(3, m.lastDay);
    q.bindValue(4, m.dueDay);
    q.bindValue(5, m.reviews);
    q.bindValue(6, m.lapses);
    q.bindValue(7, writingId);
    return q.exec();
}

const QString kStoreMemory = QStringLiteral(
    "INSERT OR REPLACE INTO card(character, stability, difficulty, last_day, due_day, reviews,"
    " lapses, last_writing) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");

// Memory states, replayed from the history written before they were kept.
bool migrateTo2(QSqlDatabase& db, QSqlError* e) {
    if (!exec(db,
              QStringLiteral("CREATE TABLE card ("
                             " character TEXT PRIMARY KEY,"
                             " stability REAL NOT NULL,"
                             " difficulty REAL NOT NULL,"
                             " last_day INTEGER NOT NULL,"
                             " due_day INTEGER NOT NULL,"
                             " reviews INTEGER NOT NULL,"
                             " lapses INTEGER NOT NULL,"
                             " last_writing INTEGER NOT NULL REFERENCES writing(id))"
                             " WITHOUT ROWID"),
              e) ||
        !exec(db, QStringLiteral("CREATE INDEX card_due ON card(due_day)"), e))
        return false;
    QSqlQuery history(db);
    history.setForwardOnly(true);
    if (!history.exec(QStringLiteral("SELECT id, character, day, mode, strokes_missed, hints"
                                     " FROM writing ORDER BY id"))) {
        *e = history.lastError();
        return false;
    }
    QHash<QString, std::pair<Fsrs::Memory, qint64>> cards;
    while (history.next()) {
        const QString c = history.value(1).toString();
        auto it = cards.find(c);
        const bool has = it != cards.end();
        if (!ProgressStore::movesMemory(has, PadMode(history.value(3).toInt())))
            continue;
        const Fsrs::Rating rating =
            ProgressStore::ratingOf(history.value(4).toInt(), history.value(5).toInt());
        std::optional<Fsrs::Memory> before;
        if (has)
            before = it->first;
        cards[c] = {Fsrs::review(before, rating, history.value(2).toInt()),
                    history.value(0).toLongLong()};
    }
    QSqlQuery insert(db);
    insert.prepare(kStoreMemory);
    for (auto it = cards.cbegin(); it != cards.cend(); ++it) {
        if (!storeMemory(insert, it.key(), it->first, it->second)) {
            *e = insert.lastError();
            return false;
        }
    }
    return true;
}

QString csvField(const QString& s) {
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r'))
        return s;
    QString q = s;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

const char* const kModes[] = {"free", "trace", "memory"};
const char* const kLeniencies[] = {"loose", "medium", "strict"};
const char* const kRatings[] = {"", "again", "hard", "good", "easy"};

QString nameOf(const char* const* names, int count, const QVariant& v) {
    const int i = v.toInt();
    return v.isNull() || i < 0 || i >= count ? QString() : QString::fromLatin1(names[i]);
}

struct Exported {
    int rows = 0;
    QString error;
};

Exported exportHistory(const QString& dbPath, const QString& file) {
    Connection c(dbPath, true);
    QSqlDatabase db = c.db();
    if (!db.isOpen())
        return {0, describe(db.lastError())};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            "SELECT finished_at AS t, 'writing', character, song_line, mode, leniency, strokes,"
            " strokes_missed, hints, seconds FROM writing"
            " UNION ALL SELECT at, CASE how WHEN 0 THEN 'selected' ELSE 'heard' END, character,"
            " song_line, NULL, NULL, NULL, NULL, NULL, NULL FROM seen ORDER BY t")))
        return {0, describe(q.lastError())};
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return {0, out.errorString()};
    QByteArray chunk = "time,kind,character,song_line,mode,leniency,strokes,strokes_missed,hints,"
                       "seconds,rating\r\n";
    int rows = 0;
    while (q.next()) {
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong());
        const bool writing = q.value(1).toString() == QStringLiteral("writing");
        QStringList f;
        f << t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate) << q.value(1).toString()
          << csvField(q.value(2).toString())
          << (q.value(3).isNull() ? QString() : q.value(3).toString())
          << nameOf(kModes, 3, q.value(4)) << nameOf(kLeniencies, 3, q.value(5))
          << (writing ? q.value(6).toString() : QString())
          << (writing ? q.value(7).toString() : QString())
          << (writing ? q.value(8).toString() : QString())
          << (writing ? QString::number(q.value(9).toDouble(), 'f', 1) : QString())
          << (writing ? QString::fromLatin1(kRatings[int(
                            ProgressStore::ratingOf(q.value(7).toInt(), q.value(8).toInt()))])
                      : QString());
        chunk += f.join(u',').toUtf8() + "\r\n";
        ++rows;
        if (chunk.size() > 1 << 16) {
            out.write(chunk);
            chunk.clear();
        }
    }
    if (q.lastError().isValid())
        return {0, describe(q.lastError())};
    out.write(chunk);
    if (!out.commit())
        return {0, out.errorString()};
    return {rows, {}};
}

} // namespace

struct ProgressStore::Statements {
    explicit Statements(const QSqlDatabase& db)
        : begin(db), commit(db), rollback(db), insertWriting(db), findMemory(db), storeMemory(db),
          insertSeen(db) {}
    QSqlQuery begin, commit, rollback, insertWriting, findMemory, storeMemory, insertSeen;
};

ProgressStore::ProgressStore(Reporter& reporter, QObject* parent)
    : QObject(parent), m_reporter(reporter), m_retry(new QTimer(this)) {
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryMs);
    connect(m_retry, &QTimer::timeout, this, &ProgressStore::flush);
}

ProgressStore::~ProgressStore() {
    if (m_opener) {
        m_opener->wait();
        delete m_opener;
    }
    flush(); // a last try for results still waiting
    m_q.reset();
    if (!m_connection.isEmpty()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

void ProgressStore::open(const QString& folder) {
    if (m_status != Status::Closed)
        return;
    m_status = Status::Opening;
    m_path = QDir(folder).filePath(QLatin1String(kFile));
    auto result = std::make_shared<Prepared>();
    m_opener = QThread::create([folder, result] { *result = prepare(folder); });
    connect(m_opener, &QThread::finished, this, [this, result] {
        m_opener->deleteLater();
        attach(result->ok, result->message, std::move(result->memories));
    });
    m_opener->start();
}

void ProgressStore::attach(bool prepared, const QString& message,
                           QHash<QString, Fsrs::Memory> memories) {
    if (!message.isEmpty())
        m_reporter.error(message);
    if (prepared) {
        m_connection = newConnectionName();
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        m_db.setDatabaseName(m_path);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kWriteBusyMs));
        QSqlError e;
        // Committed results survive a killed program; the file stays whole
        // through a power loss, losing at most the last moments.
        prepared = m_db.open() && exec(m_db, QStringLiteral("PRAGMA foreign_keys=ON"), &e) &&
                   exec(m_db, QStringLiteral("PRAGMA synchronous=NORMAL"), &e);
        if (prepared) {
            m_q = std::make_unique<Statements>(m_db);
            prepared =
                m_q->begin.prepare(QStringLiteral("BEGIN IMMEDIATE")) &&
                m_q->commit.prepare(QStringLiteral("COMMIT")) &&
                m_q->rollback.prepare(QStringLiteral("ROLLBACK")) &&
                m_q->insertWriting.prepare(QStringLiteral(
                    "INSERT INTO writing(character, finished_at, day, mode, leniency, strokes,"
                    " strokes_missed, hints, seconds, song_line)"
                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")) &&
                m_q->findMemory.prepare(
                    QStringLiteral("SELECT stability, difficulty, last_day, due_day, reviews,"
                                   " lapses FROM card WHERE character = ?")) &&
                m_q->storeMemory.prepare(kStoreMemory) &&
                m_q->insertSeen.prepare(QStringLiteral(
                    "INSERT INTO seen(character, at, day, how, song_line) VALUES (?, ?, ?, ?, ?)"));
        }
        if (!prepared) {
            m_reporter.error(QStringLiteral("Progress will not be kept in this session: %1")
                                 .arg(describe(m_db.lastError().isValid() ? m_db.lastError() : e)));
        }
    }
    m_status = prepared ? Status::Open : Status::Unavailable;
    if (prepared) {
        // Loaded on the worker a moment ago; a write by another copy in
        // between shows once that copy writes again.
        m_memories = std::move(memories);
        m_dataVersion = dataVersion();
    } else {
        m_pending.clear();
    }
    flush();
    emit ready();
}

void ProgressStore::recordWriting(const WritingResult& result) {
    if (m_status == Status::Unavailable)
        return;
    WritingResult r = result;
    if (!r.finishedAt.isValid())
        r.finishedAt = QDateTime::currentDateTime();
    m_pending.append(r);
    flush();
}

void ProgressStore::recordSeen(const QString& character, Seen how, int songLine) {
    if (m_status == Status::Unavailable || character.isEmpty())
        return;
    m_pending.append(SeenRecord{character, how, songLine, QDateTime::currentDateTime()});
    flush();
}

void ProgressStore::flush() {
    if (m_status != Status::Open || m_pending.isEmpty())
        return;
    while (!m_pending.isEmpty()) {
        QSqlError error;
        const bool ok = std::visit([this, &error](const auto& p) { return write(p, &error); },
                                   m_pending.first());
        if (!ok) {
            // Another copy holding the file is no fault: the write waits.
            const int code = error.nativeErrorCode().toInt() & 0xff;
            const bool busy = code == 5 /* SQLITE_BUSY */ || code == 6 /* SQLITE_LOCKED */;
            if (!busy && !m_writeFailureSaid) {
                m_writeFailureSaid = true;
                m_reporter.error(QStringLiteral("Progress could not be saved (%1); it is kept "
                                                "in memory and saved when the file allows.")
                                     .arg(describe(error)));
            }
            m_retry->start();
            break;
        }
        m_pending.removeFirst();
    }
}

bool ProgressStore::write(const WritingResult& r, QSqlError* error) {
    Statements& q = *m_q;
    auto failed = [&](QSqlQuery& which) {
        *error = which.lastError();
        q.rollback.exec();
        return false;
    };
    if (!q.begin.exec()) {
        *error = q.begin.lastError();
        return false;
    }
    const int day = dayOf(r.finishedAt);
    const QVariant line =
        r.songLine >= 0 ? QVariant(r.songLine) : QVariant(QMetaType::fromType<int>());
    QSqlQuery& w = q.insertWriting;
    w.bindValue(0, r.character);
    w.bindValue(1, r.finishedAt.toMSecsSinceEpoch());
    w.bindValue(2, day);
    w.bindValue(3, int(r.mode));
    w.bindValue(4, int(r.leniency));
    w.bindValue(5, r.strokes);
    w.bindValue(6, r.strokesMissed);
    w.bindValue(7, r.hints);
    w.bindValue(8, r.seconds);
    w.bindValue(9, line);
    if (!w.exec())
        return failed(w);
    const qint64 id = w.lastInsertId().toLongLong();
    QSqlQuery& f = q.findMemory;
    f.bindValue(0, r.character);
    if (!f.exec())
        return failed(f);
    std::optional<Fsrs::Memory> before;
    if (f.next()) {
        before = Fsrs::Memory{f.value(0).toDouble(), f.value(1).toDouble(), f.value(2).toInt(),
                              f.value(3).toInt(),    f.value(4).toInt(),    f.value(5).toInt()};
    }
    f.finish();
    std::optional<Fsrs::Memory> after;
    if (movesMemory(before.has_value(), r.mode)) {
        after = Fsrs::review(before, ratingOf(r.strokesMissed, r.hints), day);
        if (!storeMemory(q.storeMemory, r.character, *after, id))
            return failed(q.storeMemory);
    }
    if (!q.commit.exec())
        return failed(q.commit);
    if (after)
        m_memories.insert(r.character, *after);
    return true;
}

bool ProgressStore::write(const SeenRecord& s, QSqlError* error) {
    QSqlQuery& q = m_q->insertSeen;
    q.bindValue(0, s.character);
    q.bindValue(1, s.at.toMSecsSinceEpoch());
    q.bindValue(2, dayOf(s.at));
    q.bindValue(3, s.how == Seen::Selected ? 0 : 1);
    q.bindValue(4, s.songLine >= 0 ? QVariant(s.songLine) : QVariant(QMetaType::fromType<int>()));
    if (q.exec())
        return true;
    *error = q.lastError();
    return false;
}

qint64 ProgressStore::dataVersion() const {
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("PRAGMA data_version")) && q.next() ? q.value(0).toLongLong() : -1;
}

const QHash<QString, Fsrs::Memory>& ProgressStore::memories() const {
    if (m_status != Status::Open)
        return m_memories;
    const qint64 version = dataVersion();
    if (version != m_dataVersion && loadMemories(m_db, &m_memories))
        m_dataVersion = version;
    return m_memories;
}

QMap<int, int> ProgressStore::charactersPerDay(int firstDay, int lastDay) const {
    QMap<int, int> out;
    if (m_status != Status::Open)
        return out;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT day, COUNT(DISTINCT character) FROM writing"
                             " WHERE day BETWEEN ? AND ? GROUP BY day"));
    q.bindValue(0, firstDay);
    q.bindValue(1, lastDay);
    q.exec();
    while (q.next())
        out.insert(q.value(0).toInt(), q.value(1).toInt());
    return out;
}

int ProgressStore::daysInARow(int today) const {
    if (m_status != Status::Open)
        return 0;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT DISTINCT day FROM writing WHERE day <= ? ORDER BY day DESC"));
    q.bindValue(0, today);
    q.exec();
    int n = 0;
    int expected = today;
    while (q.next()) {
        const int day = q.value(0).toInt();
        // Nothing written yet today: the run up to yesterday still counts.
        if (n == 0 && day == today - 1)
            expected = day;
        if (day != expected)
            break;
        ++n;
        --expected;
    }
    return n;
}

QList<ProgressStore::Result> ProgressStore::lastResults(const QString& character, int n) const {
    QList<Result> out;
    if (m_status != Status::Open)
        return out;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT finished_at, mode, strokes, strokes_missed, hints FROM writing"
                             " WHERE character = ? ORDER BY finished_at DESC LIMIT ?"));
    q.bindValue(0, character);
    q.bindValue(1, n);
    q.exec();
    while (q.next()) {
        out.append({QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong()),
                    PadMode(q.value(1).toInt()), q.value(2).toInt(), q.value(3).toInt(),
                    q.value(4).toInt()});
    }
    return out;
}

void ProgressStore::exportCsv(const QString& file, QObject* context,
                              std::function<void(int, const QString&)> done) const {
    if (m_status != Status::Open) {
        QTimer::singleShot(0, context, [done] { done(0, QStringLiteral("no progress is kept")); });
        return;
    }
    auto result = std::make_shared<Exported>();
    QThread* t =
        QThread::create([path = m_path, file, result] { *result = exportHistory(path, file); });
    connect(t, &QThread::finished, context, [t, result, done] {
        t->deleteLater();
        done(result->rows, result->error);
    });
    connect(context, &QObject::destroyed, t, [t] { t->wait(); });
    t->start();
}

Fsrs::Rating ProgressStore::ratingOf(int strokesMissed, int hints) {
    if (hints > 0)
        return Fsrs::Rating::Again;
    return strokesMissed > 0 ? Fsrs::Rating::Hard : Fsrs::Rating::Good;
}

bool ProgressStore::movesMemory(bool hasMemory, PadMode mode) {
    return !hasMemory || mode == PadMode::Memory;
}

CharacterState ProgressStore::stateOf(const Fsrs::Memory* m, int today) {
    if (!m)
        return CharacterState::NotWritten;
    if (m->dueDay <= today)
        return CharacterState::Due;
    return m->stability >= kKnownStability ? CharacterState::Known : CharacterState::Learning;
}

int ProgressStore::dayOf(const QDateTime& t) {
    return int(t.toLocalTime().date().toJulianDay());
}

int ProgressStore::today() {
    return s_today ? s_today : int(QDate::currentDate().toJulianDay());
}

void ProgressStore::setTodayForTesting(int day) {
    s_today = day;
}

bool ProgressStore::migrate(QSqlDatabase& db, int toVersion, QString* error) {
    QSqlError e;
    if (!exec(db, QStringLiteral("BEGIN IMMEDIATE"), &e)) {
        *error = describe(e);
        return false;
    }
    QSqlQuery v(db);
    int version =
        v.exec(QStringLiteral("PRAGMA user_version")) && v.next() ? v.value(0).toInt() : -1;
    v.finish();
    bool ok = version >= 0;
    if (version > kVersion) {
        exec(db, QStringLiteral("ROLLBACK"), &e);
        *error = QStringLiteral("the file was made by a newer version of the program");
        return false;
    }
    using Step = bool (*)(QSqlDatabase&, QSqlError*);
    constexpr Step steps[] = {migrateTo1, migrateTo2};
    for (; ok && version < toVersion; ++version)
        ok = steps[version](db, &e);
    // Setting the version also proves the file can be written.
    ok = ok && exec(db, QStringLiteral("PRAGMA user_version=%1").arg(version), &e) &&
         exec(db, QStringLiteral("COMMIT"), &e);
    if (!ok) {
        *error = describe(e.isValid() ? e : v.lastError());
        QSqlError ignored;
        exec(db, QStringLiteral("ROLLBACK"), &ignored);
    }
    return ok;
}
