#include "Sandhi.h"

namespace {

bool isDigit(const QString& c) {
    return c.size() == 1 && QStringLiteral("〇零一二三四五六七八九").contains(c);
}

// 一 read as a number: after 第 or within a number, or before another digit.
bool counted(const QStringList& chars, qsizetype i) {
    const QString before = i > 0 ? chars.at(i - 1) : QString();
    const QString after = i + 1 < chars.size() ? chars.at(i + 1) : QString();
    const bool inNumber =
        isDigit(before) || (before.size() == 1 && QStringLiteral("十百千万").contains(before));
    return before == u"第" || inNumber || isDigit(after);
}

} // namespace

QList<int> Sandhi::spoken(const QStringList& chars, const QList<int>& tones) {
    QList<int> out = tones;
    for (qsizetype i = 0; i < tones.size(); ++i) {
        const int next = i + 1 < tones.size() ? tones.at(i + 1) : 0;
        const QString c = i < chars.size() ? chars.at(i) : QString();
        if (tones.at(i) == 3 && next == 3)
            out[i] = 2;
        else if (c == u"不" && tones.at(i) == 4 && next == 4)
            out[i] = 2;
        else if (c == u"一" && tones.at(i) == 1 && next >= 1 && next <= 4 && !counted(chars, i))
            out[i] = next == 4 ? 2 : 4;
    }
    return out;
}
