#pragma once

#include <QString>

// The program's folder and what lies beside it. Tests point it elsewhere.
class AppPaths {
public:
    // The folder of the executable, with a trailing separator.
    static QString programDir();
    static void setProgramDirForTesting(const QString& dir);

    static QString clipDir() { return programDir() + QStringLiteral("语音/"); }
    static QString settingsFile() { return programDir() + QStringLiteral("data/SysSet.ini"); }
};
