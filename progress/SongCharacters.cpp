#include "progress/SongCharacters.h"

#include "content/ContentTables.h"
#include "content/Text.h"

namespace {

bool isHan(const QString& c) {
    return !c.isEmpty() && QChar::script(c.toUcs4().value(0)) == QChar::Script_Han;
}

} // namespace

SongCharacters::SongCharacters(const ContentTables& content) {
    int lesson = 0;
    for (int k = 0; k < content.song.count(); ++k) {
        const QString line = content.song.line(k);
        if (content.lessons.findLine(line) >= 0) {
            ++lesson;
            continue;
        }
        if (lesson == 0)
            continue;
        Line entry{k, {}};
        for (const QString& c : Text::characters(line)) {
            if (!isHan(c) || entry.characters.contains(c))
                continue;
            entry.characters << c;
            if (!m_index.contains(c)) {
                m_index.insert(c, int(m_entries.size()));
                m_entries.append({c, k, lesson});
            }
        }
        if (!entry.characters.isEmpty())
            m_lines.append(entry);
    }
}

int SongCharacters::lineWithMost(const QSet<QString>& wanted) const {
    int best = -1;
    int bestCount = 0;
    for (const Line& l : m_lines) {
        int n = 0;
        for (const QString& c : l.characters)
            n += wanted.contains(c) ? 1 : 0;
        if (n > bestCount) {
            best = l.index;
            bestCount = n;
        }
    }
    return best;
}
