#pragma once

#include "progress/Fsrs.h"
#include "state/ProgressSink.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <variant>

class QSqlError;
class QSqlQuery;
class QThread;
class QTimer;
class Reporter;

// How a character stands for the learner on a given day.
enum class CharacterState { NotWritten, Learning, Known, Due };

// What the learner writes and sees, kept in one SQLite file in the user's data
// folder, with a memory state per character that the FSRS model updates from
// each writing result. Opening (checks, migrations, moving a damaged file
// aside) runs on a worker thread; each write is one short transaction on the
// calling thread. Results recorded before the store is open, or while another
// copy of the program holds the file, wait in memory and follow.
class ProgressStore : public QObject, public ProgressSink {
    Q_OBJECT
public:
    enum class Status { Closed, Opening, Open, Unavailable };
    static constexpr int kVersion = 2;
    static constexpr double kKnownStability = 21; // days

    explicit ProgressStore(Reporter& reporter, QObject* parent = nullptr);
    ~ProgressStore() override;

    // Opens progress.sqlite in folder; `ready` follows on this thread.
    void open(const QString& folder);
    Status status() const { return m_status; }
    QString path() const { return m_path; }

    void recordWriting(const WritingResult& result) override;
    void recordSeen(const QString& character, Seen how, int songLine) override;
    int pendingCount() const { return int(m_pending.size()); }

    // Reads for the progress page; empty while the store is not open. The
    // memory states are kept in memory and read again only after another
    // copy of the program has written.
    const QHash<QString, Fsrs::Memory>& memories() const;
    // Distinct characters written on each day from firstDay to lastDay that has any.
    QMap<int, int> charactersPerDay(int firstDay, int lastDay) const;
    // Days in a row with writing, ending today, or yesterday while today has none yet.
    int daysInARow(int today) const;
    struct Result {
        QDateTime at;
        PadMode mode;
        int strokes;
        int missed;
        int hints;
    };
    QList<Result> lastResults(const QString& character, int n) const;

    // Writes the whole history as CSV (UTF-8, a header row) on a worker thread;
    // done runs in context with the number of rows, or an error text.
    void exportCsv(const QString& file, QObject* context,
                   std::function<void(int rows, const QString& error)> done) const;

    static Fsrs::Rating ratingOf(int strokesMissed, int hints);
    // Results written with the character in view (trace, free) start a memory
    // but do not move it: only writing from memory is a test of recall.
    static bool movesMemory(bool hasMemory, PadMode mode);
    static CharacterState stateOf(const Fsrs::Memory* m, int today);

    // Local calendar day as a Julian day number; tests fix today.
    static int dayOf(const QDateTime& t);
    static int today();
    static void setTodayForTesting(int day); // 0 for the real date

    // Brings a store up to the given schema version in one transaction.
    static bool migrate(QSqlDatabase& db, int toVersion, QString* error);

signals:
    void ready(); // open has finished, whatever came of it

private:
    struct SeenRecord {
        QString character;
        Seen how;
        int songLine;
        QDateTime at;
    };
    using Pending = std::variant<WritingResult, SeenRecord>;

    void attach(bool prepared, const QString& message, QHash<QString, Fsrs::Memory> memories);
    qint64 dataVersion() const;
    void flush();
    bool write(const WritingResult& r, QSqlError* error);
    bool write(const SeenRecord& s, QSqlError* error);

    Reporter& m_reporter;
    Status m_status = Status::Closed;
    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    QList<Pending> m_pending;
    QTimer* m_retry;
    QPointer<QThread> m_opener;
    bool m_writeFailureSaid = false;
    mutable QHash<QString, Fsrs::Memory> m_memories;
    mutable qint64 m_dataVersion = -1; // as of m_memories
    struct Statements;
    std::unique_ptr<Statements> m_q;
};
