#include "study/ClipSurface.h"

#include <QPainter>

ClipSurface::ClipSurface(QWidget* parent) : QWidget(parent) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ClipSurface::advance);
}

void ClipSurface::start(QList<ClipProbe::Picture> pictures) {
    m_pictures = std::move(pictures);
    m_next = 0;
    m_clock.start();
    m_timer.start(0); // the first picture is decoded once the press is handled
}

void ClipSurface::clear() {
    m_timer.stop();
    m_pictures.clear();
    m_image = QImage();
    update();
}

void ClipSurface::advance() {
    const qint64 now = m_clock.elapsed();
    QByteArray due;
    while (m_next < m_pictures.size() && m_pictures[m_next].ms <= now) {
        if (!m_pictures[m_next].jpeg.isEmpty())
            due = m_pictures[m_next].jpeg;
        ++m_next;
    }
    if (!due.isEmpty() && m_image.loadFromData(due, "JPG"))
        update();
    if (m_next < m_pictures.size())
        m_timer.start(int(qMax<qint64>(1, m_pictures[m_next].ms - now)));
    else
        m_timer.stop(); // the last picture stays until the next clip or a stop
}

void ClipSurface::paintEvent(QPaintEvent*) {
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize s = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s), m_image);
}
