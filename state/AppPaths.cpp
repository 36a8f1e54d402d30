#include "state/AppPaths.h"

#include <QCoreApplication>

namespace {
QString& overrideDir() {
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
