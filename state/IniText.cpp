#include "state/IniText.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

struct Line {
    QByteArray body;
    QByteArray ending; // "\r\n", "\n", "\r" or empty for a last line without one
};

QList<Line> splitLines(const QByteArray& text) {
    QList<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '\n' && c != '\r')
            continue;
        const bool crlf = c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n';
        lines.append({text.mid(start, i - start), crlf ? "\r\n" : QByteArray(1, c)});
        if (crlf)
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append({text.mid(start), {}});
    return lines;
}

// The section name of a "[name]" line, or a null array for other lines.
QByteArray sectionName(const QByteArray& body) {
    const QByteArray t = body.trimmed();
    if (t.size() >= 2 && t.startsWith('[') && t.endsWith(']'))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}

bool sameName(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray setIn8Bit(const QByteArray& text, const QByteArray& section, const QByteArray& key,
                     const QByteArray& value) {
    QList<Line> lines = splitLines(text);
    // New lines take the file's own line ending; a new file gets the Windows one.
    QByteArray eol = "\r\n";
    for (const Line& l : lines) {
        if (!l.ending.isEmpty()) {
            eol = l.ending;
            break;
        }
    }
    const QByteArray entry = key + '=' + value;

    qsizetype inSection = -1; // index of the section's header line
    qsizetype lastContent = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray name = sectionName(lines[i].body);
        if (!name.isNull()) {
            if (inSection >= 0)
                break;
            if (sameName(name, section)) {
                inSection = i;
                lastContent = i;
            }
            continue;
        }
        if (inSection < 0)
            continue;
        const QByteArray t = lines[i].body.trimmed();
        if (!t.isEmpty())
            lastContent = i;
        const qsizetype eq = t.indexOf('=');
        if (eq > 0 && !t.startsWith(';') && sameName(t.left(eq).trimmed(), key)) {
            lines[i].body = entry;
            inSection = -2; // done
            break;
        }
    }

    if (inSection >= 0) {
        if (lines[lastContent].ending.isEmpty())
            lines[lastContent].ending = eol;
        lines.insert(lastContent + 1, {entry, eol});
    } else if (inSection == -1) {
        if (!lines.isEmpty() && lines.last().ending.isEmpty())
            lines.last().ending = eol;
        lines.append({'[' + section + ']', eol});
        lines.append({entry, eol});
    }

    QByteArray out;
    for (const Line& l : lines)
        out += l.body + l.ending;
    return out;
}

} // namespace

QByteArray setIniValue(const QByteArray& text, const QByteArray& section, const QByteArray& key,
                       const QByteArray& value) {
    static const QByteArray utf8Mark("\xEF\xBB\xBF");
    if (text.startsWith(utf8Mark))
        return utf8Mark + setIn8Bit(text.mid(utf8Mark.size()), section, key, value);
    const bool little = text.startsWith("\xFF\xFE"), big = text.startsWith("\xFE\xFF");
    if (!little && !big)
        return setIn8Bit(text, section, key, value);

    // UTF-16: edited as UTF-8 and written back, when nothing is lost on the way.
    const auto encoding = little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    if (text.size() % 2 != 0)
        return {};
    QStringDecoder decode(encoding, QStringDecoder::Flag::Stateless |
                                        QStringDecoder::Flag::ConvertInitialBom);
    const QString body = decode(text.mid(2));
    if (decode.hasError() || !body.isValidUtf16()) // a lone surrogate has no UTF-8
        return {};
    const QByteArray edited = setIn8Bit(body.toUtf8(), section, key, value);
    QStringEncoder encode(encoding, QStringEncoder::Flag::Stateless);
    return text.left(2) + QByteArray(encode(QString::fromUtf8(edited)));
}

QByteArray iniValue(const QByteArray& text, const QByteArray& section, const QByteArray& key) {
    bool inSection = false;
    for (const Line& l : splitLines(text)) {
        const QByteArray name = sectionName(l.body);
        if (!name.isNull()) {
            if (inSection)
                break;
            inSection = sameName(name, section);
            continue;
        }
        const QByteArray t = l.body.trimmed();
        const qsizetype eq = t.indexOf('=');
        if (inSection && eq > 0 && !t.startsWith(';') && sameName(t.left(eq).trimmed(), key))
            return t.mid(eq + 1).trimmed();
    }
    return {};
}
