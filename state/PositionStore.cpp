#include "state/PositionStore.h"

#include "state/Reporter.h"

#include <QSettings>

#include <limits>

namespace {
const char* const kKey = "ListBoxIndex/ListBoxIndex";
}

qint32 PositionStore::load() const {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavrel"),
                    QStringLiteral("Mub"));
    const QVariant v = store.value(kKey);
    if (!v.isValid())
        return 0;
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(n);
}

bool PositionStore::save(qint32 n) const {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavrel"),
                    QStringLiteral("Mub"));
    store.setValue(kKey, n);
    store.sync();
    if (store.status() != QSettings::NoError) {
        m_reporter.error(QStringLiteral("Failed to set data for 'ListBoxIndex'"));
        return false;
    }
    return true;
}
