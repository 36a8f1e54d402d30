#pragma once

#include <QList>

// Gives a spoken syllable the pitch melody of its tone and a length a
// learner can follow, keeping its sounds: pitch-synchronous overlap-add on
// the voice's own pulses. Unvoiced parts are copied as they are.
namespace ToneShaper {

// Pitch over a syllable's voiced part in Chao's tone letters (1 lowest,
// 5 highest of the speaker's range), as points at fractions 0..1 of it.
struct Point {
    double at;
    double level;
};
using Contour = QList<Point>;

// How a tone is said: `tone` 1-4, 5 for the neutral tone; `previous` is the
// tone said before it in the same breath (0 for none), `last` whether the
// syllable ends the phrase. A third tone that is not last stays low (21).
Contour contour(int tone, int previous = 0, bool last = true);

// The speaker's range: level 1 and level 5, an octave apart.
inline constexpr double kLowHz = 160;
inline constexpr double kHighHz = 320;
double hzOf(double level);
double levelAt(const Contour& c, double at);

struct Shaped {
    QList<float> samples;
    bool voiced = false; // false when no voiced part was found: samples are the input
};

struct Options {
    // The whole lasts between these (0 for no bound) where stretching or
    // shortening the voiced part allows.
    qsizetype minSamples = 0;
    qsizetype maxSamples = 0;
    // Raises what lies below `shelfHz` in the voiced part by `shelfDb`.
    double shelfHz = 0;
    double shelfDb = 0;
};

// The syllable at `rate` with its voiced part following `contour`.
Shaped shape(const QList<float>& in, int rate, const Contour& contour, const Options& options = {});

// A second-order low shelf (the audio EQ cookbook's, slope 1).
QList<float> lowShelf(const QList<float>& in, int rate, double hz, double gainDb);

} // namespace ToneShaper
