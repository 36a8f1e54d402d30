#pragma once

#include "content/StrokeData.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTransform>

// Pictures of the clips: a character written stroke by stroke on a
// practice grid, and a song line lit up character by character.
namespace ClipRenderer {

inline constexpr int kWidth = 153;
inline constexpr int kHeight = 145;
inline constexpr char kFontFamily[] = "AR PL UKai CN";

// When each stroke starts and ends, in milliseconds from the start.
struct StrokeTiming {
    QList<int> startMs;
    QList<int> endMs;
    int lastMs() const { return endMs.isEmpty() ? 0 : endMs.last(); }
};
StrokeTiming strokeTiming(const StrokeData& data);

// From stroke data coordinates to the picture's pixels.
QTransform dataToPicture();

// The light practice grid with its diagonals.
QImage grid();

// The picture at time ms. Without stroke data the character is drawn whole
// from the Kai font.
class CharacterPainter {
public:
    CharacterPainter(const StrokeData& data, const QString& character);
    QImage frame(int ms);
    const StrokeTiming& timing() const { return m_timing; }

private:
    QImage withFinished(int count);

    StrokeData m_data;
    QString m_character;
    StrokeTiming m_timing;
    QImage m_base;            // grid with the whole character faint
    QList<QImage> m_finished; // m_finished[i]: the first i strokes written
};

// The line's characters, the one at index `current` lit; those before it
// already read. current = -1 shows the line at rest.
QImage linePicture(const QStringList& characters, int current);

} // namespace ClipRenderer
