#include "content/TextList.h"

QString TextList::line(int i) const {
    return i >= 0 && i < m_lines.size() ? m_lines.at(i) : QString();
}

int TextList::findLine(const QString& text) const {
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
