#pragma once

#include <QList>
#include <QString>

#include <mutex>

// Speaks tone-numbered pinyin with espeak-ng's pinyin voice into memory.
// espeak-ng keeps global state, so there is one instance and every call
// holds its lock.
class Speech {
public:
    static constexpr int kSampleRate = 11025;

    static Speech& instance();

    // Empty when espeak-ng or its pinyin voice could not be set up.
    QString setupError() const { return m_error; }

    // One tone-numbered syllable ("ma3") in a teacher's voice: its pitch
    // follows the tone's contour (see ToneShaper::contour for `previous`
    // and `last`), a full tone lasts about half a second (a little less
    // `inLine`, read among others), a neutral one less. Mono samples at kSampleRate without the
    // silence around the sound, faded in and out, the loudest sample near full scale. Empty when
    // espeak-ng gives no sound for the text.
    QList<qint16> say(const QString& syllable, int previous = 0, bool last = true,
                      bool inLine = false);

private:
    Speech();
    std::mutex m_lock;
    QString m_error;
    int m_rate = 0; // espeak-ng's own rate
};

namespace Samples {
// Converts between the rates with a short low-pass on the way down.
QList<qint16> resample(const QList<qint16>& in, int from, int to);
// Without the quiet start and end; keeps a few milliseconds around the sound.
QList<qint16> trimmed(const QList<qint16>& in, int rate);
QByteArray toPcm(const QList<qint16>& in, int bitsPerSample);
// The same sound with its loudest sample at `peak`.
QList<qint16> normalised(const QList<qint16>& in, int peak);
// Fades in and out over `ms` so the sound starts and stops without a click.
void fade(QList<qint16>& in, int rate, int ms);
} // namespace Samples
