#include "writing/WritingCheck.h"

#include <QDateTime>
#include <QLineF>

void WritingCheck::start(const QString& character, const StrokeData& data) {
    m_character = character;
    m_data = data;
    m_model = Grading::Character(data);
    restart();
}

void WritingCheck::restart() {
    m_fit.clear();
    m_next = 0;
    m_misses = QList<int>(m_data.strokeCount(), 0);
    m_hinted = QList<bool>(m_data.strokeCount(), false);
    m_firstStart = m_lastEnd = -1;
}

WritingCheck::Outcome WritingCheck::strokeDone(const QPolygonF& points, qint64 startMs,
                                               qint64 endMs) {
    Outcome out;
    if (!hasData() || isFinished() || points.isEmpty())
        return out;
    double reach = 0;
    for (const QPointF& p : points)
        reach = std::max(reach, QLineF(points.first(), p).length());
    if (reach < kTiny)
        return out;

    if (m_firstStart < 0)
        m_firstStart = startMs;
    m_lastEnd = endMs;
    out.stroke = m_next;
    const Grading::Placement placement = m_fit.placement();
    const Grading::Grade g = Grading::grade(m_model, m_next, points, placement, m_leniency);
    out.reason = g.reason;
    if (!g.accepted) {
        out.kind = Outcome::Rejected;
        int& misses = m_misses[m_next];
        ++misses;
        if (misses == kMissesBeforeHint && !m_hinted[m_next]) {
            m_hinted[m_next] = true;
            out.hintNow = true;
        }
        return out;
    }
    out.kind = Outcome::Accepted;
    Grading::Shape written;
    if (Grading::writtenShape(points, Grading::Placement(), &written))
        m_fit.add(m_model.stroke(m_next), written);
    ++m_next;
    out.finished = isFinished();
    return out;
}

WritingResult WritingCheck::result(PadMode mode) const {
    WritingResult r;
    r.character = m_character;
    r.finishedAt = QDateTime::currentDateTime();
    r.mode = mode;
    r.leniency = m_leniency;
    r.strokes = m_data.strokeCount();
    for (int i = 0; i < r.strokes; ++i) {
        if (m_misses.value(i) > 0)
            ++r.strokesMissed;
        if (m_hinted.value(i))
            ++r.hints;
    }
    if (m_firstStart >= 0 && m_lastEnd >= m_firstStart)
        r.seconds = double(m_lastEnd - m_firstStart) / 1000.0;
    return r;
}
