#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <limits>
#include <optional>

// Opens a clip with FFmpeg's demuxer, so a handler learns at once whether the
// clip can be played, and takes its pictures along: the clip window shows them
// itself (see ClipSurface).
namespace ClipProbe {

// Clips are well under 100 KB; anything far larger is no clip of ours and
// would be read whole into memory.
inline constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
// A clip that cannot be checked in this time counts as one that cannot be
// opened, so a hung file never freezes the window.
inline constexpr int kTimeLimitMs = 1000;

struct Picture {
    qint64 ms;       // when it is due, from the start of the clip
    QByteArray jpeg; // an empty picture repeats the one before
};

// Empty when the clip opens and has a stream; otherwise the error text. Only
// regular files up to kMaxBytes are opened.
QString check(const QString& path, QList<Picture>* pictures = nullptr,
              int timeLimitMs = kTimeLimitMs);

// FFmpeg's "no time" value of a packet's pts and dts.
inline constexpr qint64 kNoTime = std::numeric_limits<qint64>::min();

// When a packet with these times is due, in milliseconds: its pts, else its
// dts, in the stream's time base. None when it has neither, or the time does
// not fit.
std::optional<qint64> pictureMs(qint64 pts, qint64 dts, int timeBaseNum, int timeBaseDen);

} // namespace ClipProbe
