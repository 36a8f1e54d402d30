#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Rows of the form key=value. For a key in several rows only the first row
// counts; keys match with letter case ignored; a row without "=" never matches.
class KeyValueTable {
public:
    KeyValueTable() = default;
    explicit KeyValueTable(const QStringList& rows);

    QString value(const QString& key) const;
    int rowCount() const { return m_rowCount; }

private:
    QHash<QString, QString> m_first; // case-folded key -> value of its first row
    int m_rowCount = 0;
};
