#pragma once

#include <QFont>
#include <QList>
#include <QString>

class QListWidget;
class QPlainTextEdit;

// The ten reading pages. The window makes each page's memo when the page is
// first shown and hands it over; the memo gets its font and text then, so
// start-up pays for none of them. The review page scrolls to a lesson picked
// from its list.
class ReadingPages {
public:
    // files are the resource paths of the texts, the review text first; fonts
    // the memos' faces.
    ReadingPages(QStringList files, QList<QFont> fonts);

    // The memo of page index + 2 (RzMemo2 to RzMemo11), hidden until shown.
    void setMemo(int index, QPlainTextEdit* memo);
    // The review page's lesson list.
    void setLessons(QListWidget* lessons);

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
    QListWidget* m_lessons = nullptr;
};
