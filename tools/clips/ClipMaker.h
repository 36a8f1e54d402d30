#pragma once

#include "ClipPlan.h"
#include "ToneMeter.h"
#include "content/StrokeData.h"

#include <QString>
#include <QStringList>

#include <functional>

struct MakeOptions {
    QString outFolder;                                 // the clip folder
    QString strokeFolder;                              // one <character>.json per character
    QString contentFolder;                             // pinyin.txt, song.txt, song_readings.txt
    int threads = 0;                                   // 0: one per core
    std::function<void(int done, int total)> progress; // called under a lock
};

struct MakeReport {
    int planned = 0;
    int made = 0;
    int skipped = 0;       // already there and current
    int removed = 0;       // clips of an earlier run no longer wanted
    QStringList noStrokes; // drawn from the font, still
    QStringList silent;    // reading espeak-ng could not speak
    QStringList failed;    // could not be written, with the reason
    QStringList notes;     // odd rows in the content
    ToneReport tones;      // every character clip in the folder, measured
    qint64 largestBytes = 0;
    QString largestName;

    QString summary() const;
};

namespace ClipMaker {
// Version of the clips' look and sound; a change makes every clip again.
inline constexpr int kVersion = 2;
// Largest size a clip may have, in bytes.
inline constexpr qint64 kMaxBytes = 100 * 1000;
inline constexpr char kManifest[] = ".clips-manifest";

// Makes the content folder's clips that are missing or out of date.
MakeReport run(const MakeOptions& options);
// The same for a given list of clips.
MakeReport run(const MakeOptions& options, const QList<ClipJob>& jobs);

// One clip's bytes; `speech` as Speech::say gives it, empty for silence.
struct Made {
    QByteArray bytes;
    int durationMs = 0;
    bool fromFont = false;
};
Made characterClip(const ClipJob& job, const StrokeData& strokes, const QList<qint16>& speech);
Made lineClip(const ClipJob& job, const QList<QList<qint16>>& syllables);
} // namespace ClipMaker
