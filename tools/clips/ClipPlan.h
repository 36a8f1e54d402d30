#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One clip to make.
struct ClipJob {
    enum class Kind { Character, Line };
    Kind kind = Kind::Character;
    QString fileName;           // "长.avi", "长2.avi", "识0.avi"
    QString character;          // the character shown (first of the line for a line)
    QString reading;            // tone-marked reading of a character clip
    QStringList lineCharacters; // a line clip's characters
    QStringList lineReadings;   // and the reading of each, empty for none

    // Everything the clip is made from except the stroke data.
    QByteArray describe() const;
};

namespace ClipPlan {
// The clips for the content folder: every character of the pinyin table
// and of the song, second readings, and lines whose first character starts
// no other line. Anything odd found on the way goes to *notes.
QList<ClipJob> plan(const QString& contentFolder, QStringList* notes = nullptr);

// The usual second reading of the characters read differently in places.
QString usualSecondReading(const QString& character);
} // namespace ClipPlan
