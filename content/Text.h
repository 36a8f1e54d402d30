#pragma once

#include <QString>
#include <QStringList>

// Text helpers shared by the subsystems.
namespace Text {

// Without leading and trailing characters whose code is 32 or less; other
// white space such as the ideographic space stays.
QString trimmed(const QString& s);

// The i-th character (1-based, counting code units); empty past the end.
QString charAt(const QString& s, int i);

// Whole characters (code points), so a surrogate pair is never split.
QStringList characters(const QString& s);

// The last n whole characters of s, or s itself when it has n or fewer.
QString lastCharacters(const QString& s, int n);

} // namespace Text
