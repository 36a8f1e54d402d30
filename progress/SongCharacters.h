#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class ContentTables;

// The song's characters in lesson order, each once, where it first appears,
// read from the song at run time. Only the lessons count: the lines from the
// first lesson header on, without the headers.
class SongCharacters {
public:
    struct Entry {
        QString character;
        int line;   // song index of the line where it first appears
        int lesson; // 1 for the first lesson
    };

    explicit SongCharacters(const ContentTables& content);

    const QList<Entry>& entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }
    // Position in lesson order; -1 when the song has no such character.
    int indexOf(const QString& c) const;

    // Song index of the lesson line holding most of the given characters; the
    // earliest such line on a tie, -1 when no line holds any.
    int lineWithMost(const QSet<QString>& wanted) const;

private:
    // Characters as code points: hashing them costs next to nothing.
    struct Line {
        int index;
        QList<char32_t> characters; // distinct
    };
    QList<Entry> m_entries;
    QHash<char32_t, int> m_index;
    QList<Line> m_lines;
};
