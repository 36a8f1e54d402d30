#include "controls/ShapeButton.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>

ShapeButton::ShapeButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void ShapeButton::setFace(const QPixmap& face) {
    m_face = face;
    update();
}

void ShapeButton::setCaption(const QString& text) {
    if (text == m_caption)
        return;
    m_caption = text;
    update();
}

void ShapeButton::setTextColor(const QColor& c) {
    if (c == m_textColor)
        return;
    m_textColor = c;
    update();
}

void ShapeButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPoint offset = m_down ? QPoint(1, 1) : QPoint(0, 0);
    if (!m_face.isNull())
        p.drawPixmap(offset, m_face);
    p.setFont(font());
    p.setPen(m_textColor);
    p.drawText(rect().translated(offset), Qt::AlignCenter, m_caption);
}

void ShapeButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_pressed = true;
        m_down = true;
        update();
    }
    emit mouseDown(e->button());
}

void ShapeButton::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click is a press but never starts a click.
    emit mouseDown(e->button());
}

void ShapeButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const bool click = m_pressed && rect().contains(e->position().toPoint());
    m_pressed = false;
    m_down = false;
    update();
    if (click)
        emit clicked();
}

void ShapeButton::mouseMoveEvent(QMouseEvent* e) {
    if (m_pressed) {
        const bool over = rect().contains(e->position().toPoint());
        if (over != m_down) {
            m_down = over;
            update();
        }
    }
    emit mouseMoved();
}
