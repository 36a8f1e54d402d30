#include "AviSound.h"

#include <QtEndian>

namespace {

struct Reader {
    const QByteArray& data;
    int rate = 0;
    int bits = 0;
    QByteArray pcm;

    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(data.constData() + at); }
    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(data.constData() + at); }

    // Walks the chunks in [from, to); lists are entered.
    void walk(qsizetype from, qsizetype to, bool audioHeader) {
        qsizetype at = from;
        while (at + 8 <= to) {
            const QByteArray id = data.mid(at, 4);
            const qsizetype size = qsizetype(u32(at + 4));
            const qsizetype body = at + 8;
            if (size < 0 || body + size > to)
                return;
            if ((id == "LIST" || id == "RIFF") && size >= 4) {
                const bool audio =
                    id == "LIST" && data.mid(body, 4) == "strl" && data.mid(body + 12, 4) == "auds";
                walk(body + 4, body + size, audio);
            } else if (id == "strf" && audioHeader && size >= 16 && u16(body) == 1 &&
                       u16(body + 2) == 1) {
                rate = int(u32(body + 4));
                bits = u16(body + 14);
            } else if (id.endsWith("wb")) {
                pcm.append(data.constData() + body, size);
            }
            at = body + size + (size & 1);
        }
    }
};

} // namespace

QList<qint16> AviSound::read(const QByteArray& avi, int* sampleRate) {
    Reader r{avi};
    r.walk(0, avi.size(), false);
    if (sampleRate)
        *sampleRate = r.rate;
    QList<qint16> out;
    if (r.rate <= 0 || (r.bits != 8 && r.bits != 16))
        return out;
    if (r.bits == 8) {
        for (char c : r.pcm)
            out << qint16((int(quint8(c)) - 128) << 8);
    } else {
        for (qsizetype i = 0; i + 1 < r.pcm.size(); i += 2)
            out << qFromLittleEndian<qint16>(r.pcm.constData() + i);
    }
    return out;
}
