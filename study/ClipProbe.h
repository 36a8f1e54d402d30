#pragma once

#include <QString>

// Opens a clip with FFmpeg's demuxer to learn at once whether the media
// system will be able to play it.
namespace ClipProbe {
// Empty when the clip opens and has a stream; otherwise the error text.
QString check(const QString& path);
} // namespace ClipProbe
