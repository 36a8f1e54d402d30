#include "state/SettingsFile.h"

#include "state/AppPaths.h"
#include "state/IniText.h"
#include "state/Reporter.h"
#include "state/RunState.h"

#include <QFile>
#include <QFileInfo>

namespace {
bool writeInPlace(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = f.write(text) == text.size();
    return f.flush() && ok;
}
} // namespace

SettingsFile::SettingsFile(RunState& state, Reporter& reporter)
    : m_state(state), m_reporter(reporter), m_writer(writeInPlace) {}

bool SettingsFile::write(qint32 n) {
    m_state.iniPath = AppPaths::settingsFile();
    const QFileInfo info(m_state.iniPath);
    if (!info.isFile())
        return true;
    QFile f(m_state.iniPath);
    QByteArray text;
    bool ok = f.open(QIODevice::ReadOnly);
    if (ok) {
        text = f.readAll();
        f.close();
        ok = m_writer(m_state.iniPath,
                      setIniValue(text, "SysSet", "ListBoxIndex", QByteArray::number(n)));
    }
    if (!ok) {
        m_reporter.error(QStringLiteral("Unable to write to %1").arg(m_state.iniPath));
        return false;
    }
    return true;
}
