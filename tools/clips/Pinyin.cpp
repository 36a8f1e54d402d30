#include "Pinyin.h"

#include <QRegularExpression>

namespace {

struct Marked {
    char16_t marked;
    char16_t plain;
    int tone;
};

constexpr Marked kMarks[] = {
    {u'ā', u'a', 1}, {u'á', u'a', 2}, {u'ǎ', u'a', 3}, {u'à', u'a', 4}, {u'ē', u'e', 1},
    {u'é', u'e', 2}, {u'ě', u'e', 3}, {u'è', u'e', 4}, {u'ī', u'i', 1}, {u'í', u'i', 2},
    {u'ǐ', u'i', 3}, {u'ì', u'i', 4}, {u'ō', u'o', 1}, {u'ó', u'o', 2}, {u'ǒ', u'o', 3},
    {u'ò', u'o', 4}, {u'ū', u'u', 1}, {u'ú', u'u', 2}, {u'ǔ', u'u', 3}, {u'ù', u'u', 4},
    {u'ǖ', u'v', 1}, {u'ǘ', u'v', 2}, {u'ǚ', u'v', 3}, {u'ǜ', u'v', 4}, {u'ü', u'v', 0},
    {u'ń', u'n', 2}, {u'ň', u'n', 3}, {u'ǹ', u'n', 4},
};

} // namespace

bool Pinyin::isSyllable(const QString& s) {
    // Initial, then a final that may follow it; y and w spellings and the
    // bare finals are in the second pattern.
    static const QRegularExpression re(QStringLiteral(
        "^(?:"
        "(?:[bpmf])(?:a|o|e|ai|ei|ao|ou|an|en|ang|eng|i|ie|iao|iu|ian|in|ing|u)"
        "|(?:[dt])(?:a|e|ai|ei|ao|ou|an|en|ang|eng|ong|i|ia|ie|iao|iu|ian|in|ing|u|uo|ui|uan|un)"
        "|(?:[nl])(?:a|o|e|ai|ei|ao|ou|an|en|ang|eng|ong|i|ia|ie|iao|iu|ian|in|iang|ing|u|uo|uan|"
        "un|v|ve|ue)"
        "|(?:[gkh])(?:a|e|ai|ei|ao|ou|an|en|ang|eng|ong|u|ua|uo|uai|ui|uan|un|uang)"
        "|(?:[jqx])(?:i|ia|ie|iao|iu|ian|in|iang|ing|iong|u|ue|uan|un)"
        "|(?:zh|ch|sh|r|z|c|s)(?:a|e|ai|ei|ao|ou|an|en|ang|eng|ong|i|u|ua|uo|uai|ui|uan|un|uang)"
        "|y(?:a|o|e|ao|ou|an|in|ang|ing|ong|i|u|ue|uan|un)"
        "|w(?:a|o|ai|ei|an|en|ang|eng|u)"
        "|a|o|e|ai|ei|ao|ou|an|en|ang|eng|er|m|n|ng|hm|hng"
        ")$"));
    return re.match(s).hasMatch();
}

QString Pinyin::numbered(const QString& reading) {
    QString plain;
    int tone = 0;
    for (QChar c : reading.trimmed().toLower()) {
        bool found = false;
        for (const Marked& m : kMarks) {
            if (c.unicode() == m.marked) {
                plain += QChar(m.plain);
                if (m.tone) {
                    if (tone)
                        return {}; // two tone marks: not one syllable
                    tone = m.tone;
                }
                found = true;
                break;
            }
        }
        if (!found) {
            if (c < u'a' || c > u'z')
                return {};
            plain += c;
        }
    }
    if (!isSyllable(plain))
        return {};
    return plain + QString::number(tone ? tone : 5);
}
