#pragma once

#include "content/StrokeData.h"
#include "state/ProgressSink.h"
#include "writing/StrokeGrader.h"

#include <QList>
#include <QPolygonF>
#include <QString>

// One character written stroke by stroke: which stroke is due, the misses and
// hints so far, and the learner's placement from the strokes written.
// Points are in the stroke data's square, y downwards.
class WritingCheck {
public:
    // Misses on one stroke before its start and direction are shown.
    static constexpr int kMissesBeforeHint = 3;
    // A stroke that stays this close to where it began is a click, not a stroke.
    static constexpr double kTiny = 14;

    struct Outcome {
        enum Kind { Ignored, Accepted, Rejected } kind = Ignored;
        Grading::Reason reason = Grading::Reason::None;
        int stroke = -1;       // the stroke that was due
        bool hintNow = false;  // this miss brought the hint up
        bool finished = false; // the last stroke was accepted
    };

    void setLeniency(Leniency l) { m_leniency = l; }
    Leniency leniency() const { return m_leniency; }

    // Prepares for a character; with empty data there is nothing to check.
    void start(const QString& character, const StrokeData& data);
    // Starts the same character over.
    void restart();

    QString character() const { return m_character; }
    const StrokeData& data() const { return m_data; }
    bool hasData() const { return !m_data.isEmpty(); }
    bool isFinished() const { return hasData() && m_next >= m_data.strokeCount(); }
    int nextStroke() const { return m_next; }
    bool hintShown(int stroke) const { return m_hinted.value(stroke); }
    int misses(int stroke) const { return m_misses.value(stroke); }
    Grading::Placement placement() const { return m_fit.placement(); }

    // A finished stroke, its points and when it began and ended (ms on any
    // steady clock).
    Outcome strokeDone(const QPolygonF& points, qint64 startMs, qint64 endMs);

    // What the character came to, once finished.
    WritingResult result(PadMode mode) const;

private:
    QString m_character;
    StrokeData m_data;
    Grading::Character m_model;
    Grading::PlacementFit m_fit;
    Leniency m_leniency = Leniency::Medium;
    int m_next = 0;
    QList<int> m_misses;
    QList<bool> m_hinted;
    qint64 m_firstStart = -1;
    qint64 m_lastEnd = -1;
};
