#pragma once

#include "content/StrokeData.h"
#include "state/ProgressSink.h"

#include <QPointF>
#include <QPolygonF>

#include <array>
#include <vector>

// Grades one written stroke against the strokes of a character, in the stroke
// data's 1024-unit square (y downwards).
//
// Both the written stroke and the standard one (its median) are resampled to
// the same number of points evenly spaced along their length; then position
// (mean distance between matching points), start and end points, direction,
// shape (discrete Fréchet distance once both are centred and scaled to the
// same size) and the length ratio must each be within a threshold. The
// leniency scales the thresholds. A learner seldom writes at exactly the
// data's size and place, so the strokes already written give a placement
// (scale and shift) that the next stroke is read through; before the first
// stroke, position is judged loosely.
namespace Grading {

constexpr int kPoints = 24;
using Points = std::array<QPointF, kPoints>;

// Where and how large the learner writes compared with the data:
// written = scale * standard + shift.
struct Placement {
    double scale = 1.0;
    QPointF shift;
    int strokes = 0; // strokes it was fitted on; none means unknown

    QPointF toData(const QPointF& written) const { return (written - shift) / scale; }
    QPointF fromData(const QPointF& standard) const { return standard * scale + shift; }
};

// A stroke ready for comparison: resampled, with its measures.
struct Shape {
    Points points{};
    Points normal{}; // centred and scaled to unit spread
    double length = 0;
    QPointF centroid;
};

enum class Reason {
    None,      // accepted
    Position,  // in the wrong place
    Start,     // starts too far from the stroke's start
    End,       // ends too far from the stroke's end
    Direction, // written backwards
    Shape,     // a different shape
    Length,    // much too short or long
    Order,     // a later stroke of the character
};

struct Grade {
    bool accepted = false;
    Reason reason = Reason::Shape;
    int laterStroke = -1; // for Order: the stroke it matched
};

// The factor that scales the thresholds.
double factor(Leniency leniency);

// Resamples a polyline; false when it has no length.
bool makeShape(const QPolygonF& line, Shape* out);

// Fits written = scale * standard + shift to pairs of resampled strokes,
// gathered stroke by stroke.
class PlacementFit {
public:
    void add(const Shape& standard, const Shape& written);
    Placement placement() const;
    void clear() { *this = PlacementFit(); }

private:
    double m_n = 0, m_sx = 0, m_sy = 0, m_wx = 0, m_wy = 0, m_ss = 0, m_sw = 0;
    int m_strokes = 0;
};

// One character's medians, resampled once.
class Character {
public:
    Character() = default;
    explicit Character(const StrokeData& data);
    int strokeCount() const { return int(m_strokes.size()); }
    const Shape& stroke(int i) const { return m_strokes[size_t(i)]; }
    bool isEmpty() const { return m_strokes.empty(); }

private:
    std::vector<Shape> m_strokes;
};

// Grades points written as stroke `expected` of the character.
Grade grade(const Character& ch, int expected, const QPolygonF& written, const Placement& placement,
            Leniency leniency);

// The written stroke as it was compared: resampled in the data's frame.
bool writtenShape(const QPolygonF& written, const Placement& placement, Shape* out);

} // namespace Grading
