#pragma once

#include <QString>
#include <QStringList>

// Clip names for the characters of the row. captions holds the texts of the
// eight character buttons; n is the position, 1 to 8.
namespace ClipPath {

// True when position n of the row reads its second reading there.
bool hasSecondReading(const QStringList& captions, int n);

// "长2.avi" and the like, or empty when the caption cannot name a file in the
// clip folder (blank, ".", a path separator or a control character in it).
QString fileName(const QStringList& captions, int n);

// Line clip: the first character followed by "0.avi"; the same refusals.
QString lineFileName(const QString& first);

} // namespace ClipPath
