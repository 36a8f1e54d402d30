#include "content/Text.h"

namespace Text {

QString trimmed(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

QString charAt(const QString& s, int i) {
    return i >= 1 && i <= s.size() ? QString(s.at(i - 1)) : QString();
}

QStringList characters(const QString& s) {
    QStringList out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            out << s.mid(i, 2);
            ++i;
        } else {
            out << QString(s.at(i));
        }
    }
    return out;
}

QString lastCharacters(const QString& s, int n) {
    const QStringList chars = characters(s);
    if (chars.size() <= n)
        return s;
    return chars.mid(chars.size() - n).join(QString());
}

} // namespace Text
