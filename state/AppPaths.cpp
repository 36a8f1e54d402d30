#include "state/AppPaths.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace {
QString& overrideDir() {
    static QString dir;
    return dir;
}
QString& overrideDataDir() {
    static QString dir;
    return dir;
}
} // namespace

QString AppPaths::programDir() {
    QString dir = overrideDir().isEmpty() ? QCoreApplication::applicationDirPath() : overrideDir();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

void AppPaths::setProgramDirForTesting(const QString& dir) {
    overrideDir() = dir;
}

QString AppPaths::dataDir() {
    if (!overrideDataDir().isEmpty())
        return overrideDataDir();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void AppPaths::setDataDirForTesting(const QString& dir) {
    overrideDataDir() = dir;
}
