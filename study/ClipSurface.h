#pragma once

#include "study/ClipProbe.h"
#include "study/ClipScreen.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

// The clip window: shows a clip's moving picture, scaled to fit and keeping
// its aspect ratio. It draws the pictures itself, because handing them to the
// media system's video sink stalls the window for up to a second each time a
// playing clip is cut short.
class ClipSurface : public QWidget, public ClipScreen {
    Q_OBJECT
public:
    explicit ClipSurface(QWidget* parent = nullptr);

    void start(QList<ClipProbe::Picture> pictures) override;
    void clear() override;
    bool isRunning() const { return m_timer.isActive(); }
    const QImage& picture() const { return m_image; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void advance();

    QList<ClipProbe::Picture> m_pictures;
    qsizetype m_next = 0;
    QImage m_image;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
