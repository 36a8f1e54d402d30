#pragma once

#include <QDateTime>
#include <QString>

// How strictly the writing check grades a stroke.
enum class Leniency { Loose, Medium, Strict }; // 宽, 中, 严

// The pad's three ways of writing.
enum class PadMode { Free, Trace, Memory }; // 自由写, 描红, 默写

// One character written through the writing check, from its first stroke to
// its last.
struct WritingResult {
    QString character;
    QDateTime finishedAt;
    PadMode mode = PadMode::Trace;
    Leniency leniency = Leniency::Medium;
    int strokes = 0;       // strokes of the character
    int strokesMissed = 0; // strokes not right at the first try
    int hints = 0;         // strokes whose hint was shown
    double seconds = 0;    // from the first stroke's start to the last stroke's end
    int songLine = -1;     // song-list index of the line the character came from; -1 for free text
};

// Where what the learner does is remembered. The window hands the real store
// to the pad and the study; tests hand a recorder. Calls never block.
class ProgressSink {
public:
    enum class Seen { Selected, Heard };
    virtual ~ProgressSink() = default;
    virtual void recordWriting(const WritingResult& result) = 0;
    virtual void recordSeen(const QString& character, Seen how, int songLine) = 0;
};

// A sink that keeps nothing, for when no store is open.
class NullProgressSink : public ProgressSink {
public:
    void recordWriting(const WritingResult&) override {}
    void recordSeen(const QString&, Seen, int) override {}
};
