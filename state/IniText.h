#pragma once

#include <QByteArray>

// Sets one key of an initialisation file's text and keeps every other line,
// comment and line ending as it was. Sections and keys match with ASCII case
// ignored, as the Windows profile functions do; a missing section or key is added.
QByteArray setIniValue(const QByteArray& text, const QByteArray& section, const QByteArray& key,
                       const QByteArray& value);
