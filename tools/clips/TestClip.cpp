#include "TestClip.h"

#include "AviWriter.h"
#include "ClipRenderer.h"
#include "Speech.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cmath>

bool writeTestClip(const QString& path, int ms) {
    constexpr int fps = 10;
    AviClip clip;
    clip.width = ClipRenderer::kWidth;
    clip.height = ClipRenderer::kHeight;
    clip.framesPerSecond = fps;
    const int frames = qMax(1, (ms * fps + 999) / 1000);
    for (int i = 0; i < frames; ++i) {
        QImage img(clip.width, clip.height, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.fillRect(0, 0, clip.width * (i + 1) / frames, 12, QColor(0xC8, 0x28, 0x1E));
        p.end();
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG", 60);
        clip.jpegFrames << bytes;
    }
    clip.sampleRate = Speech::kSampleRate;
    clip.bitsPerSample = 16;
    QList<qint16> tone(qsizetype(qint64(ms) * clip.sampleRate / 1000));
    for (qsizetype i = 0; i < tone.size(); ++i)
        tone[i] = qint16(8000 * std::sin(2 * M_PI * 440.0 * double(i) / clip.sampleRate));
    clip.pcm = Samples::toPcm(tone, 16);
    return AviWriter::writeFile(path, AviWriter::bytes(clip));
}
