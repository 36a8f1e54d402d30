#pragma once

#include <QString>

// A small valid clip for tests of the player: a tone and a moving bar,
// `ms` long. False when the file could not be written.
bool writeTestClip(const QString& path, int ms);
