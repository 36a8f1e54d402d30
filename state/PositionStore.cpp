#include "state/PositionStore.h"

#include "state/IniText.h"
#include "state/Reporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <limits>

namespace {
const char* const kKey = "ListBoxIndex/ListBoxIndex";

// A new store holds the position's key with no value in it, as the settings
// object itself keeps no empty group. Failing is silent: loading gives 0.
void createKey(const QString& file) {
    if (QFileInfo::exists(file) || !QDir().mkpath(QFileInfo(file).absolutePath()))
        return;
    QSaveFile f(file);
    if (f.open(QIODevice::WriteOnly) && f.write("[ListBoxIndex]\n") > 0)
        f.commit();
}
} // namespace

qint32 PositionStore::load() const {
    QVariant v;
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavrel"),
                        QStringLiteral("Mub"));
        v = store.value(kKey);
        createKey(store.fileName());
    }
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
    bool stored = store.status() == QSettings::NoError;
    if (store.status() == QSettings::FormatError) {
        // The status keeps the first problem, here a part of the file the
        // store could not read, and hides whether the write failed: the
        // file itself says. (Another settings object would show the value
        // still waiting in memory.)
        QFile f(store.fileName());
        stored = f.open(QIODevice::ReadOnly) &&
                 iniValue(f.readAll(), "ListBoxIndex", "ListBoxIndex") == QByteArray::number(n);
    }
    if (!stored) {
        m_reporter.error(QStringLiteral("Failed to set data for 'ListBoxIndex'"));
        return false;
    }
    return true;
}
