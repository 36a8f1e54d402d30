#include "SyntheticLearner.h"

#include <QLineF>

#include <cmath>
#include <numbers>

namespace {

// The line with a point every `step` units along it.
QPolygonF densify(const QPolygonF& line, double step) {
    QPolygonF out;
    if (line.isEmpty())
        return out;
    out << line.first();
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QLineF seg(line[i - 1], line[i]);
        const int n = std::max(1, int(std::ceil(seg.length() / step)));
        for (int k = 1; k <= n; ++k)
            out << seg.pointAt(double(k) / n);
    }
    return out;
}

// A smooth curve through the points (Catmull-Rom).
QPolygonF smoothThrough(const QPolygonF& p) {
    QPolygonF out;
    for (qsizetype i = 0; i + 1 < p.size(); ++i) {
        const QPointF p0 = p[std::max<qsizetype>(0, i - 1)], p1 = p[i], p2 = p[i + 1],
                      p3 = p[std::min<qsizetype>(p.size() - 1, i + 2)];
        for (int k = 0; k < 32; ++k) {
            const double t = k / 32.0, t2 = t * t, t3 = t2 * t;
            out << 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                          (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
        }
    }
    out << p.last();
    return out;
}

} // namespace

void SyntheticLearner::newCharacter() {
    m_scale = uniform(0.9, 1.1);
    m_shift = QPointF(uniform(-0.08, 0.08), uniform(-0.08, 0.08)) * kSquare;
}

QPolygonF SyntheticLearner::write(const QPolygonF& median) {
    const QPointF centre(kSquare / 2, kSquare / 2);
    const QPolygonF line = densify(median, 2);
    QPolygonF dense = line;
    // Smooth offsets: two slow waves per axis, at most 4 % of the square.
    const double amplitude = uniform(0, 0.04) * kSquare / std::sqrt(2.0);
    double wave[2][2][2]; // axis, wave, (length, phase)
    for (auto& axis : wave) {
        for (auto& w : axis) {
            w[0] = uniform(300, 1200);
            w[1] = uniform(0, 2 * std::numbers::pi);
        }
    }
    double along = 0;
    for (qsizetype i = 0; i < dense.size(); ++i) {
        if (i > 0)
            along += QLineF(line[i - 1], line[i]).length();
        double o[2];
        for (int a = 0; a < 2; ++a) {
            o[a] = 0;
            for (int k = 0; k < 2; ++k)
                o[a] +=
                    0.5 * std::sin(2 * std::numbers::pi * along / wave[a][k][0] + wave[a][k][1]);
        }
        dense[i] =
            centre + (dense[i] - centre) * m_scale + m_shift + QPointF(o[0], o[1]) * amplitude;
    }
    return sample(dense);
}

QPolygonF SyntheticLearner::scribble() {
    const double w = uniform(0.15, 0.6) * kSquare, h = uniform(0.15, 0.6) * kSquare;
    const QRectF box(uniform(0, kSquare - w), uniform(0, kSquare - h), w, h);
    const int n = int(uniform(3, 7));
    QPolygonF points;
    for (int i = 0; i < n; ++i)
        points << QPointF(uniform(box.left(), box.right()), uniform(box.top(), box.bottom()));
    return sample(densify(smoothThrough(points), 2));
}

QPolygonF SyntheticLearner::sample(const QPolygonF& dense) {
    const double px = kPadPixels / kSquare;
    QPolygonF out;
    auto put = [&](const QPointF& p) {
        const QPointF j(std::round(p.x() * px + uniform(-1, 1)),
                        std::round(p.y() * px + uniform(-1, 1)));
        out << j / px;
    };
    if (dense.isEmpty())
        return out;
    put(dense.first());
    QPointF last = dense.first();
    double step = uniform(3, 6) / px;
    for (const QPointF& p : dense) {
        if (QLineF(last, p).length() >= step) {
            put(p);
            last = p;
            step = uniform(3, 6) / px;
        }
    }
    if (last != dense.last())
        put(dense.last());
    return out;
}
