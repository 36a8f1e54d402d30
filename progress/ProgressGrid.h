#pragma once

#include "progress/ProgressStore.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

// The song's characters as a grid of small cells in lesson order, each
// coloured by how the learner stands with it. Cells shrink to fit the whole
// song into the widget; large enough, they show their character.
class ProgressGrid : public QWidget {
    Q_OBJECT
public:
    explicit ProgressGrid(QWidget* parent = nullptr);

    void setCells(const QStringList& characters, const QList<CharacterState>& states);
    int count() const { return int(m_characters.size()); }
    QString character(int i) const { return m_characters.value(i); }
    CharacterState state(int i) const { return m_states.value(i); }
    int cellAt(const QPoint& at) const; // -1 outside every cell
    QRect cellRect(int i) const;
    int cellSize() const { return m_cell; }

    // Text for the tooltip of cell i.
    void setToolTipSource(std::function<QString(int)> source) { m_toolTip = std::move(source); }

    static QColor colour(CharacterState s);

signals:
    void cellClicked(int i);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void fit();
    void setHover(int i);

    QStringList m_characters;
    QList<CharacterState> m_states;
    std::function<QString(int)> m_toolTip;
    int m_cell = 8;
    int m_columns = 1;
    int m_pressed = -1;
    int m_hover = -1;
};
