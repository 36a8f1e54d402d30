#pragma once

#include <QString>
#include <QStringList>

// An ordered list of text lines, as the song and lesson lists are held.
class TextList {
public:
    TextList() = default;
    explicit TextList(QStringList lines) : m_lines(std::move(lines)) {}

    int count() const { return int(m_lines.size()); }
    // The line at index i; empty outside 0..count-1.
    QString line(int i) const;
    // Index of the first line equal to text, letter case ignored; -1 when none.
    int findLine(const QString& text) const;
    const QStringList& lines() const { return m_lines; }

private:
    QStringList m_lines;
};
