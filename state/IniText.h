#pragma once

#include <QByteArray>

// Sets one key of an initialisation file's text and keeps every other line,
// comment and line ending as it was. Sections and keys match with ASCII case
// ignored, as the Windows profile functions do; a missing section or key is added.
// The text is 8-bit (ANSI or UTF-8), or UTF-16 when it starts with that
// byte-order mark; the result keeps the encoding and the mark. Null when the
// UTF-16 text does not decode, so it is not written over.
QByteArray setIniValue(const QByteArray& text, const QByteArray& section, const QByteArray& key,
                       const QByteArray& value);

// The value of one key as setIniValue finds it, trimmed; null when the
// section or the key is missing. 8-bit text only.
QByteArray iniValue(const QByteArray& text, const QByteArray& section, const QByteArray& key);
