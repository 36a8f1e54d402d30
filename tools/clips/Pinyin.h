#pragma once

#include <QString>

namespace Pinyin {
// "háng" -> "hang2", "lǜ" -> "lv4", "de" -> "de5", as the pinyin voice of
// espeak-ng reads it. Empty when the reading is not one pinyin syllable.
QString numbered(const QString& reading);

// True for a toneless syllable that Mandarin has, such as "zhuang" or "lv".
bool isSyllable(const QString& toneless);
} // namespace Pinyin
