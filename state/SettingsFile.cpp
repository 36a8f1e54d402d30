#include "state/SettingsFile.h"

#include "state/AppPaths.h"
#include "state/IniText.h"
#include "state/Reporter.h"
#include "state/RunState.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// The new text goes to a file beside the old one, synced and then renamed over
// it, so a full disk or a crash leaves the old file whole. A folder that takes
// no new files gets the text written in place, as a plain write would.
bool replaceFile(const QString& path, const QByteArray& text) {
    QSaveFile f(path);
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // commit() misses a write that fails while the buffer is flushed.
    if (f.write(text) != text.size() || !f.flush()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}
} // namespace

SettingsFile::SettingsFile(RunState& state, Reporter& reporter)
    : m_state(state), m_reporter(reporter), m_writer(replaceFile) {}

bool SettingsFile::write(qint32 n) {
    m_state.iniPath = AppPaths::settingsFile();
    const QFileInfo info(m_state.iniPath);
    if (!info.isFile())
        return true;
    QFile f(m_state.iniPath);
    // A new file renamed over a read-only one would get round its protection.
    bool ok = info.isWritable() && f.open(QIODevice::ReadOnly);
    if (ok) {
        const QByteArray text = f.readAll();
        f.close();
        const QByteArray updated =
            setIniValue(text, "SysSet", "ListBoxIndex", QByteArray::number(n));
        ok = !updated.isNull() && m_writer(m_state.iniPath, updated);
    }
    if (!ok) {
        m_reporter.error(QStringLiteral("Unable to write to %1").arg(m_state.iniPath));
        return false;
    }
    return true;
}
