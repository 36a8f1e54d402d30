#pragma once

#include "state/ProgressSink.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QPoint>

class PadCanvas;

// The large square the learner writes on: a frame (its caption is the pad
// character) covered by a canvas that keeps its own bitmap, except for the
// frame's bottom row of pixels. Pen, font and pen position carry over from one
// drawing operation to the next, as on a plain bitmap canvas.
class WritingPad : public QFrame {
    Q_OBJECT
public:
    explicit WritingPad(QWidget* parent = nullptr);

    PadCanvas* canvas() const { return m_canvas; }
    QString caption() const { return m_caption; }

    // Draws text very large in the glyph colour; store keeps it as the pad
    // character (the free-text entry draws without storing).
    void showCharacter(const QString& text, bool store = true);
    void clear();

    // Freehand strokes; penDown is the run state's flag.
    void strokeStart(bool& penDown, const QPoint& at);
    void strokeTo(const bool& penDown, const QPoint& to);
    void strokeEnd(bool& penDown);

    void setFontColor(const QColor& c) { m_fontColor = c; }
    QColor penColor() const { return m_penColor; }
    int penWidth() const { return m_penWidth; }
    QPoint penPos() const { return m_penPos; }
    const QImage& image() const;

    // Pad mode: for now the pad only keeps it (the writing check acts on it).
    void setMode(PadMode mode) { m_mode = mode; }
    PadMode mode() const { return m_mode; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void frameRect();

    PadCanvas* m_canvas;
    QString m_caption;
    QColor m_penColor{0, 0, 0};
    int m_penWidth = 1;
    QPoint m_penPos;
    QFont m_font;
    QColor m_fontColor{0, 0, 0};
    bool m_pressed = false;
    PadMode m_mode = PadMode::Free;
};

// The canvas over the frame: shows the bitmap and passes the mouse on.
class PadCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PadCanvas(QWidget* parent);
    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }

signals:
    void mouseDown(Qt::MouseButton button, const QPoint& at);
    void mouseMoved(const QPoint& at);
    void mouseUp(Qt::MouseButton button, const QPoint& at);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QImage m_image;
};
