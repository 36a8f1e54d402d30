#pragma once

#include <QList>
#include <QWidget>

// Characters written per day over the last days, as bars drawn by hand.
class DayBars : public QWidget {
    Q_OBJECT
public:
    explicit DayBars(QWidget* parent = nullptr);

    // counts[i] for the day lastDay - (size - 1) + i; days are Julian day numbers.
    void setDays(const QList<int>& counts, int lastDay);
    const QList<int>& counts() const { return m_counts; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<int> m_counts;
    int m_lastDay = 0;
};
