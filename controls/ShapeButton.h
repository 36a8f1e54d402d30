#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// A picture button with a caption. The face (see Pictures::buttonFace) is
// drawn unscaled from the top-left. It never takes the keyboard focus.
class ShapeButton : public QWidget {
    Q_OBJECT
public:
    explicit ShapeButton(QWidget* parent = nullptr);

    void setFace(const QPixmap& face);
    const QPixmap& face() const { return m_face; }
    QString caption() const { return m_caption; }
    void setCaption(const QString& text);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& c);
    bool isDown() const { return m_down; }

signals:
    void clicked();                         // primary button pressed and released over it
    void mouseDown(Qt::MouseButton button); // any button, each press
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QPixmap m_face;
    QString m_caption;
    QColor m_textColor;
    bool m_pressed = false; // a primary press started here
    bool m_down = false;    // drawn pressed: primary held and pointer over it
};
