#include "controls/Pictures.h"

#include <QBitmap>
#include <QResource>
#include <QtEndian>

namespace {
// Width, height, bytes per line and QImage::Format, then the rows.
constexpr qint64 kHeader = 16;
} // namespace

QImage Pictures::image(const QString& name) {
    const QResource r(QStringLiteral(":/pictures/") + name);
    if (!r.isValid() || r.compressionAlgorithm() != QResource::NoCompression || r.size() < kHeader)
        return {};
    const uchar* data = r.data();
    const auto field = [data](int i) { return qFromLittleEndian<quint32>(data + 4 * i); };
    const int width = int(field(0)), height = int(field(1)), bytesPerLine = int(field(2));
    const auto format = QImage::Format(field(3));
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        width <= 0 || height <= 0 || bytesPerLine < 4 * width ||
        r.size() != kHeader + qint64(bytesPerLine) * height)
        return {};
    const QImage pixels(data + kHeader, width, height, bytesPerLine, format);
    // QImage wants its rows 32-bit aligned; the resource compiler does not
    // promise that.
    return quintptr(data + kHeader) % 4 == 0 ? pixels : pixels.copy();
}

QPixmap Pictures::buttonFace(const QImage& picture) {
    if (picture.isNull())
        return {};
    QPixmap face = QPixmap::fromImage(picture);
    const QRgb key = picture.pixel(0, picture.height() - 1);
    face.setMask(QBitmap::fromImage(picture.createMaskFromColor(key, Qt::MaskInColor)));
    return face;
}
