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

    // Mono samples at kSampleRate with the silence around the sound cut
    // off and the loudest sample near full scale. Empty when espeak-ng
    // gives no sound for the text.
    QList<qint16> say(const QString& text);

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
} // namespace Samples
