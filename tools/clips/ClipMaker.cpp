#include "ClipMaker.h"

#include "AviSound.h"
#include "AviWriter.h"
#include "ClipRenderer.h"
#include "Pinyin.h"
#include "Sandhi.h"
#include "Speech.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <functional>

namespace {

constexpr int kCharacterFps = 10;
constexpr int kStillFps = 4;
constexpr int kLineFps = 5;
constexpr int kHoldMs = 700;
constexpr int kMinClipMs = 2000;
constexpr int kTailMs = 300;
constexpr int kSyllableGapMs = 90;

// Tried in order until the clip is small enough: 8-bit sound before a
// picture coarser than at 60.
struct Settings {
    int quality;
    int bits;
    int fpsDivisor;
};
constexpr Settings kLadder[] = {
    {75, 16, 1}, {60, 16, 1}, {75, 8, 1}, {65, 8, 1},
    {50, 8, 1},  {40, 8, 2},  {30, 8, 3}, {20, 8, 5},
};

QByteArray jpeg(const QImage& img, int quality) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "jpg");
    w.setQuality(quality);
    w.setOptimizedWrite(true); // Huffman tables fitted to the picture: smaller
    w.write(img);
    return out;
}

ClipMaker::Made encode(const std::function<QImage(int)>& frameAt, int fps, int durationMs,
                       const QList<qint16>& sound) {
    ClipMaker::Made made;
    made.durationMs = durationMs;
    // The sound ends with the voice: silence after it would only cost bytes.
    // A clip without a voice keeps a short silent track, so it still has sound.
    QList<qint16> padded = sound;
    if (padded.isEmpty())
        padded.resize(Speech::kSampleRate / 10, 0);

    // Frames are drawn once; only their encoding changes down the ladder.
    QList<QImage> pictures;
    const int frames = (durationMs * fps + 999) / 1000;
    for (int i = 0; i < frames; ++i)
        pictures << frameAt(i * 1000 / fps);

    for (const Settings& s : kLadder) {
        AviClip clip;
        clip.width = ClipRenderer::kWidth;
        clip.height = ClipRenderer::kHeight;
        const int step = qMin(s.fpsDivisor, fps);
        clip.framesPerSecond = qMax(1, fps / step);
        const int count = (durationMs * clip.framesPerSecond + 999) / 1000;
        QImage previous;
        for (int i = 0; i < count; ++i) {
            const QImage& img = pictures.at(
                qMin<qsizetype>(pictures.size() - 1, qsizetype(i) * fps / clip.framesPerSecond));
            // A picture like the one before costs nothing: an empty frame repeats
            // it. The last frame is always whole, so the picture lasts to the end.
            if (i > 0 && i < count - 1 && img == previous) {
                clip.jpegFrames << QByteArray();
                continue;
            }
            clip.jpegFrames << jpeg(img, s.quality);
            previous = img;
        }
        clip.sampleRate = Speech::kSampleRate;
        clip.bitsPerSample = s.bits;
        clip.pcm = Samples::toPcm(padded, s.bits);
        made.bytes = AviWriter::bytes(clip);
        made.durationMs = clip.durationMs(); // whole frames
        if (made.bytes.size() <= ClipMaker::kMaxBytes)
            break;
    }
    return made;
}

int msOf(const QList<qint16>& sound) {
    return int(qint64(sound.size()) * 1000 / Speech::kSampleRate);
}

QHash<QString, QByteArray> readManifest(const QString& path) {
    QHash<QString, QByteArray> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0)
            out.insert(QString::fromUtf8(line.left(tab)), line.mid(tab + 1));
    }
    return out;
}

void writeManifest(const QString& path, const QHash<QString, QByteArray>& entries) {
    QStringList names = entries.keys();
    names.sort();
    QByteArray text;
    for (const QString& n : names)
        text += n.toUtf8() + '\t' + entries.value(n) + '\n';
    AviWriter::writeFile(path, text);
}

} // namespace

QString MakeReport::summary() const {
    QStringList out;
    out << QStringLiteral("%1 clips: %2 made, %3 already current, %4 old ones removed")
               .arg(planned)
               .arg(made)
               .arg(skipped)
               .arg(removed);
    if (!largestName.isEmpty())
        out << QStringLiteral("largest clip made: %1, %2 bytes").arg(largestName).arg(largestBytes);
    auto list = [&out](const QString& title, const QStringList& items) {
        if (items.isEmpty())
            return;
        out << QStringLiteral("%1 (%2): %3")
                   .arg(title)
                   .arg(items.size())
                   .arg(items.join(QStringLiteral(", ")));
    };
    list(QStringLiteral("no stroke data, drawn from the font"), noStrokes);
    list(QStringLiteral("reading not spoken, silent"), silent);
    list(QStringLiteral("not written"), failed);
    list(QStringLiteral("content notes"), notes);
    if (tones.clips(1) + tones.clips(2) + tones.clips(3) + tones.clips(4) > 0) {
        out << tones.summary();
        list(QStringLiteral("without their tone's shape"), tones.failures());
    }
    return out.join(u'\n');
}

ClipMaker::Made ClipMaker::characterClip(const ClipJob& job, const StrokeData& strokes,
                                         const QList<qint16>& speech) {
    auto painter = std::make_shared<ClipRenderer::CharacterPainter>(strokes, job.character);
    const bool still = strokes.isEmpty();
    const int writing = still ? 0 : painter->timing().lastMs() + kHoldMs;
    const int duration = qMax(qMax(writing, msOf(speech) + kTailMs), kMinClipMs);
    Made made = encode([painter](int ms) { return painter->frame(ms); },
                       still ? kStillFps : kCharacterFps, duration, speech);
    made.fromFont = still;
    return made;
}

ClipMaker::Made ClipMaker::lineClip(const ClipJob& job, const QList<QList<qint16>>& syllables) {
    QList<qint16> sound;
    QList<int> startMs; // -1 for a character without a reading
    const qsizetype gap = qsizetype(kSyllableGapMs) * Speech::kSampleRate / 1000;
    for (qsizetype i = 0; i < job.lineCharacters.size(); ++i) {
        const QList<qint16> s = i < syllables.size() ? syllables.at(i) : QList<qint16>();
        if (s.isEmpty()) {
            startMs << -1;
            continue;
        }
        if (!sound.isEmpty())
            sound.resize(sound.size() + gap, 0);
        startMs << msOf(sound);
        sound += s;
    }
    const int duration = qMax(msOf(sound) + 2 * kTailMs, kMinClipMs);
    const QStringList chars = job.lineCharacters;
    const int soundEnd = msOf(sound);
    auto frameAt = [chars, startMs, soundEnd](int ms) {
        int current = -1;
        for (qsizetype i = 0; i < startMs.size(); ++i) {
            if (startMs.at(i) >= 0 && startMs.at(i) <= ms)
                current = int(i);
        }
        if (ms >= soundEnd)
            current = int(chars.size()); // all read
        return ClipRenderer::linePicture(chars, current);
    };
    return encode(frameAt, kLineFps, duration, sound);
}

MakeReport ClipMaker::run(const MakeOptions& options) {
    QStringList notes;
    const QList<ClipJob> jobs = ClipPlan::plan(options.contentFolder, &notes);
    MakeReport r = run(options, jobs);
    r.notes = notes + r.notes;
    return r;
}

MakeReport ClipMaker::run(const MakeOptions& options, const QList<ClipJob>& jobs) {
    MakeReport report;
    report.planned = int(jobs.size());
    QDir out(options.outFolder);
    if (!out.mkpath(QStringLiteral("."))) {
        report.failed << QStringLiteral("cannot make the folder %1").arg(options.outFolder);
        return report;
    }
    // Left-overs of a run that was stopped half-way.
    for (const QString& name :
         out.entryList({QLatin1String(AviWriter::kTempPrefix) + u'*'}, QDir::Files | QDir::Hidden))
        out.remove(name);

    const QString manifestPath = out.filePath(QLatin1String(kManifest));
    const QHash<QString, QByteArray> old = readManifest(manifestPath);
    QHash<QString, QByteArray> current;
    QMutex lock; // guards report, current and the progress callback
    int done = 0;
    auto finished = [&](int n = 1) {
        done += n;
        if (options.progress)
            options.progress(done, report.planned);
    };

    QThreadPool pool;
    pool.setMaxThreadCount(options.threads > 0 ? options.threads : QThread::idealThreadCount());
    // Keeps speech from running far ahead of the pictures.
    QSemaphore room(pool.maxThreadCount() * 4);
    Speech& speech = Speech::instance();
    if (!speech.setupError().isEmpty())
        report.notes << speech.setupError();

    for (const ClipJob& job : jobs) {
        QByteArray strokeJson;
        if (job.kind == ClipJob::Kind::Character) {
            QFile f(StrokeData::fileFor(options.strokeFolder, job.character));
            if (f.open(QIODevice::ReadOnly))
                strokeJson = f.readAll();
        }
        QCryptographicHash h(QCryptographicHash::Sha1);
        h.addData(QByteArray::number(kVersion));
        h.addData(job.describe());
        h.addData(strokeJson);
        const QByteArray hash = h.result().toHex();
        const QString path = out.filePath(job.fileName);

        if (old.value(job.fileName) == hash && QFileInfo(path).size() > 0) {
            QMutexLocker hold(&lock);
            current.insert(job.fileName, hash);
            ++report.skipped;
            finished();
            continue;
        }

        // Speech here, on this one thread; pictures on the pool.
        QList<QList<qint16>> sounds;
        bool silent = false;
        if (job.kind == ClipJob::Kind::Character) {
            const QString numbered = Pinyin::numbered(job.reading);
            sounds << (numbered.isEmpty() ? QList<qint16>() : speech.say(numbered));
            silent = sounds.first().isEmpty();
        } else {
            // Said as a speaker says the line: tones changed by their
            // neighbours, a phrase running up to a character without a reading.
            QStringList numbered;
            QList<int> written;
            for (const QString& r : job.lineReadings) {
                numbered << Pinyin::numbered(r);
                written << (numbered.last().isEmpty() ? 0 : numbered.last().back().digitValue());
            }
            const QList<int> said = Sandhi::spoken(job.lineCharacters, written);
            bool any = false;
            for (qsizetype i = 0; i < numbered.size(); ++i) {
                QList<qint16> s;
                if (!numbered.at(i).isEmpty()) {
                    const QString syllable =
                        numbered.at(i).chopped(1) + QString::number(said.at(i));
                    const int previous = i > 0 ? said.at(i - 1) : 0;
                    const bool last = i + 1 >= said.size() || said.at(i + 1) == 0;
                    s = speech.say(syllable, previous, last, true);
                }
                sounds << s;
                if (!job.lineReadings.at(i).isEmpty() && s.isEmpty())
                    silent = true;
                any = any || !s.isEmpty();
            }
            silent = silent || !any;
        }

        room.acquire();
        pool.start([&, job, sounds, silent, strokeJson, hash, path] {
            Made made;
            QString strokeError;
            if (job.kind == ClipJob::Kind::Character) {
                const StrokeData strokes = strokeJson.isEmpty()
                                               ? StrokeData()
                                               : StrokeData::fromJson(strokeJson, &strokeError);
                made = characterClip(job, strokes, sounds.first());
            } else {
                made = lineClip(job, sounds);
            }
            QString error;
            const bool written = AviWriter::writeFile(path, made.bytes, &error);
            QMutexLocker hold(&lock);
            const QString label =
                job.fileName + u' ' +
                (job.kind == ClipJob::Kind::Line ? job.lineReadings.join(u' ').simplified()
                                                 : job.reading);
            if (made.fromFont)
                report.noStrokes << (strokeError.isEmpty() ? job.fileName
                                                           : job.fileName + QStringLiteral(" (") +
                                                                 strokeError + u')');
            if (silent)
                report.silent << label;
            if (written) {
                ++report.made;
                current.insert(job.fileName, hash);
                if (made.bytes.size() > report.largestBytes) {
                    report.largestBytes = made.bytes.size();
                    report.largestName = job.fileName;
                }
                if (made.bytes.size() > kMaxBytes)
                    report.failed << QStringLiteral("%1 is %2 bytes")
                                         .arg(job.fileName)
                                         .arg(made.bytes.size());
            } else {
                report.failed << job.fileName + QStringLiteral(": ") + error;
            }
            finished();
            room.release();
        });
    }
    pool.waitForDone();

    // How the tones sound, measured on the files as written.
    for (const ClipJob& job : jobs) {
        const QString numbered = Pinyin::numbered(job.reading);
        if (job.kind != ClipJob::Kind::Character || !current.contains(job.fileName) ||
            numbered.isEmpty())
            continue;
        const QString path = out.filePath(job.fileName);
        const int tone = numbered.back().digitValue();
        pool.start([&, path, tone, name = job.fileName] {
            QFile f(path);
            QByteArray bytes;
            if (f.open(QIODevice::ReadOnly))
                bytes = f.readAll();
            int rate = 0;
            const QList<qint16> sound = AviSound::read(bytes, &rate);
            const QList<double> fifths = ToneMeter::fifths(ToneMeter::track(sound, rate));
            QMutexLocker hold(&lock);
            report.tones.add(tone, name, fifths);
        });
    }
    pool.waitForDone();

    // Clips an earlier run made that are no longer wanted.
    QSet<QString> planned;
    for (const ClipJob& j : jobs)
        planned.insert(j.fileName);
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        if (!planned.contains(it.key()) && out.remove(it.key()))
            ++report.removed;
    }
    writeManifest(manifestPath, current);
    report.noStrokes.sort();
    report.silent.sort();
    report.failed.sort();
    return report;
}
