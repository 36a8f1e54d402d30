#pragma once

#include <QList>
#include <QStringList>

// The tones a speaker says in a run of syllables, where they differ from the
// written ones: a third tone before a third tone is said as a second; 不
// before a fourth tone as a second; 一 as a second before a fourth tone and
// as a fourth before the others, but as written at the end, in 第一 and when
// counting.
namespace Sandhi {
// `tones` are the written tones of `characters`, 1-4 or 5 for neutral, 0 for
// a character without a reading (punctuation), which ends a phrase.
QList<int> spoken(const QStringList& characters, const QList<int>& tones);
} // namespace Sandhi
