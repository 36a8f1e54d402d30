#pragma once

#include <QString>

// The program's names, its folder and where its data and settings lie.
// Tests point the folder elsewhere.
class AppPaths {
public:
    // The one application id: desktop entry, metadata, icons, instance socket.
    static QString appId() { return QStringLiteral(MUB_APP_ID); }
    static QString version() { return QStringLiteral(MUB_VERSION); }

    // The folder of the executable, with a trailing separator.
    static QString programDir();
    static void setProgramDirForTesting(const QString& dir);

    // The user's data folder, where the progress store lives; tests point it
    // into a temporary folder.
    static QString dataDir();
    static void setDataDirForTesting(const QString& dir);

    // Where a data file or folder of the program lies: beside the executable
    // (the build tree, an unpacked copy) or, installed, in ../share/mub/; the
    // first that exists. When neither does, the path beside the executable.
    static QString dataPath(const QString& name);
    static QString clipDir() { return dataPath(QStringLiteral("语音")) + u'/'; }
    // The writing check's stroke data, beside the clips.
    static QString strokeFile() { return dataPath(QStringLiteral("strokes.dat")); }
    // A library of the program's own: beside the executable or, installed, in
    // its folder under the library folder.
    static QString libraryPath(const QString& name);

    // The settings file: beside the executable while its folder is writable;
    // an installed program's folder is not, so then in the user's config folder.
    static QString settingsFile();
    static QString settingsFileFor(const QString& programDir, bool programDirWritable,
                                   const QString& configDir);
};
