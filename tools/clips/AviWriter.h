#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A clip as an AVI file: Motion-JPEG pictures and mono PCM sound, with an
// index, as GStreamer's avidemux and FFmpeg read it.
struct AviClip {
    int width = 0;
    int height = 0;
    int framesPerSecond = 10;
    QList<QByteArray> jpegFrames; // one JPEG image per frame; empty repeats the one before
    int sampleRate = 11025;
    int bitsPerSample = 16; // 8 (unsigned) or 16 (signed, little-endian)
    QByteArray pcm;         // mono samples in that format

    int durationMs() const;
};

namespace AviWriter {
// The whole file. Sound is spread over the frames, each frame's share of it
// placed before its picture so playback starts with sound at hand.
QByteArray bytes(const AviClip& clip);

// Writes the file by way of a temporary name in the same folder and a
// rename, so a reader never sees half a clip.
bool writeFile(const QString& path, const QByteArray& data, QString* error = nullptr);

// The leading part of temporary names; such files are left-overs of a run
// that was stopped.
inline constexpr char kTempPrefix[] = ".~";
} // namespace AviWriter
