#include "progress/DayBars.h"

#include "controls/Fonts.h"

#include <QDate>
#include <QPainter>

#include <algorithm>

DayBars::DayBars(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(100);
}

void DayBars::setDays(const QList<int>& counts, int lastDay) {
    m_counts = counts;
    m_lastDay = lastDay;
    update();
}

void DayBars::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(250, 250, 244));
    const QFont small = Fonts::font(Fonts::kSong, 11);
    p.setFont(small);
    const int labelH = 14;
    const int left = 4;
    const int top = labelH + 2;
    const QRect plot(left, top, width() - 2 * left, height() - top - labelH - 2);
    const int n = int(m_counts.size());
    if (n == 0 || plot.height() <= 0)
        return;
    const int most = std::max(1, *std::max_element(m_counts.begin(), m_counts.end()));
    p.setPen(QColor(60, 60, 60));
    p.drawText(QRect(left, 0, plot.width(), labelH), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("最多 %1 字").arg(most));
    const double step = double(plot.width()) / n;
    const int barW = std::max(1, int(step) - 1);
    for (int i = 0; i < n; ++i) {
        const int h = m_counts.at(i) * plot.height() / most;
        const int x = plot.left() + int(i * step);
        if (h > 0)
            p.fillRect(x, plot.bottom() + 1 - h, barW, h,
                       i == n - 1 ? QColor(40, 80, 170) : QColor(34, 139, 68));
        // The date under every seventh bar, counted back from today.
        if ((n - 1 - i) % 7 == 0) {
            const QDate d = QDate::fromJulianDay(m_lastDay - (n - 1 - i));
            p.drawText(QRect(x - 20, plot.bottom() + 2, barW + 40, labelH), Qt::AlignCenter,
                       i == n - 1 ? QStringLiteral("今天")
                                  : QStringLiteral("%1/%2").arg(d.month()).arg(d.day()));
        }
    }
    p.setPen(QColor(120, 120, 120));
    p.drawLine(plot.left(), plot.bottom() + 1, plot.right(), plot.bottom() + 1);
}
