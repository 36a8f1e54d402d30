#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Measures whether a spoken syllable has its tone's shape, the way a
// pitch tracker hears it: aubio's yinfft at 16 kHz every 10 ms.
namespace ToneMeter {

// Pitch in Hz every 10 ms, 0 where the tracker hears no voice.
QList<double> track(const QList<qint16>& samples, int rate);

// The median pitch of each fifth of the voiced part, after dropping the
// frames an octave (or more than half of one) away from their neighbours.
// Empty when under a tenth of a second is voiced.
QList<double> fifths(const QList<double>& track);

// Tone 1 level, 2 rising, 3 dipping, 4 falling, each by a margin a
// listener hears; other tones have no shape to check.
bool hasShape(int tone, const QList<double>& fifths);

} // namespace ToneMeter

// The share of clips per tone whose sound has the tone's shape.
class ToneReport {
public:
    void add(int tone, const QString& name, const QList<double>& fifths);
    int clips(int tone) const { return m_clips.value(tone); }
    int passed(int tone) const { return m_passed.value(tone); }
    // Lowest share over the tones measured, 0..1; 1 with none.
    double worstShare() const;
    QStringList failures() const; // sorted
    // One line: "tones: 1 99.5% (812/816), 2 ...".
    QString summary() const;

private:
    QMap<int, int> m_clips, m_passed;
    QStringList m_failures; // name and fifths of clips that missed
};
