#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

// Rows of the form key=value. For a key in several rows only the first row
// counts; keys match with letter case ignored; a row without "=" never matches.
// The lookup index is built at the first lookup (a table from a file reads it
// then), so a start-up that looks nothing up does not pay for it; copies share
// the index.
class KeyValueTable {
public:
    KeyValueTable() = default;
    explicit KeyValueTable(const QStringList& rows);
    // The rows of a text file, read at the first lookup.
    static KeyValueTable fromFile(const QString& path);

    QString value(const QString& key) const;
    int rowCount() const;
    // Reads and indexes the rows now; safe from any thread.
    void prepare() const;

private:
    struct Data {
        std::once_flag built;
        QString path;
        QStringList rows;
        int rowCount = 0;
        QHash<QString, QString> first; // case-folded key -> value of its first row
    };
    std::shared_ptr<Data> m_data;
};
