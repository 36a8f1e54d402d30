#include "content/StrokeData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Splits an SVG path into command letters and numbers.
class PathTokens {
public:
    explicit PathTokens(const QString& s) : m_s(s) {}

    void skipSeparators() {
        while (m_i < m_s.size() && (m_s[m_i].isSpace() || m_s[m_i] == u','))
            ++m_i;
    }
    bool atEnd() {
        skipSeparators();
        return m_i >= m_s.size();
    }
    bool atNumber() {
        skipSeparators();
        if (m_i >= m_s.size())
            return false;
        const QChar c = m_s[m_i];
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
    }
    QChar command() {
        skipSeparators();
        return m_i < m_s.size() ? m_s[m_i++] : QChar();
    }
    bool number(double* out) {
        if (!atNumber())
            return false;
        qsizetype j = m_i;
        if (m_s[j] == u'-' || m_s[j] == u'+')
            ++j;
        bool seenDot = false, seenExp = false;
        while (j < m_s.size()) {
            const QChar c = m_s[j];
            if (c.isDigit()) {
                ++j;
            } else if (c == u'.' && !seenDot && !seenExp) {
                seenDot = true;
                ++j;
            } else if ((c == u'e' || c == u'E') && !seenExp) {
                seenExp = true;
                ++j;
                if (j < m_s.size() && (m_s[j] == u'-' || m_s[j] == u'+'))
                    ++j;
            } else {
                break;
            }
        }
        bool ok = false;
        *out = m_s.mid(m_i, j - m_i).toDouble(&ok);
        m_i = j;
        return ok;
    }

private:
    const QString& m_s;
    qsizetype m_i = 0;
};

} // namespace

QPainterPath StrokeData::parsePath(const QString& svg, bool* ok) {
    QPainterPath path;
    PathTokens t(svg);
    // Current point and start of the subpath, in the data's coordinates.
    double cx = 0, cy = 0, sx = 0, sy = 0;
    QChar cmd;
    auto bad = [ok] {
        if (ok)
            *ok = false;
        return QPainterPath();
    };
    while (!t.atEnd()) {
        if (!t.atNumber())
            cmd = t.command();
        else if (cmd.isNull() || cmd == u'z' || cmd == u'Z')
            return bad();
        const bool rel = cmd.isLower();
        const double ox = rel ? cx : 0, oy = rel ? cy : 0;
        double v[6];
        auto read = [&](int n) {
            for (int k = 0; k < n; ++k) {
                if (!t.number(&v[k]))
                    return false;
            }
            return true;
        };
        switch (cmd.toUpper().unicode()) {
        case u'M':
            if (!read(2))
                return bad();
            cx = sx = ox + v[0];
            cy = sy = oy + v[1];
            path.moveTo(fromData(cx, cy));
            // Further pairs after a move are lines.
            cmd = rel ? u'l' : u'L';
            break;
        case u'L':
            if (!read(2))
                return bad();
            cx = ox + v[0];
            cy = oy + v[1];
            path.lineTo(fromData(cx, cy));
            break;
        case u'H':
            if (!read(1))
                return bad();
            cx = ox + v[0];
            path.lineTo(fromData(cx, cy));
            break;
        case u'V':
            if (!read(1))
                return bad();
            cy = oy + v[0];
            path.lineTo(fromData(cx, cy));
            break;
        case u'Q':
            if (!read(4))
                return bad();
            path.quadTo(fromData(ox + v[0], oy + v[1]), fromData(ox + v[2], oy + v[3]));
            cx = ox + v[2];
            cy = oy + v[3];
            break;
        case u'C':
            if (!read(6))
                return bad();
            path.cubicTo(fromData(ox + v[0], oy + v[1]), fromData(ox + v[2], oy + v[3]),
                         fromData(ox + v[4], oy + v[5]));
            cx = ox + v[4];
            cy = oy + v[5];
            break;
        case u'Z':
            path.closeSubpath();
            cx = sx;
            cy = sy;
            break;
        default:
            return bad();
        }
    }
    if (ok)
        *ok = !path.isEmpty();
    return path;
}

StrokeData StrokeData::fromJson(const QByteArray& json, QString* error) {
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return StrokeData();
    };
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError)
        return refuse(pe.errorString());
    if (!doc.isObject())
        return refuse(QStringLiteral("not an object"));
    const QJsonArray strokes = doc.object().value(u"strokes").toArray();
    const QJsonArray medians = doc.object().value(u"medians").toArray();
    if (strokes.isEmpty())
        return refuse(QStringLiteral("no strokes"));
    if (strokes.size() != medians.size())
        return refuse(
            QStringLiteral("%1 strokes but %2 medians").arg(strokes.size()).arg(medians.size()));

    StrokeData d;
    for (qsizetype i = 0; i < strokes.size(); ++i) {
        bool ok = false;
        const QPainterPath p = parsePath(strokes.at(i).toString(), &ok);
        if (!ok)
            return refuse(QStringLiteral("stroke %1 has a bad outline").arg(i + 1));
        QPolygonF median;
        for (const QJsonValue& pt : medians.at(i).toArray()) {
            const QJsonArray xy = pt.toArray();
            if (xy.size() != 2 || !xy.at(0).isDouble() || !xy.at(1).isDouble())
                return refuse(QStringLiteral("stroke %1 has a bad median").arg(i + 1));
            median << fromData(xy.at(0).toDouble(), xy.at(1).toDouble());
        }
        if (median.isEmpty())
            return refuse(QStringLiteral("stroke %1 has no median").arg(i + 1));
        d.m_strokes << p;
        d.m_medians << median;
    }
    if (error)
        error->clear();
    return d;
}

QString StrokeData::fileFor(const QString& folder, const QString& character) {
    return folder + u'/' + character + QStringLiteral(".json");
}

StrokeData StrokeData::load(const QString& folder, const QString& character, QString* error) {
    QFile f(fileFor(folder, character));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("no stroke data");
        return {};
    }
    return fromJson(f.readAll(), error);
}
