#include "study/ClipPath.h"

#include "content/Text.h"

namespace {

struct Rule {
    int position;
    char16_t character;
    int otherPosition; // 0 when the rule has no further condition
    char16_t other;
};

// Characters read differently at these places of a song line.
constexpr Rule kSecondReadings[] = {
    {1, u'斗', 0, 0},     {1, u'为', 0, 0}, {3, u'长', 0, 0},     {4, u'转', 0, 0},
    {5, u'更', 0, 0},     {5, u'便', 0, 0}, {5, u'假', 6, u'期'}, {7, u'难', 8, u'免'},
    {8, u'藏', 0, 0},     {8, u'间', 0, 0}, {8, u'干', 0, 0},     {8, u'行', 0, 0},
    {8, u'弹', 7, u'反'},
};

QString caption(const QStringList& captions, int n) {
    return n >= 1 && n <= captions.size() ? captions.at(n - 1) : QString();
}

bool canNameFile(const QString& t) {
    if (Text::trimmed(t).isEmpty() || t == u"." || t == u"..")
        return false;
    for (QChar c : t) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

namespace ClipPath {

bool hasSecondReading(const QStringList& captions, int n) {
    const QString t = caption(captions, n);
    for (const Rule& r : kSecondReadings) {
        if (r.position != n || t != QString(QChar(r.character)))
            continue;
        if (r.otherPosition == 0 || caption(captions, r.otherPosition) == QString(QChar(r.other)))
            return true;
    }
    return false;
}

QString fileName(const QStringList& captions, int n) {
    const QString t = caption(captions, n);
    if (!canNameFile(t))
        return {};
    return t + (hasSecondReading(captions, n) ? QStringLiteral("2.avi") : QStringLiteral(".avi"));
}

QString lineFileName(const QString& first) {
    if (!canNameFile(first))
        return {};
    return first + QStringLiteral("0.avi");
}

} // namespace ClipPath
