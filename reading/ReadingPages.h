#pragma once

#include <QFont>
#include <QList>
#include <QString>

class QListWidget;
class QPlainTextEdit;

// The ten reading pages: their memos get their font and text and show when
// their page is first shown, so start-up pays for neither; the review page
// scrolls to a lesson picked from its list.
class ReadingPages {
public:
    // memos[0] is the review text; files are the resource paths of the texts,
    // fonts the memos' faces.
    ReadingPages(QList<QPlainTextEdit*> memos, QStringList files, QList<QFont> fonts,
                 QListWidget* lessons);

    void pageShown(int page); // page 2 to 11
    void reviewJump();

    // Displayed line of the first line equal to text, case ignored; -1 when none.
    int findDisplayedLine(const QString& text) const;
    // Puts displayed line k second from the top, the line before it at the top.
    void positionAt(int k);

private:
    void ensureLoaded(int index);

    QList<QPlainTextEdit*> m_memos;
    QStringList m_files;
    QList<QFont> m_fonts;
    QList<bool> m_loaded;
    QListWidget* m_lessons;
};
