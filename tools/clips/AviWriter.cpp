#include "AviWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <atomic>
#include <cstdio>
#include <limits>

#include <unistd.h>

namespace {

constexpr quint32 kHasIndex = 0x10;
constexpr quint32 kIsInterleaved = 0x100;
constexpr quint32 kKeyFrame = 0x10;

class Out {
public:
    QByteArray data;

    void fourcc(const char* f) { data.append(f, 4); }
    void u32(quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
    }
    void u16(quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
    }
    // Starts a chunk or list; returns where its size goes.
    qsizetype open(const char* id, const char* listType = nullptr) {
        fourcc(id);
        const qsizetype at = data.size();
        u32(0);
        if (listType)
            fourcc(listType);
        return at;
    }
    void close(qsizetype at) {
        const quint32 size = quint32(data.size() - at - 4);
        qToLittleEndian(size, data.data() + at);
        if (data.size() % 2)
            data.append('\0');
    }
    void put(qsizetype at, quint32 v) { qToLittleEndian(v, data.data() + at); }
};

// Header fields are 32 bits wide; a value beyond them is capped, not wrapped.
quint32 capped(qint64 v) {
    return quint32(qBound<qint64>(0, v, std::numeric_limits<quint32>::max()));
}

struct IndexEntry {
    const char* id;
    quint32 offset;
    quint32 size;
    quint32 flags;
};

} // namespace

int AviClip::durationMs() const {
    const int bytesPerSample = bitsPerSample / 8;
    const qint64 videoMs =
        framesPerSecond > 0 ? qint64(jpegFrames.size()) * 1000 / framesPerSecond : 0;
    const qint64 audioMs = sampleRate > 0 && bytesPerSample > 0
                               ? qint64(pcm.size() / bytesPerSample) * 1000 / sampleRate
                               : 0;
    return int(qMax(videoMs, audioMs));
}

QByteArray AviWriter::bytes(const AviClip& clip) {
    const int fps = qMax(1, clip.framesPerSecond);
    const int frames = int(clip.jpegFrames.size());
    const int blockAlign = qMax(1, clip.bitsPerSample / 8);
    const qint64 samples = clip.pcm.size() / blockAlign;
    const bool hasAudio = samples > 0;
    quint32 largestFrame = 0;
    for (const QByteArray& f : clip.jpegFrames)
        largestFrame = qMax(largestFrame, quint32(f.size()));
    const qint64 bytesPerSecond = qint64(clip.sampleRate) * blockAlign;
    const quint32 audioPerFrame = capped((bytesPerSecond + fps - 1) / fps);

    Out o;
    const qsizetype riff = o.open("RIFF", "AVI ");
    const qsizetype hdrl = o.open("LIST", "hdrl");

    const qsizetype avih = o.open("avih");
    o.u32(quint32(1000000 / fps));
    o.u32(capped(qint64(largestFrame) * fps + bytesPerSecond));
    o.u32(0);
    o.u32(kHasIndex | kIsInterleaved);
    o.u32(quint32(frames));
    o.u32(0);
    o.u32(hasAudio ? 2 : 1);
    o.u32(capped(qint64(largestFrame) + audioPerFrame));
    o.u32(quint32(clip.width));
    o.u32(quint32(clip.height));
    for (int i = 0; i < 4; ++i)
        o.u32(0);
    o.close(avih);

    const qsizetype vstrl = o.open("LIST", "strl");
    const qsizetype vstrh = o.open("strh");
    o.fourcc("vids");
    o.fourcc("MJPG");
    o.u32(0);               // flags
    o.u16(0);               // priority
    o.u16(0);               // language
    o.u32(0);               // initial frames
    o.u32(1);               // scale
    o.u32(quint32(fps));    // rate
    o.u32(0);               // start
    o.u32(quint32(frames)); // length
    o.u32(largestFrame);    // suggested buffer size
    o.u32(0xFFFFFFFF);      // quality
    o.u32(0);               // sample size
    o.u16(0);
    o.u16(0);
    o.u16(quint16(clip.width));
    o.u16(quint16(clip.height));
    o.close(vstrh);
    const qsizetype vstrf = o.open("strf");
    o.u32(40);
    o.u32(quint32(clip.width));
    o.u32(quint32(clip.height));
    o.u16(1);
    o.u16(24);
    o.fourcc("MJPG");
    o.u32(capped(qint64(clip.width) * clip.height * 3));
    o.u32(0);
    o.u32(0);
    o.u32(0);
    o.u32(0);
    o.close(vstrf);
    o.close(vstrl);

    if (hasAudio) {
        const qsizetype astrl = o.open("LIST", "strl");
        const qsizetype astrh = o.open("strh");
        o.fourcc("auds");
        o.u32(0);
        o.u32(0);
        o.u16(0);
        o.u16(0);
        o.u32(0);
        o.u32(quint32(blockAlign));
        o.u32(capped(bytesPerSecond));
        o.u32(0);
        o.u32(quint32(samples));
        o.u32(audioPerFrame);
        o.u32(0xFFFFFFFF);
        o.u32(quint32(blockAlign));
        for (int i = 0; i < 4; ++i)
            o.u16(0);
        o.close(astrh);
        const qsizetype astrf = o.open("strf");
        o.u16(1); // PCM
        o.u16(1); // mono
        o.u32(quint32(clip.sampleRate));
        o.u32(capped(bytesPerSecond));
        o.u16(quint16(blockAlign));
        o.u16(quint16(clip.bitsPerSample));
        o.u16(0);
        o.close(astrf);
        o.close(astrl);
    }
    o.close(hdrl);

    const qsizetype movi = o.open("LIST", "movi");
    const qsizetype moviStart = movi + 4; // offsets count from the "movi" type
    QList<IndexEntry> index;
    qint64 sampleAt = 0;
    auto audioChunk = [&](qint64 upTo) {
        upTo = qMin(upTo, samples);
        if (upTo <= sampleAt)
            return;
        const qsizetype at = o.open("01wb");
        o.data.append(clip.pcm.constData() + sampleAt * blockAlign, (upTo - sampleAt) * blockAlign);
        index.append({"01wb", quint32(at - 4 - moviStart), quint32((upTo - sampleAt) * blockAlign),
                      kKeyFrame});
        o.close(at);
        sampleAt = upTo;
    };
    for (int i = 0; i < frames; ++i) {
        // Sound up to the end of this frame, and half a second ahead at the start.
        const qint64 ahead = i == 0 ? clip.sampleRate / 2 : 0;
        audioChunk(qint64(i + 1) * clip.sampleRate / fps + ahead);
        const QByteArray& f = clip.jpegFrames.at(i);
        const qsizetype at = o.open("00dc");
        o.data.append(f);
        index.append(
            {"00dc", quint32(at - 4 - moviStart), quint32(f.size()), f.isEmpty() ? 0u : kKeyFrame});
        o.close(at);
    }
    audioChunk(samples);
    o.close(movi);

    const qsizetype idx1 = o.open("idx1");
    for (const IndexEntry& e : index) {
        o.fourcc(e.id);
        o.u32(e.flags);
        o.u32(e.offset);
        o.u32(e.size);
    }
    o.close(idx1);
    o.close(riff);
    return o.data;
}

bool AviWriter::writeFile(const QString& path, const QByteArray& data, QString* error) {
    static std::atomic<int> counter{0};
    const QFileInfo info(path);
    const QString temp = info.absolutePath() + u'/' + QLatin1String(kTempPrefix) + info.fileName() +
                         QStringLiteral(".%1-%2.tmp").arg(::getpid()).arg(counter++);
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.flush()) {
        if (error)
            *error = f.errorString();
        f.close();
        QFile::remove(temp);
        return false;
    }
    f.close();
    // rename() replaces an existing clip in one step, unlike QFile::rename.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) !=
        0) {
        if (error)
            *error = QStringLiteral("cannot rename to %1").arg(path);
        QFile::remove(temp);
        return false;
    }
    return true;
}
