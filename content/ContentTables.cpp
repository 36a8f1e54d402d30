#include "content/ContentTables.h"

#include "content/Text.h"

#include <QFile>

QStringList ContentTables::readLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString all = QString::fromUtf8(f.readAll());
    all.remove(u'\r');
    QStringList lines = all.split(u'\n');
    // A final newline ends the last line; it does not start another one.
    if (!lines.isEmpty() && lines.last().isEmpty() && all.endsWith(u'\n'))
        lines.removeLast();
    return lines;
}

namespace {
// 第, a number of Chinese digits, 课.
bool isLessonHeader(const QString& line) {
    static const QString digits = QStringLiteral("一二三四五六七八九十");
    if (line.size() < 3 || !line.startsWith(u'第') || !line.endsWith(u'课'))
        return false;
    for (qsizetype i = 1; i < line.size() - 1; ++i) {
        if (!digits.contains(line.at(i)))
            return false;
    }
    return true;
}
} // namespace

ContentTables ContentTables::load(const QString& folder) {
    ContentTables t;
    t.song = TextList(readLines(folder + "/song.txt"));
    QStringList trad = readLines(folder + "/song_traditional.txt");
    // The traditional list carries one empty line after the song's last line.
    while (trad.size() < t.song.count() + 1)
        trad << QString();
    t.traditional = TextList(trad);

    QStringList lessons;
    for (const QString& line : t.song.lines()) {
        if (isLessonHeader(line))
            lessons << line;
    }
    t.lessons = TextList(lessons);

    t.pinyin = KeyValueTable::fromFile(folder + "/pinyin.txt");
    t.words = KeyValueTable::fromFile(folder + "/words.txt");
    t.texts = KeyValueTable(readLines(folder + "/texts.txt"));
    for (const QString& line : readLines(folder + "/song_readings.txt"))
        t.lineReadings << line.split(u' ');
    return t;
}

void ContentTables::prepare() const {
    pinyin.prepare();
    words.prepare();
}

QString ContentTables::pinyinOf(const QString& c) const {
    if (c.isEmpty())
        return {};
    return Text::trimmed(pinyin.value(c));
}

QString ContentTables::lineReading(int k, int i) const {
    if (k < 0 || k >= lineReadings.size())
        return {};
    const QStringList& tokens = lineReadings.at(k);
    if (i < 1 || i > tokens.size())
        return {};
    const QString& r = tokens.at(i - 1);
    return r == u"-" ? QString() : r;
}
