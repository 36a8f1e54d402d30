#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class Reporter;
struct RunState;

// The position written to data/SysSet.ini beside the executable, when that
// file exists. The file is never created and never read back for the position.
class SettingsFile {
public:
    using Writer = std::function<bool(const QString& path, const QByteArray& text)>;

    SettingsFile(RunState& state, Reporter& reporter);

    // False, after reporting, when the file exists but cannot be written.
    bool write(qint32 n);

    // Tests replace the final write (the file's replacement) to make it fail.
    void setWriterForTesting(Writer w) { m_writer = std::move(w); }

private:
    RunState& m_state;
    Reporter& m_reporter;
    Writer m_writer;
};
