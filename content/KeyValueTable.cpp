#include "content/KeyValueTable.h"

KeyValueTable::KeyValueTable(const QStringList& rows) : m_rowCount(int(rows.size())) {
    for (const QString& row : rows) {
        const qsizetype eq = row.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = row.left(eq).toCaseFolded();
        if (!m_first.contains(key))
            m_first.insert(key, row.mid(eq + 1));
    }
}

QString KeyValueTable::value(const QString& key) const {
    return m_first.value(key.toCaseFolded());
}
