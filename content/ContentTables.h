#pragma once

#include "content/KeyValueTable.h"
#include "content/TextList.h"

#include <QList>
#include <QString>
#include <QStringList>

// The fixed content that comes with the program, loaded once from the
// compiled-in resources and never changed afterwards.
class ContentTables {
public:
    // Loads from the resource folder (":/content" in the program).
    static ContentTables load(const QString& folder = QStringLiteral(":/content"));

    TextList song;                   // simplified song, 449 lines
    TextList traditional;            // traditional song, 450 lines (the last one empty)
    TextList lessons;                // the 84 lesson headers
    KeyValueTable pinyin;            // character -> reading
    KeyValueTable words;             // character -> words with it
    KeyValueTable texts;             // configurable texts of the window
    QList<QStringList> lineReadings; // per song line, the reading of each character

    // Reading of a character from the pinyin table, trimmed; empty for empty c.
    QString pinyinOf(const QString& c) const;
    // Reading of character i (1-based) of song line k in that line; empty when
    // the line or the position has none.
    QString lineReading(int k, int i) const;

    static QStringList readLines(const QString& path);

    // Builds the lookup indexes of the tables now (they are otherwise built
    // at their first lookup).
    void prepare() const;
};
