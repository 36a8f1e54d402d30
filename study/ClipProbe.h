#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Opens a clip with FFmpeg's demuxer, so a handler learns at once whether the
// clip can be played, and takes its pictures along: the clip window shows them
// itself (see ClipSurface).
namespace ClipProbe {

struct Picture {
    qint64 ms;       // when it is due, from the start of the clip
    QByteArray jpeg; // an empty picture repeats the one before
};

// Empty when the clip opens and has a stream; otherwise the error text.
QString check(const QString& path, QList<Picture>* pictures = nullptr);

} // namespace ClipProbe
