#include "progress/SongCharacters.h"

#include "content/ContentTables.h"

void SongCharacters::read() const {
    if (m_read)
        return;
    m_read = true;
    const ContentTables& content = m_content;
    // The lesson list holds the headers as the song has them.
    const QSet<QString> headers(content.lessons.lines().cbegin(), content.lessons.lines().cend());
    int lesson = 0;
    for (int k = 0; k < content.song.count(); ++k) {
        const QString& line = content.song.lines().at(k);
        if (headers.contains(line)) {
            ++lesson;
            continue;
        }
        if (lesson == 0)
            continue;
        Line entry{k, {}};
        for (qsizetype i = 0; i < line.size(); ++i) {
            // Whole code points, so characters beyond the basic plane count too.
            const bool pair = line.at(i).isHighSurrogate() && i + 1 < line.size() &&
                              line.at(i + 1).isLowSurrogate();
            const char32_t code =
                pair ? QChar::surrogateToUcs4(line.at(i), line.at(i + 1)) : line.at(i).unicode();
            const qsizetype at = i;
            i += pair ? 1 : 0;
            if (QChar::script(code) != QChar::Script_Han || entry.characters.contains(code))
                continue;
            entry.characters << code;
            if (!m_index.contains(code)) {
                m_index.insert(code, int(m_entries.size()));
                m_entries.append({line.mid(at, pair ? 2 : 1), k, lesson});
            }
        }
        if (!entry.characters.isEmpty())
            m_lines.append(entry);
    }
}

int SongCharacters::indexOf(const QString& c) const {
    read();
    const QList<uint> codes = c.toUcs4();
    return codes.size() == 1 ? m_index.value(codes.first(), -1) : -1;
}

int SongCharacters::lineWithMost(const QSet<QString>& wanted) const {
    read();
    QSet<char32_t> codes;
    for (const QString& c : wanted) {
        const QList<uint> u = c.toUcs4();
        if (u.size() == 1)
            codes.insert(u.first());
    }
    int best = -1;
    int bestCount = 0;
    for (const Line& l : m_lines) {
        int n = 0;
        for (char32_t c : l.characters)
            n += codes.contains(c) ? 1 : 0;
        if (n > bestCount) {
            best = l.index;
            bestCount = n;
        }
    }
    return best;
}
