#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// The window's compiled-in pictures (":/images/..."), each decoded once. The
// program starts decoding them on a worker thread as it starts, so the window
// finds them ready; without that they are decoded when asked for.
namespace Pictures {

// Starts decoding every picture of the window on a worker thread.
void decodeAhead();

// The picture, decoded ahead or now. A picture decoded ahead is handed out
// once; later calls decode it again.
QImage take(const QString& name);

// A button face: the picture with the pixels of its bottom-left colour left
// out. Buttons with the same face share it.
QPixmap buttonFace(const QImage& picture);

} // namespace Pictures
