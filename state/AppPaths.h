#pragma once

#include <QString>

// The program's folder and what lies beside it. Tests point it elsewhere.
class AppPaths {
public:
    // The folder of the executable, with a trailing separator.
    static QString programDir();
    static void setProgramDirForTesting(const QString& dir);

    // The user's data folder, where the progress store lives; tests point it
    // into a temporary folder.
    static QString dataDir();
    static void setDataDirForTesting(const QString& dir);

    static QString clipDir() { return programDir() + QStringLiteral("语音/"); }
    // The writing check's stroke data, beside the clips.
    static QString strokeFile() { return programDir() + QStringLiteral("strokes.dat"); }
    static QString settingsFile() { return programDir() + QStringLiteral("data/SysSet.ini"); }
};
