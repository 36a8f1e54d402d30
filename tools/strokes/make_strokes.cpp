// Makes the program's stroke data file from hanzi-writer-data: every
// character of the pinyin table and of both scripts of the song.
#include "content/ContentTables.h"
#include "writing/StrokeFile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: make_strokes <hanzi-writer-data folder> <content folder> "
                             "<output file>\n");
        return 2;
    }
    const ContentTables content = ContentTables::load(args.at(2));
    const QStringList pinyin = ContentTables::readLines(args.at(2) + QStringLiteral("/pinyin.txt"));
    if (pinyin.isEmpty() || content.song.count() == 0) {
        std::fprintf(stderr, "make_strokes: no content in %s\n", qPrintable(args.at(2)));
        return 2;
    }
    QStringList characters;
    for (const QString& row : pinyin)
        characters << row.section(u'=', 0, 0).trimmed();
    for (const TextList* list : {&content.song, &content.traditional}) {
        for (const QString& line : list->lines()) {
            for (QChar c : line) {
                if (c.unicode() > 0x2e80)
                    characters << QString(c);
            }
        }
    }
    QString error;
    QStringList missing;
    if (!StrokeFile::build(args.at(1), characters, args.at(3), &error, &missing)) {
        std::fprintf(stderr, "make_strokes: %s\n", qPrintable(error));
        return 1;
    }
    StrokeFile check;
    if (!check.open(args.at(3))) {
        std::fprintf(stderr, "make_strokes: the written file does not read back: %s\n",
                     qPrintable(check.error()));
        return 1;
    }
    missing.removeDuplicates();
    std::printf("stroke data: %d characters, %.1f MB, %lld without data%s%s\n", check.count(),
                double(QFileInfo(args.at(3)).size()) / 1e6, static_cast<long long>(missing.size()),
                missing.isEmpty() ? "" : ": ", qPrintable(missing.join(QString())));
    return 0;
}
