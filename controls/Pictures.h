#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// The window's pictures. They are compiled in as pixels (the build converts
// resources/images/ with make_pictures --pixels), so showing one costs no
// decoding and no image plugin.
namespace Pictures {

// The picture by its file name in resources/images/, such as "plank.png";
// null when there is none. It shares the program's own memory.
QImage image(const QString& name);

// A button face: the picture with the pixels of its bottom-left colour left
// out. Buttons with the same face share it.
QPixmap buttonFace(const QImage& picture);

} // namespace Pictures
