#include "writing/StrokeGrader.h"

#include <algorithm>
#include <cmath>

namespace Grading {

namespace {

// Thresholds at the middle leniency, in data units unless said otherwise.
// Position is judged more loosely while the placement is unsure: before the
// first stroke the learner's character may sit anywhere near the middle.
constexpr double kPositionKnown = 70;   // mean distance once the placement is well known
constexpr double kPositionUnsure = 100; // added before the first stroke, less with each stroke
constexpr double kEndKnown = 110;       // start and end points
constexpr double kEndUnsure = 110;
constexpr double kShape = 0.55;    // Fréchet distance of the unit-spread shapes
constexpr double kLengthLow = 0.5; // written length / standard length
constexpr double kLengthHigh = 1.9;
constexpr double kLengthSlack = 30;  // added to both: a dot may be written as a short flick
constexpr double kDirection = 0.0;   // mean cosine of matching segments
constexpr double kSpreadFloor = 10;  // tiny strokes are not blown up beyond this
constexpr double kLaterBetter = 0.8; // a later stroke this much closer wins
// The scale of a placement fitted on little is held near 1, as if one more
// stroke of this spread had been written at the data's size.
constexpr double kPriorSpread = 120;

double dist(const QPointF& a, const QPointF& b) {
    const double dx = a.x() - b.x(), dy = a.y() - b.y();
    return std::sqrt(dx * dx + dy * dy);
}

struct Tolerance {
    double position, end, shape, lengthLow, lengthHigh;
};

Tolerance tolerance(const Placement& p, Leniency leniency) {
    const double f = factor(leniency);
    const double unsure = 1.0 / (1 + p.strokes);
    return {f * (kPositionKnown + kPositionUnsure * unsure), f * (kEndKnown + kEndUnsure * unsure),
            f * kShape, kLengthLow / f, kLengthHigh * f};
}

// Discrete Fréchet distance of two point sequences of equal length.
double frechet(const Points& a, const Points& b) {
    std::array<double, kPoints> row{};
    for (int j = 0; j < kPoints; ++j) {
        const double d = dist(a[0], b[size_t(j)]);
        row[size_t(j)] = j == 0 ? d : std::max(row[size_t(j - 1)], d);
    }
    for (int i = 1; i < kPoints; ++i) {
        double diag = row[0];
        row[0] = std::max(row[0], dist(a[size_t(i)], b[0]));
        for (int j = 1; j < kPoints; ++j) {
            const double up = row[size_t(j)];
            const double best = std::min({diag, up, row[size_t(j - 1)]});
            diag = up;
            row[size_t(j)] = std::max(best, dist(a[size_t(i)], b[size_t(j)]));
        }
    }
    return row[kPoints - 1];
}

struct Match {
    bool pass = false;
    Reason reason = Reason::None;
    double cost = 0;
};

Match compare(const Shape& w, const Shape& s, const Tolerance& t) {
    Match m;
    auto fail = [&m](Reason r) {
        m.reason = r;
        return m;
    };
    const double ratio = (w.length + kLengthSlack) / (s.length + kLengthSlack);
    if (ratio < t.lengthLow || ratio > t.lengthHigh)
        return fail(Reason::Length);
    double position = 0;
    for (int k = 0; k < kPoints; ++k)
        position += dist(w.points[size_t(k)], s.points[size_t(k)]);
    position /= kPoints;
    if (position > t.position)
        return fail(Reason::Position);
    if (dist(w.points[0], s.points[0]) > t.end)
        return fail(Reason::Start);
    if (dist(w.points[kPoints - 1], s.points[kPoints - 1]) > t.end)
        return fail(Reason::End);
    double along = 0, size = 0;
    for (int k = 1; k < kPoints; ++k) {
        const QPointF dw = w.points[size_t(k)] - w.points[size_t(k - 1)];
        const QPointF ds = s.points[size_t(k)] - s.points[size_t(k - 1)];
        along += QPointF::dotProduct(dw, ds);
        size += std::sqrt(QPointF::dotProduct(dw, dw) * QPointF::dotProduct(ds, ds));
    }
    if (size <= 0 || along / size < kDirection)
        return fail(Reason::Direction);
    const double shape = frechet(w.normal, s.normal);
    if (shape > t.shape)
        return fail(Reason::Shape);
    m.pass = true;
    m.cost = position / t.position + shape / t.shape;
    return m;
}

Shape reversed(const Shape& w) {
    Shape r = w;
    std::reverse(r.points.begin(), r.points.end());
    std::reverse(r.normal.begin(), r.normal.end());
    return r;
}

} // namespace

double factor(Leniency leniency) {
    switch (leniency) {
    case Leniency::Loose:
        return 1.35;
    case Leniency::Strict:
        return 0.75;
    case Leniency::Medium:
        break;
    }
    return 1.0;
}

bool makeShape(const QPolygonF& line, Shape* out) {
    const qsizetype n = line.size();
    if (n < 2)
        return false;
    // Cumulative length along the line.
    double total = 0;
    for (qsizetype i = 1; i < n; ++i)
        total += dist(line[i - 1], line[i]);
    if (total <= 0)
        return false;
    out->length = total;
    const double step = total / (kPoints - 1);
    qsizetype seg = 1;
    double segStart = 0; // length up to line[seg - 1]
    double segLen = dist(line[0], line[1]);
    for (int k = 0; k < kPoints; ++k) {
        const double at = k == kPoints - 1 ? total : k * step;
        while (seg < n - 1 && segStart + segLen < at) {
            segStart += segLen;
            ++seg;
            segLen = dist(line[seg - 1], line[seg]);
        }
        const double u = segLen > 0 ? std::clamp((at - segStart) / segLen, 0.0, 1.0) : 0.0;
        out->points[size_t(k)] = line[seg - 1] + (line[seg] - line[seg - 1]) * u;
    }
    QPointF c;
    for (const QPointF& p : out->points)
        c += p;
    c /= kPoints;
    out->centroid = c;
    double spread = 0;
    for (const QPointF& p : out->points)
        spread += QPointF::dotProduct(p - c, p - c);
    spread = std::max(std::sqrt(spread / kPoints), kSpreadFloor);
    for (int k = 0; k < kPoints; ++k)
        out->normal[size_t(k)] = (out->points[size_t(k)] - c) / spread;
    return true;
}

void PlacementFit::add(const Shape& standard, const Shape& written) {
    for (int k = 0; k < kPoints; ++k) {
        const QPointF s = standard.points[size_t(k)], w = written.points[size_t(k)];
        m_n += 1;
        m_sx += s.x();
        m_sy += s.y();
        m_wx += w.x();
        m_wy += w.y();
        m_ss += QPointF::dotProduct(s, s);
        m_sw += QPointF::dotProduct(s, w);
    }
    ++m_strokes;
}

Placement PlacementFit::placement() const {
    Placement p;
    if (m_n <= 0)
        return p;
    const double sxx = m_ss - (m_sx * m_sx + m_sy * m_sy) / m_n;
    const double sxw = m_sw - (m_sx * m_wx + m_sy * m_wy) / m_n;
    const double prior = kPoints * kPriorSpread * kPriorSpread;
    p.scale = std::clamp((sxw + prior) / (sxx + prior), 0.7, 1.4);
    p.shift = QPointF(m_wx - p.scale * m_sx, m_wy - p.scale * m_sy) / m_n;
    p.strokes = m_strokes;
    return p;
}

Character::Character(const StrokeData& data) {
    m_strokes.reserve(size_t(data.strokeCount()));
    for (const QPolygonF& median : data.medians()) {
        Shape s;
        if (!makeShape(median, &s)) {
            // A median of one point: a stroke too small to draw; give it a
            // tiny length so that it can still be compared.
            QPolygonF line{median.value(0), median.value(0) + QPointF(1, 0)};
            makeShape(line, &s);
        }
        m_strokes.push_back(s);
    }
}

bool writtenShape(const QPolygonF& written, const Placement& placement, Shape* out) {
    QPolygonF line(written.size());
    for (qsizetype i = 0; i < written.size(); ++i)
        line[i] = placement.toData(written[i]);
    return makeShape(line, out);
}

Grade grade(const Character& ch, int expected, const QPolygonF& written, const Placement& placement,
            Leniency leniency) {
    Grade g;
    Shape w;
    if (expected < 0 || expected >= ch.strokeCount() || !writtenShape(written, placement, &w))
        return g;
    const Tolerance t = tolerance(placement, leniency);
    const Match m = compare(w, ch.stroke(expected), t);
    if (m.pass) {
        // A stroke that is also some later stroke, and clearly closer to it,
        // was that stroke written too early.
        for (int j = expected + 1; j < ch.strokeCount(); ++j) {
            const Match later = compare(w, ch.stroke(j), t);
            if (later.pass && later.cost < kLaterBetter * m.cost) {
                g.reason = Reason::Order;
                g.laterStroke = j;
                return g;
            }
        }
        g.accepted = true;
        g.reason = Reason::None;
        return g;
    }
    if (compare(reversed(w), ch.stroke(expected), t).pass) {
        g.reason = Reason::Direction;
        return g;
    }
    for (int j = expected + 1; j < ch.strokeCount(); ++j) {
        if (compare(w, ch.stroke(j), t).pass) {
            g.reason = Reason::Order;
            g.laterStroke = j;
            return g;
        }
    }
    g.reason = m.reason;
    return g;
}

} // namespace Grading
