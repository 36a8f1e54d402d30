#include "progress/ProgressGrid.h"

#include "controls/Fonts.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {
constexpr int kMinCell = 4;
constexpr int kTextCell = 22; // from this size on, cells show their character
} // namespace

ProgressGrid::ProgressGrid(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QColor ProgressGrid::colour(CharacterState s) {
    switch (s) {
    case CharacterState::NotWritten:
        return {246, 246, 238};
    case CharacterState::Learning:
        return {250, 196, 72};
    case CharacterState::Known:
        return {34, 139, 68};
    case CharacterState::Due:
        return {214, 48, 40};
    }
    return {};
}

void ProgressGrid::setCells(const QStringList& characters, const QList<CharacterState>& states) {
    m_characters = characters;
    m_states = states;
    m_hover = -1;
    fit();
    update();
}

void ProgressGrid::fit() {
    const int n = std::max<int>(1, int(m_characters.size()));
    const int w = std::max(1, width());
    const int h = std::max(1, height());
    int cell = std::max(kMinCell, int(std::sqrt(double(w) * h / n)));
    // The largest square cell with which every character fits.
    while (cell > kMinCell) {
        const int columns = std::max(1, w / cell);
        if ((n + columns - 1) / columns * cell <= h)
            break;
        --cell;
    }
    m_cell = cell;
    m_columns = std::max(1, w / cell);
}

QRect ProgressGrid::cellRect(int i) const {
    return {i % m_columns * m_cell, i / m_columns * m_cell, m_cell, m_cell};
}

int ProgressGrid::cellAt(const QPoint& at) const {
    if (at.x() < 0 || at.y() < 0 || at.x() >= m_columns * m_cell)
        return -1;
    const int i = at.y() / m_cell * m_columns + at.x() / m_cell;
    return i < m_characters.size() ? i : -1;
}

void ProgressGrid::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const int gap = m_cell >= 6 ? 1 : 0;
    const bool text = m_cell >= kTextCell;
    if (text) {
        p.setFont(Fonts::font(Fonts::kKai, m_cell - 6));
    }
    const QRect dirty = e->rect();
    for (int i = 0; i < m_characters.size(); ++i) {
        const QRect r = cellRect(i);
        if (!r.intersects(dirty))
            continue;
        const QRect inner = r.adjusted(0, 0, -gap, -gap);
        const CharacterState s = m_states.value(i);
        p.fillRect(inner, colour(s));
        if (text) {
            p.setPen(s == CharacterState::Known || s == CharacterState::Due ? Qt::white
                                                                            : Qt::black);
            p.drawText(inner, Qt::AlignCenter, m_characters.at(i));
        }
    }
    if (m_hover >= 0) {
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(cellRect(m_hover).adjusted(0, 0, -1 - gap, -1 - gap));
    }
}

void ProgressGrid::resizeEvent(QResizeEvent*) {
    fit();
}

bool ProgressGrid::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int i = cellAt(help->pos());
        if (i >= 0 && m_toolTip)
            QToolTip::showText(help->globalPos(), m_toolTip(i), this, cellRect(i));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

void ProgressGrid::mousePressEvent(QMouseEvent* e) {
    m_pressed = e->button() == Qt::LeftButton ? cellAt(e->position().toPoint()) : -1;
}

void ProgressGrid::mouseReleaseEvent(QMouseEvent* e) {
    const int i = cellAt(e->position().toPoint());
    const bool click = e->button() == Qt::LeftButton && i >= 0 && i == m_pressed;
    m_pressed = -1;
    if (click)
        emit cellClicked(i);
}

void ProgressGrid::mouseMoveEvent(QMouseEvent* e) {
    setHover(cellAt(e->position().toPoint()));
}

void ProgressGrid::leaveEvent(QEvent*) {
    setHover(-1);
}

void ProgressGrid::setHover(int i) {
    if (i == m_hover)
        return;
    if (m_hover >= 0)
        update(cellRect(m_hover));
    m_hover = i;
    if (i >= 0)
        update(cellRect(i));
}
