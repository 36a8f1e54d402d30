#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class ContentTables;

// The song's characters in lesson order, each once, where it first appears,
// read from the song at run time, when first asked for (the window makes this
// at start-up but needs it only later). Only the lessons count: the lines
// from the first lesson header on, without the headers.
class SongCharacters {
public:
    struct Entry {
        QString character;
        int line;   // song index of the line where it first appears
        int lesson; // 1 for the first lesson
    };

    // content must outlive this.
    explicit SongCharacters(const ContentTables& content) : m_content(content) {}

    const QList<Entry>& entries() const {
        read();
        return m_entries;
    }
    int count() const { return int(entries().size()); }
    // Position in lesson order; -1 when the song has no such character.
    int indexOf(const QString& c) const;

    // Song index of the lesson line holding most of the given characters; the
    // earliest such line on a tie, -1 when no line holds any.
    int lineWithMost(const QSet<QString>& wanted) const;

private:
    void read() const;

    const ContentTables& m_content;
    mutable bool m_read = false;
    // Characters as code points: hashing them costs next to nothing.
    struct Line {
        int index;
        QList<char32_t> characters; // distinct
    };
    mutable QList<Entry> m_entries;
    mutable QHash<char32_t, int> m_index;
    mutable QList<Line> m_lines;
};
