#pragma once

#include "state/ProgressSink.h"
#include "writing/StrokeFile.h"
#include "writing/WritingCheck.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QTimer>
#include <QTransform>

#include <memory>

class PadCanvas;

// The large square the learner writes on: a frame (its caption is the pad
// character) covered by a canvas that keeps its own bitmap, except for the
// frame's bottom row of pixels. Pen, font and pen position carry over from one
// drawing operation to the next, as on a plain bitmap canvas.
//
// In the free mode the pad is just that. In the trace and memory modes it
// draws a 米字格 grid (trace adds the character's outline, faint) and checks
// each stroke against the character's stroke data: an accepted stroke is
// filled in from its outline, a rejected one fades; after the last stroke it
// emits written().
class WritingPad : public QFrame {
    Q_OBJECT
public:
    explicit WritingPad(QWidget* parent = nullptr);
    ~WritingPad() override;

    PadCanvas* canvas() const { return m_canvas; }
    QString caption() const { return m_caption; }

    // Draws text very large in the glyph colour; store keeps it as the pad
    // character (the free-text entry draws without storing). In the checking
    // modes it prepares the check for the text instead.
    void showCharacter(const QString& text, bool store = true);
    // A preview while the pointer passes over the row: a show in the free
    // mode; the checking modes keep the character being written.
    void previewCharacter(const QString& text);
    void clear();

    // Freehand strokes; penDown is the run state's flag.
    void strokeStart(bool& penDown, const QPoint& at);
    void strokeTo(const bool& penDown, const QPoint& to);
    void strokeEnd(bool& penDown);

    void setMode(PadMode mode);
    PadMode mode() const { return m_mode; }
    void setLeniency(Leniency leniency);
    Leniency leniency() const { return m_check.leniency(); }

    void setFontColor(const QColor& c) { m_fontColor = c; }
    QColor penColor() const { return m_penColor; }
    int penWidth() const { return m_penWidth; }
    QPoint penPos() const { return m_penPos; }
    const QImage& image() const;

    // The check of the character on the pad.
    const WritingCheck& check() const { return m_check; }
    // Why the check is off (no data file, no data for the character); empty
    // while it works or in the free mode.
    QString note() const { return m_note; }
    // What the last rejected stroke said ("方向反了", "笔顺不对"), while shown.
    QString message() const { return m_message; }
    bool isAnimating() const { return m_ticker.isActive(); }
    // The square of the grid in the canvas, and the stroke data's square in it.
    QRect gridRect() const;
    QTransform dataToCanvas() const;

    // Everything drawn over the bitmap: the fill of an accepted stroke, fading
    // ink, the hint, the message and the note.
    void paintOverlay(QPainter& p, const QRect& area) const;

signals:
    void clicked();
    // The last stroke of a character was accepted.
    void written(const WritingResult& result);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void frameRect();
    bool checking() const { return m_mode != PadMode::Free; }
    void prepare(const QString& character);
    void drawBase();
    void settleFill();
    void tick();
    void finishStroke();
    // Where the standard strokes are drawn: over the outline when tracing,
    // where the learner writes when writing from memory.
    QTransform strokeTransform() const;

    PadCanvas* m_canvas;
    QString m_caption;
    QColor m_penColor{0, 0, 0};
    int m_penWidth = 1;
    QPoint m_penPos;
    QFont m_font;
    QColor m_fontColor{0, 0, 0};
    bool m_pressed = false;

    // The checking modes.
    PadMode m_mode = PadMode::Free;
    StrokeFile m_strokes;
    WritingCheck m_check;
    QImage m_base;       // grid, outline and accepted strokes, without ink
    QString m_checkText; // the character being checked
    QString m_note;
    QPolygon m_ink;         // the stroke being written, in canvas pixels
    bool m_inkLive = false; // a show during a stroke cuts it off
    QElapsedTimer m_clock;
    qint64 m_strokeStartMs = 0;

    struct Fill { // an accepted stroke being filled in
        int stroke = -1;
        QTransform transform;
        qint64 startMs = 0;
    } m_fill;
    struct Fade { // rejected ink fading away: its pixels, taken off the bitmap
        QImage ink;
        QPoint at;
        qint64 startMs = 0;
    };
    QList<Fade> m_fades;
    QString m_message;
    qint64 m_messageMs = 0;
    QTimer m_ticker;
};

// The canvas over the frame: shows the bitmap and passes the mouse on.
class PadCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PadCanvas(WritingPad* pad);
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
    WritingPad* m_pad;
    QImage m_image;
};
