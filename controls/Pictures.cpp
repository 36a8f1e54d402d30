#include "controls/Pictures.h"

#include <QBitmap>
#include <QHash>
#include <QImageReader>
#include <QStringList>

#include <future>
#include <mutex>

namespace {
QImage decode(const QString& name) {
    QImageReader reader(QStringLiteral(":/images/") + name);
    return reader.read();
}

// The pictures the window shows, in the order it builds them.
QStringList windowPictures() {
    QStringList names = {QStringLiteral("background.jpg"), QStringLiteral("rowstrip.jpg"),
                         QStringLiteral("plank.png")};
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("column%1.png").arg(i);
    names << QStringLiteral("icon.png");
    return names;
}

struct Ahead {
    std::mutex lock;
    std::future<QHash<QString, QImage>> decoding;
    QHash<QString, QImage> ready;
};

Ahead& ahead() {
    static Ahead a;
    return a;
}
} // namespace

void Pictures::decodeAhead() {
    Ahead& a = ahead();
    std::lock_guard guard(a.lock);
    if (a.decoding.valid() || !a.ready.isEmpty())
        return;
    a.decoding = std::async(std::launch::async, [] {
        QHash<QString, QImage> images;
        for (const QString& name : windowPictures())
            images.insert(name, decode(name));
        return images;
    });
}

QImage Pictures::take(const QString& name) {
    Ahead& a = ahead();
    {
        std::lock_guard guard(a.lock);
        if (a.decoding.valid())
            a.ready = a.decoding.get();
        if (a.ready.contains(name))
            return a.ready.take(name);
    }
    return decode(name);
}

QPixmap Pictures::buttonFace(const QImage& picture) {
    if (picture.isNull())
        return {};
    QPixmap face = QPixmap::fromImage(picture);
    const QRgb key = picture.pixel(0, picture.height() - 1);
    face.setMask(QBitmap::fromImage(picture.createMaskFromColor(key, Qt::MaskInColor)));
    return face;
}
