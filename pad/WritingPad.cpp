#include "pad/WritingPad.h"

#include "controls/Fonts.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kPadWidth = 393;
constexpr int kPadHeight = 368;
constexpr int kStrokeWidth = 15;
const QColor kStrokeColor{255, 0, 0};
} // namespace

PadCanvas::PadCanvas(QWidget* parent)
    : QWidget(parent), m_image(kPadWidth, kPadHeight, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("Image1"));
    setGeometry(0, 0, kPadWidth, kPadHeight);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image.fill(Qt::white);
}

void PadCanvas::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.drawImage(e->rect(), m_image, e->rect());
}

void PadCanvas::mousePressEvent(QMouseEvent* e) {
    emit mouseDown(e->button(), e->position().toPoint());
}

void PadCanvas::mouseDoubleClickEvent(QMouseEvent* e) {
    emit mouseDown(e->button(), e->position().toPoint());
}

void PadCanvas::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMoved(e->position().toPoint());
}

void PadCanvas::mouseReleaseEvent(QMouseEvent* e) {
    emit mouseUp(e->button(), e->position().toPoint());
}

WritingPad::WritingPad(QWidget* parent) : QFrame(parent), m_canvas(new PadCanvas(this)) {
    setObjectName(QStringLiteral("Panel1"));
    m_font = Fonts::font(Fonts::kKai, 12);
}

const QImage& WritingPad::image() const {
    return m_canvas->image();
}

void WritingPad::frameRect() {
    m_penWidth = 1;
    QPainter p(&m_canvas->image());
    p.setPen(QPen(m_penColor, 1));
    p.setBrush(Qt::white);
    // The whole bitmap: white inside, a 1-pixel line in the pen's colour round it.
    p.drawRect(0, 0, kPadWidth - 1, kPadHeight - 1);
}

void WritingPad::clear() {
    frameRect();
    m_canvas->update();
}

void WritingPad::showCharacter(const QString& text, bool store) {
    if (store)
        m_caption = text;
    frameRect();
    m_font = Fonts::font(Fonts::kKai, 333);
    {
        QPainter p(&m_canvas->image());
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(m_font);
        p.setPen(m_fontColor);
        const QFontMetrics fm(m_font);
        p.drawText(QPoint(20, 20 + fm.ascent()), text);
        m_penPos = QPoint(20 + fm.horizontalAdvance(text), 20);
    }
    m_canvas->update();
    if (isHidden())
        show();
}

void WritingPad::strokeStart(bool& penDown, const QPoint& at) {
    penDown = true;
    m_penPos = at;
    m_penColor = kStrokeColor;
    m_penWidth = kStrokeWidth;
}

void WritingPad::strokeTo(const bool& penDown, const QPoint& to) {
    if (!penDown)
        return;
    {
        QPainter p(&m_canvas->image());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_penColor, m_penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(m_penPos, to);
    }
    const int r = m_penWidth / 2 + 2;
    m_canvas->update(QRect(m_penPos, to).normalized().adjusted(-r, -r, r, r));
    m_penPos = to;
}

void WritingPad::strokeEnd(bool& penDown) {
    penDown = false;
    m_penColor = QColor(0, 0, 0);
}

void WritingPad::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        m_pressed = true;
}

void WritingPad::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const bool click = m_pressed && rect().contains(e->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}
