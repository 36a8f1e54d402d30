#include "writing/StrokeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr char kMagic[8] = {'M', 'U', 'B', 'S', 'T', 'R', 'K', '1'};
constexpr qsizetype kHeaderSize = 16;
constexpr qsizetype kEntrySize = 16;

int argumentsOf(char op) {
    switch (op) {
    case 'M':
    case 'L':
        return 2;
    case 'Q':
        return 4;
    case 'C':
        return 6;
    case 'Z':
        return 0;
    default:
        return -1;
    }
}

void putU16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void putU32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
bool putCoordinate(QByteArray& out, double v) {
    const double r = std::round(v);
    if (!std::isfinite(r) || r < -32768 || r > 32767)
        return false;
    putU16(out, quint16(qint16(r)));
    return true;
}

// The outline's SVG path as commands; the data uses absolute M L Q C Z.
bool encodeOutline(const QString& svg, QByteArray& out) {
    QByteArray ops;
    int commands = 0;
    qsizetype i = 0;
    char op = 0;
    int need = 0;
    QList<double> args;
    auto flush = [&]() -> bool {
        if (op == 0)
            return true;
        if (int(args.size()) != need)
            return false;
        ops.append(op);
        for (double a : args) {
            if (!putCoordinate(ops, a))
                return false;
        }
        ++commands;
        args.clear();
        return true;
    };
    while (i < svg.size()) {
        const QChar c = svg.at(i);
        if (c.isSpace() || c == u',') {
            ++i;
        } else if (c.isLetter()) {
            if (!flush())
                return false;
            op = char(c.toLatin1());
            need = argumentsOf(op);
            if (need < 0)
                return false;
            ++i;
            if (need == 0 && !flush())
                return false;
        } else {
            qsizetype j = i + 1;
            while (j < svg.size() && (svg.at(j).isDigit() || svg.at(j) == u'.' ||
                                      svg.at(j) == u'e' || svg.at(j) == u'E'))
                ++j;
            bool ok = false;
            const double v = svg.mid(i, j - i).toDouble(&ok);
            if (!ok || op == 0 || need == 0)
                return false;
            if (int(args.size()) == need) {
                // Repeated arguments continue the command (a move continues as lines).
                if (!flush())
                    return false;
                if (op == 'M')
                    op = 'L';
            }
            args << v;
            i = j;
        }
    }
    if (!flush() || commands == 0 || commands > 0xffff)
        return false;
    putU16(out, quint16(commands));
    out.append(ops);
    return true;
}

// Reads the record's numbers with bounds checks.
class Reader {
public:
    Reader(const uchar* p, qsizetype size) : m_p(p), m_end(p + size) {}
    bool u8(int* v) {
        if (m_end - m_p < 1)
            return false;
        *v = *m_p++;
        return true;
    }
    bool u16(int* v) {
        if (m_end - m_p < 2)
            return false;
        *v = qFromLittleEndian<quint16>(m_p);
        m_p += 2;
        return true;
    }
    bool point(QPointF* v) {
        if (m_end - m_p < 4)
            return false;
        *v = StrokeData::fromData(qFromLittleEndian<qint16>(m_p),
                                  qFromLittleEndian<qint16>(m_p + 2));
        m_p += 4;
        return true;
    }
    bool atEnd() const { return m_p == m_end; }

private:
    const uchar* m_p;
    const uchar* m_end;
};

char32_t codePointOf(const QString& character) {
    const QList<uint> u = character.toUcs4();
    return u.size() == 1 ? char32_t(u.first()) : 0;
}

} // namespace

QByteArray StrokeFile::encode(const QByteArray& json, QString* error) {
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError)
        return refuse(pe.errorString());
    const QJsonArray strokes = doc.object().value(u"strokes").toArray();
    const QJsonArray medians = doc.object().value(u"medians").toArray();
    if (strokes.isEmpty() || strokes.size() != medians.size() || strokes.size() > 255)
        return refuse(QStringLiteral("strokes and medians do not match"));
    QByteArray out;
    out.append(char(strokes.size()));
    for (qsizetype s = 0; s < strokes.size(); ++s) {
        const QJsonArray median = medians.at(s).toArray();
        if (median.isEmpty() || median.size() > 255)
            return refuse(QStringLiteral("stroke %1 has a bad median").arg(s + 1));
        out.append(char(median.size()));
        for (const QJsonValue& pt : median) {
            const QJsonArray xy = pt.toArray();
            if (xy.size() != 2 || !putCoordinate(out, xy.at(0).toDouble(NAN)) ||
                !putCoordinate(out, xy.at(1).toDouble(NAN)))
                return refuse(QStringLiteral("stroke %1 has a bad median").arg(s + 1));
        }
        if (!encodeOutline(strokes.at(s).toString(), out))
            return refuse(QStringLiteral("stroke %1 has a bad outline").arg(s + 1));
    }
    return out;
}

StrokeData StrokeFile::decode(const uchar* record, qsizetype size, QString* error) {
    auto refuse = [error] {
        if (error)
            *error = QStringLiteral("damaged stroke data");
        return StrokeData();
    };
    Reader r(record, size);
    int strokes = 0;
    if (!r.u8(&strokes) || strokes == 0)
        return refuse();
    QList<QPainterPath> outlines;
    QList<QPolygonF> medians;
    outlines.reserve(strokes);
    medians.reserve(strokes);
    for (int s = 0; s < strokes; ++s) {
        int points = 0;
        if (!r.u8(&points) || points == 0)
            return refuse();
        QPolygonF median(points);
        for (int k = 0; k < points; ++k) {
            if (!r.point(&median[k]))
                return refuse();
        }
        int commands = 0;
        if (!r.u16(&commands))
            return refuse();
        QPainterPath path;
        path.reserve(commands);
        for (int c = 0; c < commands; ++c) {
            int op = 0;
            QPointF a, b, d;
            if (!r.u8(&op))
                return refuse();
            switch (op) {
            case 'M':
                if (!r.point(&a))
                    return refuse();
                path.moveTo(a);
                break;
            case 'L':
                if (!r.point(&a))
                    return refuse();
                path.lineTo(a);
                break;
            case 'Q':
                if (!r.point(&a) || !r.point(&b))
                    return refuse();
                path.quadTo(a, b);
                break;
            case 'C':
                if (!r.point(&a) || !r.point(&b) || !r.point(&d))
                    return refuse();
                path.cubicTo(a, b, d);
                break;
            case 'Z':
                path.closeSubpath();
                break;
            default:
                return refuse();
            }
        }
        outlines << path;
        medians << median;
    }
    if (!r.atEnd())
        return refuse();
    if (error)
        error->clear();
    return StrokeData(std::move(outlines), std::move(medians));
}

bool StrokeFile::build(const QString& jsonFolder, const QStringList& characters,
                       const QString& outPath, QString* error, QStringList* missing) {
    std::map<char32_t, QByteArray> records;
    for (const QString& ch : characters) {
        const char32_t cp = codePointOf(ch);
        if (cp == 0 || records.count(cp))
            continue;
        QFile f(StrokeData::fileFor(jsonFolder, ch));
        if (!f.open(QIODevice::ReadOnly)) {
            if (missing)
                *missing << ch;
            continue;
        }
        QString why;
        const QByteArray rec = encode(f.readAll(), &why);
        if (rec.isEmpty()) {
            if (error)
                *error = ch + QStringLiteral(": ") + why;
            return false;
        }
        records[cp] = rec;
    }
    QByteArray index, body;
    const qsizetype start = kHeaderSize + qsizetype(records.size()) * kEntrySize;
    for (const auto& [cp, rec] : records) {
        putU32(index, quint32(cp));
        putU32(index, quint32(start + body.size()));
        putU32(index, quint32(rec.size()));
        putU16(index, qChecksum(rec));
        putU16(index, quint16(quint8(rec.at(0))));
        body.append(rec);
    }
    QByteArray out(kMagic, 8);
    putU32(out, quint32(records.size()));
    putU16(out, qChecksum(index));
    putU16(out, 0);
    out.append(index);
    out.append(body);

    QDir().mkpath(QFileInfo(outPath).absolutePath());
    QSaveFile f(outPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool StrokeFile::open(const QString& path) {
    m_data = nullptr;
    m_count = 0;
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(path);
    auto refuse = [this](const QString& why) {
        m_error = why;
        m_data = nullptr;
        m_count = 0;
        m_file.close();
        return false;
    };
    if (!m_file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("missing"));
    m_size = m_file.size();
    if (m_size < kHeaderSize)
        return refuse(QStringLiteral("damaged"));
    const uchar* p = m_file.map(0, m_size);
    if (!p)
        return refuse(m_file.errorString());
    if (memcmp(p, kMagic, 8) != 0)
        return refuse(QStringLiteral("damaged"));
    const quint32 n = qFromLittleEndian<quint32>(p + 8);
    if (n == 0 || kHeaderSize + qint64(n) * kEntrySize > m_size)
        return refuse(QStringLiteral("damaged"));
    const QByteArrayView index(p + kHeaderSize, qsizetype(n) * kEntrySize);
    if (qChecksum(index) != qFromLittleEndian<quint16>(p + 12))
        return refuse(QStringLiteral("damaged"));
    const qint64 start = kHeaderSize + qint64(n) * kEntrySize;
    quint32 previous = 0;
    for (quint32 i = 0; i < n; ++i) {
        const uchar* e = p + kHeaderSize + qsizetype(i) * kEntrySize;
        const quint32 cp = qFromLittleEndian<quint32>(e);
        const quint32 offset = qFromLittleEndian<quint32>(e + 4);
        const quint32 size = qFromLittleEndian<quint32>(e + 8);
        if ((i > 0 && cp <= previous) || offset < start || size == 0 ||
            qint64(offset) + size > m_size)
            return refuse(QStringLiteral("damaged"));
        previous = cp;
    }
    m_data = p;
    m_count = int(n);
    m_error.clear();
    return true;
}

const uchar* StrokeFile::entry(char32_t cp) const {
    if (!m_data || cp == 0)
        return nullptr;
    int lo = 0, hi = m_count - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const uchar* e = m_data + kHeaderSize + qsizetype(mid) * kEntrySize;
        const quint32 c = qFromLittleEndian<quint32>(e);
        if (c == cp)
            return e;
        if (c < cp)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

bool StrokeFile::contains(const QString& character) const {
    return entry(codePointOf(character)) != nullptr;
}

StrokeData StrokeFile::load(const QString& character, QString* error) const {
    const uchar* e = entry(codePointOf(character));
    if (!e) {
        if (error)
            *error = m_data ? QStringLiteral("no stroke data") : m_error;
        return {};
    }
    const quint32 offset = qFromLittleEndian<quint32>(e + 4);
    const quint32 size = qFromLittleEndian<quint32>(e + 8);
    const QByteArrayView record(m_data + offset, size);
    if (qChecksum(record) != qFromLittleEndian<quint16>(e + 12)) {
        if (error)
            *error = QStringLiteral("damaged stroke data");
        return {};
    }
    return decode(m_data + offset, size, error);
}
