#pragma once

#include <QPolygonF>
#include <QRectF>

#include <random>

// Strokes as a learner with a mouse writes them, made from the stroke data:
// the whole character a little larger or smaller and off centre, each stroke
// wavering smoothly off its median, sampled like mouse events in a pad of
// 400 pixels with a pixel of jitter. All in the data's square, y downwards.
class SyntheticLearner {
public:
    static constexpr double kSquare = 1024;
    static constexpr double kPadPixels = 400;

    explicit SyntheticLearner(unsigned seed) : m_rng(seed) {}

    // A new character: scale within +-10 %, shift within +-8 % of the square.
    void newCharacter();
    // The median written by this learner.
    QPolygonF write(const QPolygonF& median);
    // A random smooth line somewhere in the square.
    QPolygonF scribble();

    double scale() const { return m_scale; }
    QPointF shift() const { return m_shift; }

private:
    double uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(m_rng); }
    // Pointer events along a dense line: one every 3-6 pixels, jittered and
    // rounded to whole pixels.
    QPolygonF sample(const QPolygonF& dense);

    std::mt19937 m_rng;
    double m_scale = 1;
    QPointF m_shift;
};
