#include "reading/ReadingPages.h"

#include <QFile>
#include <QListWidget>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

ReadingPages::ReadingPages(QStringList files, QList<QFont> fonts)
    : m_memos(files.size(), nullptr), m_files(std::move(files)), m_fonts(std::move(fonts)),
      m_loaded(m_memos.size(), false) {}

void ReadingPages::setMemo(int index, QPlainTextEdit* memo) {
    m_memos[index] = memo;
}

void ReadingPages::setLessons(QListWidget* lessons) {
    m_lessons = lessons;
}

void ReadingPages::ensureLoaded(int index) {
    if (m_loaded[index])
        return;
    m_loaded[index] = true;
    QFile f(m_files.at(index));
    QString text;
    if (f.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(f.readAll());
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (index < m_fonts.size())
        m_memos[index]->setFont(m_fonts[index]);
    m_memos[index]->setPlainText(text);
}

void ReadingPages::pageShown(int page) {
    const int index = page - 2;
    if (index < 0 || index >= m_memos.size())
        return;
    QPlainTextEdit* memo = m_memos[index];
    if (!memo || !memo->isHidden())
        return;
    // The text is set on the first showing, so start-up does not pay for it.
    ensureLoaded(index);
    memo->show();
    memo->verticalScrollBar()->setValue(0);
}

// Lines are counted as the memo displays them: each wrapped part of a stored
// line is a line of its own. The scroll bar of a plain text box counts the
// same lines, so the header keeps its place whatever the width. A resize
// leaves every block counted as one line until it is drawn again, so the
// blocks above the header that may wrap at the present width are laid out
// first. Laying out all of them would make the first jump slow; a line too
// short to wrap even if each character were as wide as the font is high is
// one line, as it is counted.
int ReadingPages::findDisplayedLine(const QString& text) const {
    const QPlainTextEdit* memo = m_memos[0];
    const QTextDocument* doc = memo->document();
    const auto* layout = qobject_cast<const QPlainTextDocumentLayout*>(doc->documentLayout());
    const QFontMetricsF fm(doc->defaultFont());
    const qreal room = memo->viewport()->width() - 2 * doc->documentMargin();
    const qsizetype mayWrap = room > 0 ? qsizetype(room / fm.height()) + 1 : 0;
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
        if (layout && b.length() > mayWrap && b.layout()->lineCount() == 0)
            layout->ensureBlockLayout(b);
        if (b.text().compare(text, Qt::CaseInsensitive) == 0)
            return b.firstLineNumber();
    }
    return -1;
}

void ReadingPages::positionAt(int k) {
    QPlainTextEdit* memo = m_memos[0];
    if (k <= 0)
        return;
    QTextDocument* doc = memo->document();
    const QTextBlock above = doc->findBlockByLineNumber(k - 1);
    int pos = above.position();
    if (QTextLayout* layout = above.layout(); layout && layout->lineCount() > 0) {
        const int line = k - 1 - above.firstLineNumber();
        if (line > 0 && line < layout->lineCount())
            pos += layout->lineAt(line).textStart();
    }
    QTextCursor c(doc);
    c.setPosition(qMax(0, pos - 1));
    memo->setTextCursor(c);
    memo->verticalScrollBar()->setValue(k - 1);
}

void ReadingPages::reviewJump() {
    QListWidgetItem* item = m_lessons ? m_lessons->currentItem() : nullptr;
    if (!item)
        return;
    ensureLoaded(0);
    positionAt(findDisplayedLine(item->text()));
}
