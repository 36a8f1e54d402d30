#include "state/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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

QString withSlash(QString dir) {
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}
} // namespace

QString AppPaths::programDir() {
    return withSlash(overrideDir().isEmpty() ? QCoreApplication::applicationDirPath()
                                             : overrideDir());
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

QString AppPaths::dataPath(const QString& name) {
    const QString beside = programDir() + name;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = programDir() + QStringLiteral("../share/" MUB_DATA_NAME "/") + name;
    if (QFileInfo::exists(installed))
        return QDir::cleanPath(installed);
    return beside;
}

QString AppPaths::libraryPath(const QString& name) {
    const QString beside = programDir() + name;
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(programDir() + QStringLiteral(MUB_LIBRARY_DIR "/") + name);
}

QString AppPaths::settingsFile() {
    const QString dir = programDir();
    return settingsFileFor(dir, QFileInfo(dir).isWritable(),
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString AppPaths::settingsFileFor(const QString& programDir, bool programDirWritable,
                                  const QString& configDir) {
    if (programDirWritable || configDir.isEmpty())
        return withSlash(programDir) + QStringLiteral("data/SysSet.ini");
    return withSlash(configDir) + appId() + QStringLiteral("/SysSet.ini");
}
