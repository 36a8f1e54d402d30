#pragma once

#include "content/StrokeData.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// The stroke data of many characters in one file, read one character at a
// time through an index; nothing but the index is read when the file opens.
//
// Layout, little-endian: "MUBSTRK1", the number of characters n, the CRC-16
// of the index and two spare bytes; the index, n entries of (code point,
// offset, size, CRC-16 of the record, stroke count) sorted by code point; the
// records. A record is the stroke count, then per stroke its median (point
// count, then x y pairs) and its outline (command count, then per command one
// of the letters M L Q C Z and its coordinates). Numbers are int16 in the
// data's own coordinates, y upwards.
class StrokeFile {
public:
    StrokeFile() = default;
    StrokeFile(const StrokeFile&) = delete;
    StrokeFile& operator=(const StrokeFile&) = delete;

    // Maps the file and checks its header and index. False, with the reason
    // in error(), when it is missing or damaged.
    bool open(const QString& path);
    bool isOpen() const { return m_data != nullptr; }
    QString error() const { return m_error; }
    int count() const { return m_count; }

    bool contains(const QString& character) const;
    // One character's data; empty with the reason in *error when the file
    // lacks it or its record is damaged.
    StrokeData load(const QString& character, QString* error = nullptr) const;

    // Writes the file from a folder of hanzi-writer-data files
    // ("<character>.json"). Characters without a file are listed in *missing.
    static bool build(const QString& jsonFolder, const QStringList& characters,
                      const QString& outPath, QString* error, QStringList* missing = nullptr);
    // One character's record from its JSON text; empty with *error on bad data.
    static QByteArray encode(const QByteArray& json, QString* error);
    // The record back as data.
    static StrokeData decode(const uchar* record, qsizetype size, QString* error);

private:
    const uchar* entry(char32_t codePoint) const;

    QFile m_file;
    const uchar* m_data = nullptr;
    qint64 m_size = 0;
    int m_count = 0;
    QString m_error;
};
