#pragma once

#include "state/Reporter.h"
#include "study/ClipPlayer.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

// Remembers every error instead of showing a box.
class RecordingReporter : public Reporter {
public:
    void error(const QString& message) override { messages << message; }
    QStringList messages;
};

// Records what was asked of the player. Files named in `broken` fail to open;
// other paths count as present when they exist on disk or are in `present`.
class FakeClipPlayer : public ClipPlayer {
public:
    explicit FakeClipPlayer(Reporter& reporter) : m_reporter(reporter) {}

    Result play(const QString& path) override {
        const QString name = QFileInfo(path).fileName();
        if (!present.contains(name) && !broken.contains(name) && !QFileInfo::exists(path))
            return Result::Missing;
        calls << QStringLiteral("play ") + name;
        if (broken.contains(name)) {
            m_reporter.error(QStringLiteral("Invalid data found when processing input"));
            playing.clear();
            return Result::Failed;
        }
        playing = name;
        return Result::Playing;
    }
    void stop() override {
        calls << QStringLiteral("stop");
        playing.clear();
    }

    QSet<QString> present;
    QSet<QString> broken;
    QStringList calls;
    QString playing;

private:
    Reporter& m_reporter;
};
