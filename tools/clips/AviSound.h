#pragma once

#include <QByteArray>
#include <QList>

// Reads the sound back out of a clip AviWriter made: mono PCM, 8 or 16 bits.
namespace AviSound {
// Samples as signed 16-bit; empty when the file has no sound it can read.
QList<qint16> read(const QByteArray& avi, int* sampleRate);
} // namespace AviSound
