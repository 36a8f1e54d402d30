#include "content/KeyValueTable.h"

#include "content/ContentTables.h"

KeyValueTable::KeyValueTable(const QStringList& rows) : m_data(std::make_shared<Data>()) {
    m_data->rows = rows;
}

KeyValueTable KeyValueTable::fromFile(const QString& path) {
    KeyValueTable t;
    t.m_data = std::make_shared<Data>();
    t.m_data->path = path;
    return t;
}

void KeyValueTable::prepare() const {
    if (!m_data)
        return;
    Data& d = *m_data;
    std::call_once(d.built, [&d] {
        if (!d.path.isEmpty())
            d.rows = ContentTables::readLines(d.path);
        d.rowCount = int(d.rows.size());
        d.first.reserve(d.rows.size());
        for (const QString& row : std::as_const(d.rows)) {
            const qsizetype eq = row.indexOf(u'=');
            if (eq < 0)
                continue;
            const QString key = row.left(eq).toCaseFolded();
            if (!d.first.contains(key))
                d.first.insert(key, row.mid(eq + 1));
        }
        d.rows.clear();
    });
}

int KeyValueTable::rowCount() const {
    prepare();
    return m_data ? m_data->rowCount : 0;
}

QString KeyValueTable::value(const QString& key) const {
    if (!m_data)
        return {};
    prepare();
    return m_data->first.value(key.toCaseFolded());
}
