// Stroke data, the clip file writer, and the tool that makes the clip folder.
#include "AviSound.h"
#include "AviWriter.h"
#include "ClipMaker.h"
#include "ClipPlan.h"
#include "ClipRenderer.h"
#include "Pinyin.h"
#include "Sandhi.h"
#include "Speech.h"
#include "TestClip.h"
#include "ToneMeter.h"
#include "ToneShaper.h"
#include "content/StrokeData.h"
#include "study/ClipProbe.h"

#include <QAudioOutput>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtEndian>
#include <QtTest>

#include <cmath>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavformat/avformat.h>
}

namespace {

const QString kStrokes = QStringLiteral(MUB_TEST_DATA "/hanzi-writer-data");

struct StreamInfo {
    QString error;
    qint64 durationMs = -1;
    int videoWidth = 0, videoHeight = 0, audioChannels = 0;
    AVCodecID video = AV_CODEC_ID_NONE, audio = AV_CODEC_ID_NONE;
};

StreamInfo streamInfo(const QString& path) {
    StreamInfo s;
    s.error = ClipProbe::check(path);
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return s;
    if (avformat_find_stream_info(ctx, nullptr) >= 0) {
        s.durationMs = ctx->duration == AV_NOPTS_VALUE ? -1 : ctx->duration / 1000;
        for (unsigned i = 0; i < ctx->nb_streams; ++i) {
            const AVCodecParameters* p = ctx->streams[i]->codecpar;
            if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
                s.video = p->codec_id;
                s.videoWidth = p->width;
                s.videoHeight = p->height;
            } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
                s.audio = p->codec_id;
                s.audioChannels = p->ch_layout.nb_channels;
            }
        }
    }
    avformat_close_input(&ctx);
    return s;
}

QList<qint16> tone(int ms) {
    QList<qint16> out(qsizetype(ms) * 11025 / 1000);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = qint16(9000 * std::sin(double(i) * 0.25));
    return out;
}

// A voice-like test sound at `rate`: 80 ms of noise, then `ms` of pulses at
// `hz`, each ringing at 500 and 1500 Hz like a vowel's first formants.
QList<float> pulseSyllable(int rate, double hz, int ms) {
    QList<float> out;
    quint32 seed = 1;
    for (int i = 0; i < rate * 80 / 1000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out << float(int(seed >> 16) - 32768) / 32768.0f * 0.2f;
    }
    const qsizetype start = out.size();
    out.resize(start + qsizetype(rate) * ms / 1000, 0.0f);
    for (double at = 0; at < out.size() - start; at += rate / hz) {
        for (int i = 0; i < rate / 100 && start + qsizetype(at) + i < out.size(); ++i) {
            const double t = double(i) / rate;
            out[start + qsizetype(at) + i] +=
                float(std::exp(-t * 1200) *
                      (std::sin(2 * M_PI * 500 * t) + 0.5 * std::sin(2 * M_PI * 1500 * t)));
        }
    }
    return out;
}

QList<qint16> toPcm(const QList<float>& in) {
    float peak = 0;
    for (float v : in)
        peak = std::max(peak, std::abs(v));
    QList<qint16> out;
    for (float v : in)
        out << qint16(std::lround(v / peak * 30000));
    return out;
}

QString hzList(const QList<double>& fifths) {
    QStringList out;
    for (double v : fifths)
        out << QString::number(qRound(v));
    return out.join(u' ');
}

void writeText(const QString& path, const QString& text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({QLatin1String(AviWriter::kTempPrefix) + u'*'},
                                  QDir::Files | QDir::Hidden);
}

} // namespace

class TestClips : public QObject {
    Q_OBJECT
private slots:
    void strokeCountsMatchUnihan_data();
    void strokeCountsMatchUnihan();
    void parsePath_data();
    void parsePath();
    void badStrokeJson_data();
    void badStrokeJson();
    void numberedPinyin_data();
    void numberedPinyin();
    void toneShape_data();
    void toneShape();
    void shapedPulsesFollowTheTone_data();
    void shapedPulsesFollowTheTone();
    void spokenSyllableHasItsTone_data();
    void spokenSyllableHasItsTone();
    void sandhi_data();
    void sandhi();
    void clipOpensWithFfmpeg_data();
    void clipOpensWithFfmpeg();
    void clipPlaysInMediaPlayer_data();
    void clipPlaysInMediaPlayer();
    void headerFieldsBeyond32Bits();
    void strokeRevealFollowsTheMedian();
    void planFromContent();
    void makeSkipAndReport();
    void unwritableFolderIsReported();
};

void TestClips::strokeCountsMatchUnihan_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("strokes"); // kTotalStrokes
    QTest::newRow("一") << u"一"_qs << 1;
    QTest::newRow("乙 one bent stroke") << u"乙"_qs << 1;
    QTest::newRow("长") << u"长"_qs << 4;
    QTest::newRow("永") << u"永"_qs << 5;
    QTest::newRow("我") << u"我"_qs << 7;
    QTest::newRow("藏") << u"藏"_qs << 17;
}

void TestClips::strokeCountsMatchUnihan() {
    QFETCH(QString, character);
    QFETCH(int, strokes);
    QString error;
    const StrokeData d = StrokeData::load(kStrokes, character, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(d.strokeCount(), strokes);
    QCOMPARE(d.medians().size(), d.strokes().size());
    const QRectF square(-40, -40, StrokeData::kSize + 80, StrokeData::kSize + 80);
    for (int i = 0; i < d.strokeCount(); ++i) {
        // Outline and median turned over alike: the median runs inside its stroke.
        const QPolygonF& m = d.medians().at(i);
        QVERIFY(m.size() >= 2);
        const QPointF mid = (m.at(m.size() / 2) + m.at((m.size() - 1) / 2)) / 2;
        QVERIFY2(d.strokes().at(i).contains(mid),
                 qPrintable(QStringLiteral("stroke %1").arg(i + 1)));
        QVERIFY(square.contains(d.strokes().at(i).boundingRect()));
    }
}

void TestClips::parsePath_data() {
    QTest::addColumn<QString>("svg");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QRectF>("bounds"); // in our coordinates, y down from 900
    QTest::newRow("absolute lines")
        << u"M 0 900 L 100 900 L 100 800 Z"_qs << true << QRectF(0, 0, 100, 100);
    QTest::newRow("pairs after M are lines")
        << u"M0,900 100,900 100,700z"_qs << true << QRectF(0, 0, 100, 200);
    QTest::newRow("relative") << u"m 10 890 l 50 0 v -40 h -50 z"_qs << true
                              << QRectF(10, 10, 50, 40);
    QTest::newRow("signs and exponents run together")
        << u"M10-10L1e2-10L10-20Z"_qs << true << QRectF(10, 910, 90, 10);
    QTest::newRow("curve ends") << u"M 0 900 Q 50 1000 100 900 C 100 800 0 800 0 900"_qs << true
                                << QRectF(0, -50, 100, 125);
    QTest::newRow("empty") << QString() << false << QRectF();
    QTest::newRow("number missing") << u"M 0 900 L 100"_qs << false << QRectF();
    QTest::newRow("unknown command") << u"M 0 900 A 1 1 0 0 0 5 5"_qs << false << QRectF();
    QTest::newRow("number before any command") << u"10 20 L 5 5"_qs << false << QRectF();
}

void TestClips::parsePath() {
    QFETCH(QString, svg);
    QFETCH(bool, ok);
    QFETCH(QRectF, bounds);
    bool parsed = !ok;
    const QPainterPath p = StrokeData::parsePath(svg, &parsed);
    QCOMPARE(parsed, ok);
    if (!ok)
        return;
    const QRectF r = p.boundingRect();
    QVERIFY2(qAbs(r.left() - bounds.left()) < 0.5 && qAbs(r.right() - bounds.right()) < 0.5,
             qPrintable(QStringLiteral("x %1..%2").arg(r.left()).arg(r.right())));
    QVERIFY2(qAbs(r.top() - bounds.top()) < 0.5 && qAbs(r.bottom() - bounds.bottom()) < 0.5,
             qPrintable(QStringLiteral("y %1..%2").arg(r.top()).arg(r.bottom())));
}

void TestClips::badStrokeJson_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not json") << QByteArray("{strokes:");
    QTest::newRow("an array") << QByteArray("[]");
    QTest::newRow("no strokes") << QByteArray(R"({"strokes": [], "medians": []})");
    QTest::newRow("more strokes than medians") << QByteArray(
        R"({"strokes": ["M 0 0 L 9 9 Z", "M 0 0 L 5 5 Z"], "medians": [[[0, 0], [9, 9]]]})");
    QTest::newRow("median point of one number")
        << QByteArray(R"({"strokes": ["M 0 0 L 9 9 Z"], "medians": [[[0, 0], [9]]]})");
    QTest::newRow("empty median") << QByteArray(
        R"({"strokes": ["M 0 0 L 9 9 Z"], "medians": [[]]})");
    QTest::newRow("bad outline") << QByteArray(
        R"({"strokes": ["M 0 0 K 9 9"], "medians": [[[0, 0]]]})");
}

void TestClips::badStrokeJson() {
    QFETCH(QByteArray, json);
    QString error;
    const StrokeData d = StrokeData::fromJson(json, &error);
    QVERIFY(d.isEmpty());
    QVERIFY(!error.isEmpty());
}

void TestClips::numberedPinyin_data() {
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("numbered");
    QTest::newRow("second tone") << u"háng"_qs << u"hang2"_qs;
    QTest::newRow("ü with a tone") << u"lǜ"_qs << u"lv4"_qs;
    QTest::newRow("ü and a marked e") << u"lüè"_qs << u"lve4"_qs;
    QTest::newRow("neutral") << u"de"_qs << u"de5"_qs;
    QTest::newRow("neutral me") << u"me"_qs << u"me5"_qs;
    QTest::newRow("bare final") << u"ér"_qs << u"er2"_qs;
    QTest::newRow("spaces and capitals") << u" Zhuàng "_qs << u"zhuang4"_qs;
    QTest::newRow("marked n") << u"ń"_qs << u"n2"_qs;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("not a syllable") << u"qq"_qs << QString();
    QTest::newRow("two syllables") << u"hǎo hǎo"_qs << QString();
    QTest::newRow("two tone marks") << u"hǎó"_qs << QString();
    QTest::newRow("digits") << u"hao3"_qs << QString();
}

void TestClips::numberedPinyin() {
    QFETCH(QString, reading);
    QFETCH(QString, numbered);
    QCOMPARE(Pinyin::numbered(reading), numbered);
}

void TestClips::toneShape_data() {
    QTest::addColumn<int>("tone");
    QTest::addColumn<QList<double>>("fifths");
    QTest::addColumn<bool>("shaped");
    using L = QList<double>;
    QTest::newRow("1 level") << 1 << L{300, 310, 305, 300, 310} << true;
    QTest::newRow("1 drifting up 9%") << 1 << L{300, 305, 310, 320, 327} << false;
    QTest::newRow("1 with a bump") << 1 << L{300, 300, 340, 300, 300} << false;
    QTest::newRow("2 rising 30%") << 2 << L{230, 220, 240, 260, 286} << true;
    QTest::newRow("2 rising 20%") << 2 << L{230, 220, 240, 250, 264} << false;
    QTest::newRow("3 dipping") << 3 << L{200, 180, 168, 175, 240} << true;
    QTest::newRow("3 dipping 10%") << 3 << L{200, 190, 180, 185, 240} << false;
    QTest::newRow("4 falling") << 4 << L{300, 320, 260, 220, 200} << true;
    QTest::newRow("4 falling from a late top") << 4 << L{250, 320, 260, 230, 210} << false;
    QTest::newRow("too little voice") << 1 << L{} << false;
    QTest::newRow("neutral has no shape") << 5 << L{200, 200, 200, 200, 200} << false;
}

void TestClips::toneShape() {
    QFETCH(int, tone);
    QFETCH(QList<double>, fifths);
    QFETCH(bool, shaped);
    QCOMPARE(ToneMeter::hasShape(tone, fifths), shaped);
}

void TestClips::shapedPulsesFollowTheTone_data() {
    QTest::addColumn<int>("tone");
    QTest::addColumn<double>("sourceHz");
    for (int tone = 1; tone <= 4; ++tone) {
        QTest::addRow("tone %d from 150 Hz", tone) << tone << 150.0;
        QTest::addRow("tone %d from 230 Hz", tone) << tone << 230.0;
    }
}

void TestClips::shapedPulsesFollowTheTone() {
    QFETCH(int, tone);
    QFETCH(double, sourceHz);
    constexpr int rate = 22050;
    const QList<float> in = pulseSyllable(rate, sourceHz, 450);
    const ToneShaper::Contour contour = ToneShaper::contour(tone);
    const ToneShaper::Shaped out = ToneShaper::shape(in, rate, contour);
    QVERIFY(out.voiced);
    // Same length, and the noise before the voice untouched.
    QVERIFY2(std::abs(out.samples.size() - in.size()) < rate / 100,
             qPrintable(QString::number(out.samples.size() - in.size())));
    for (int i = rate / 100; i < rate / 20; ++i)
        QVERIFY(std::abs(out.samples[i] - in[i]) < 1e-4);
    const QList<double> fifths = ToneMeter::fifths(ToneMeter::track(toPcm(out.samples), rate));
    QVERIFY2(ToneMeter::hasShape(tone, fifths), qPrintable(hzList(fifths)));
    // Each fifth where the contour puts it, the middle of the fifth taken
    // 32 ms early: the tracker hears each frame over the 64 ms before it.
    constexpr double lag = 32.0 / 450;
    for (int k = 0; k < 5; ++k) {
        const double wanted = ToneShaper::hzOf(ToneShaper::levelAt(contour, 0.1 + 0.2 * k - lag));
        QVERIFY2(std::abs(fifths.at(k) / wanted - 1) < 0.05,
                 qPrintable(QStringLiteral("fifth %1 is %2 Hz, not %3: %4")
                                .arg(k + 1)
                                .arg(qRound(fifths.at(k)))
                                .arg(qRound(wanted))
                                .arg(hzList(fifths))));
    }
}

void TestClips::spokenSyllableHasItsTone_data() {
    QTest::addColumn<QString>("syllable");
    QTest::newRow("ma1") << u"ma1"_qs;
    QTest::newRow("shi2 after a fricative") << u"shi2"_qs;
    QTest::newRow("ni3") << u"ni3"_qs;
    QTest::newRow("zhuang4 long") << u"zhuang4"_qs;
    QTest::newRow("a1 short") << u"a1"_qs;
}

void TestClips::spokenSyllableHasItsTone() {
    QFETCH(QString, syllable);
    Speech& speech = Speech::instance();
    QVERIFY2(speech.setupError().isEmpty(), qPrintable(speech.setupError()));
    const QList<qint16> sound = speech.say(syllable);
    const int ms = int(sound.size() * 1000 / Speech::kSampleRate);
    QVERIFY2(ms >= 450 && ms <= 650, qPrintable(QString::number(ms)));
    int peak = 0;
    for (qint16 s : sound)
        peak = std::max(peak, std::abs(int(s)));
    QVERIFY2(peak >= 29000 && peak < 32767, qPrintable(QString::number(peak)));
    // Faded: no click at either end.
    QVERIFY(std::abs(sound.first()) < 200 && std::abs(sound.last()) < 200);
    const QList<double> fifths = ToneMeter::fifths(ToneMeter::track(sound, Speech::kSampleRate));
    QVERIFY2(ToneMeter::hasShape(syllable.back().digitValue(), fifths), qPrintable(hzList(fifths)));
    // A teacher's female voice: every fifth within her range.
    for (double hz : fifths)
        QVERIFY2(hz > 140 && hz < 340, qPrintable(hzList(fifths)));
}

void TestClips::sandhi_data() {
    QTest::addColumn<QString>("characters");
    QTest::addColumn<QList<int>>("written");
    QTest::addColumn<QList<int>>("said");
    using L = QList<int>;
    QTest::newRow("3+3") << u"你好"_qs << L{3, 3} << L{2, 3};
    QTest::newRow("3+3+3") << u"我很好"_qs << L{3, 3, 3} << L{2, 2, 3};
    QTest::newRow("3 before others") << u"好人好事"_qs << L{3, 2, 3, 4} << L{3, 2, 3, 4};
    QTest::newRow("3 across a pause") << u"好，好"_qs << L{3, 0, 3} << L{3, 0, 3};
    QTest::newRow("不 before 4") << u"不去"_qs << L{4, 4} << L{2, 4};
    QTest::newRow("不 before others") << u"不来不好"_qs << L{4, 2, 4, 3} << L{4, 2, 4, 3};
    QTest::newRow("一 before 4") << u"一课"_qs << L{1, 4} << L{2, 4};
    QTest::newRow("一 before 1 2 3")
        << u"一生一年一起"_qs << L{1, 1, 1, 2, 1, 3} << L{4, 1, 4, 2, 4, 3};
    QTest::newRow("一 at the end") << u"统一"_qs << L{3, 1} << L{3, 1};
    QTest::newRow("一 before a pause") << u"一，二"_qs << L{1, 0, 4} << L{1, 0, 4};
    QTest::newRow("第一") << u"第一课"_qs << L{4, 1, 4} << L{4, 1, 4};
    QTest::newRow("counting") << u"一二三"_qs << L{1, 4, 1} << L{1, 4, 1};
    QTest::newRow("in a number") << u"十一月"_qs << L{2, 1, 4} << L{2, 1, 4};
    QTest::newRow("一百 is said yì") << u"一百"_qs << L{1, 3} << L{4, 3};
}

void TestClips::sandhi() {
    QFETCH(QString, characters);
    QFETCH(QList<int>, written);
    QFETCH(QList<int>, said);
    QStringList chars;
    for (QChar c : characters)
        chars << QString(c);
    QCOMPARE(Sandhi::spoken(chars, written), said);
}

void TestClips::clipOpensWithFfmpeg_data() {
    QTest::addColumn<int>("ms");
    QTest::newRow("short") << 400;
    QTest::newRow("usual") << 2500;
}

void TestClips::clipOpensWithFfmpeg() {
    QFETCH(int, ms);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"测.avi"_qs);
    QVERIFY(writeTestClip(path, ms));
    const StreamInfo s = streamInfo(path);
    QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
    QCOMPARE(s.video, AV_CODEC_ID_MJPEG);
    QCOMPARE(s.videoWidth, ClipRenderer::kWidth);
    QCOMPARE(s.videoHeight, ClipRenderer::kHeight);
    QCOMPARE(s.audio, AV_CODEC_ID_PCM_S16LE);
    QCOMPARE(s.audioChannels, 1);
    QVERIFY2(qAbs(s.durationMs - ms) <= 100, qPrintable(QString::number(s.durationMs)));
    QVERIFY(leftovers(dir.path()).isEmpty());
}

void TestClips::clipPlaysInMediaPlayer_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("test clip") << u"test"_qs;
    // Made by the generator: repeated pictures are empty frames, and the
    // sound ends long before the picture.
    QTest::newRow("character clip") << u"character"_qs;
    // Eight syllables are too long for 16-bit sound within the size limit.
    QTest::newRow("line clip, 8-bit sound") << u"line"_qs;
}

void TestClips::clipPlaysInMediaPlayer() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"永.avi"_qs);
    int expectMs = 1500;
    if (kind == u"test") {
        QVERIFY(writeTestClip(path, expectMs));
    } else {
        ClipJob job;
        job.character = u"永"_qs;
        ClipMaker::Made made;
        if (kind == u"character") {
            made =
                ClipMaker::characterClip(job, StrokeData::load(kStrokes, job.character), tone(400));
        } else {
            job.kind = ClipJob::Kind::Line;
            job.lineCharacters = QStringList{u"永"_qs, u"远"_qs, u"向"_qs, u"前"_qs,
                                             u"走"_qs, u"不"_qs, u"回"_qs, u"头"_qs};
            made = ClipMaker::lineClip(job, QList<QList<qint16>>(8, tone(450)));
        }
        QVERIFY(made.bytes.size() <= ClipMaker::kMaxBytes);
        QVERIFY(AviWriter::writeFile(path, made.bytes));
        expectMs = made.durationMs;
        QVERIFY(expectMs >= 2000);
        if (kind == u"line")
            QCOMPARE(streamInfo(path).audio, AV_CODEC_ID_PCM_U8);
    }
    QVERIFY2(qAbs(streamInfo(path).durationMs - expectMs) <= 100,
             qPrintable(QString::number(streamInfo(path).durationMs)));

    QMediaPlayer player;
    QAudioOutput audio;
    QVideoSink sink;
    player.setAudioOutput(&audio);
    player.setVideoOutput(&sink);
    int frames = 0;
    QStringList errors;
    connect(&sink, &QVideoSink::videoFrameChanged, this, [&frames](const QVideoFrame& f) {
        if (f.isValid())
            ++frames;
    });
    connect(&player, &QMediaPlayer::errorOccurred, this,
            [&errors](QMediaPlayer::Error, const QString& text) { errors << text; });
    player.setSource(QUrl::fromLocalFile(path));
    player.play();
    QTRY_COMPARE_WITH_TIMEOUT(player.mediaStatus(), QMediaPlayer::EndOfMedia, expectMs + 5000);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    QVERIFY(player.hasVideo());
    QVERIFY(player.hasAudio());
    QVERIFY(frames >= 2);
    QVERIFY2(qAbs(player.duration() - expectMs) <= 100,
             qPrintable(QString::number(player.duration())));
}

// Sizes and rates that do not fit the header's 32-bit fields are capped, not
// wrapped round.
void TestClips::headerFieldsBeyond32Bits() {
    AviClip clip;
    clip.width = 40000;
    clip.height = 40000;
    clip.sampleRate = 2'000'000'000;
    clip.bitsPerSample = 16;
    clip.pcm = QByteArray(4, '\0');
    const QByteArray avi = AviWriter::bytes(clip);
    auto field = [&avi](const char* chunk, int nth, int offset) {
        qsizetype at = -1;
        for (int i = 0; i <= nth; ++i)
            at = avi.indexOf(chunk, at + 1);
        return at < 0 ? 0u : qFromLittleEndian<quint32>(avi.constData() + at + 8 + offset);
    };
    QCOMPARE(field("strf", 0, 20), 0xFFFFFFFFu);    // picture size: 40000 x 40000 x 3
    QCOMPARE(field("strf", 1, 8), 4'000'000'000u);  // sound bytes per second
    QCOMPARE(field("avih", 0, 4), 4'000'000'000u);  // most bytes per second
    QCOMPARE(field("strh", 1, 24), 4'000'000'000u); // sound rate
    QCOMPARE(field("strh", 1, 36), 400'000'000u);   // sound per picture
}

void TestClips::strokeRevealFollowsTheMedian() {
    // 一 is written left to right: part way, the left end is red and the
    // right end still faint.
    const StrokeData d = StrokeData::load(kStrokes, u"一"_qs);
    ClipRenderer::CharacterPainter painter(d, u"一"_qs);
    const auto& t = painter.timing();
    QCOMPARE(t.startMs.size(), 1);
    const QImage mid = painter.frame((t.startMs.first() + t.endMs.first()) / 2);
    const QTransform map = ClipRenderer::dataToPicture();
    const QPolygonF& m = d.medians().first();
    const QPoint left = map.map(m.first() * 0.8 + m.at(1) * 0.2).toPoint();
    const QPoint right = map.map(m.last() * 0.8 + m.at(m.size() - 2) * 0.2).toPoint();
    const QColor l = mid.pixelColor(left), r = mid.pixelColor(right);
    QVERIFY2(l.red() > 150 && l.green() < 90, qPrintable(l.name()));
    QVERIFY2(r.red() > 200 && r.green() > 200, qPrintable(r.name()));
    // At the end the stroke is all written, in ink.
    const QImage end = painter.frame(t.lastMs() + 1);
    QVERIFY(end.pixelColor(left).lightness() < 80);
    QVERIFY(end.pixelColor(right).lightness() < 80);
    // Before the first stroke and at the end the picture holds still.
    QCOMPARE(painter.frame(0), painter.frame(t.startMs.first() - 1));
    QCOMPARE(end, painter.frame(t.lastMs() + 2000));
}

void TestClips::planFromContent() {
    QTemporaryDir dir;
    writeText(dir.filePath(u"pinyin.txt"_qs),
              u"永=yǒng\n行=xíng\n永=yòng\n长=cháng\n我们=wǒmen\n"_qs);
    writeText(dir.filePath(u"song.txt"_qs),
              u"《书》\n永远向前\n我们一起\n我爱长城\n七八九十一二三行\n"_qs);
    writeText(dir.filePath(u"song_readings.txt"_qs),
              u"- shū -\nyǒng yuǎn xiàng qián\nwǒ men yī qǐ\nwǒ ài cháng chéng\n"
              u"qī bā jiǔ shí yī èr sān xíng\n"_qs);
    QStringList notes;
    const QList<ClipJob> jobs = ClipPlan::plan(dir.path(), &notes);
    QHash<QString, ClipJob> byName;
    for (const ClipJob& j : jobs)
        byName.insert(j.fileName, j);

    QCOMPARE(byName.value(u"永.avi"_qs).reading, u"yǒng"_qs); // first row wins
    QVERIFY(!byName.contains(u"我们.avi"_qs));
    QCOMPARE(notes.filter(u"我们"_qs).size(), 1);
    // Song characters missing from the table read as the song reads them.
    QCOMPARE(byName.value(u"远.avi"_qs).reading, u"yuǎn"_qs);
    // A second reading comes from the line that reads it so, else the usual one.
    QCOMPARE(byName.value(u"行2.avi"_qs).reading, u"xíng"_qs);
    QCOMPARE(byName.value(u"长2.avi"_qs).reading, u"cháng"_qs);
    QCOMPARE(byName.value(u"间2.avi"_qs).reading, u"jiàn"_qs);
    // Line clips only for a first character that begins one line.
    QVERIFY(byName.contains(u"永0.avi"_qs));
    QVERIFY(byName.contains(u"七0.avi"_qs));
    QVERIFY(!byName.contains(u"我0.avi"_qs));
    QVERIFY(!byName.contains(u"《0.avi"_qs));
    const ClipJob line = byName.value(u"永0.avi"_qs);
    QCOMPARE(line.kind, ClipJob::Kind::Line);
    QCOMPARE(line.lineCharacters, (QStringList{u"永"_qs, u"远"_qs, u"向"_qs, u"前"_qs}));
    QCOMPARE(line.lineReadings.last(), u"qián"_qs);
}

void TestClips::makeSkipAndReport() {
    QTemporaryDir content, out;
    // 丁 has no stroke data in the fixture; qq is no reading espeak-ng can say.
    writeText(content.filePath(u"pinyin.txt"_qs), u"一=yī\n丁=dīng\n乙=qq\n我=wǒ\n"_qs);
    writeText(content.filePath(u"song.txt"_qs), u"一二\n"_qs);
    writeText(content.filePath(u"song_readings.txt"_qs), u"yī èr\n"_qs);
    writeText(out.filePath(u".~我.avi.1-1.tmp"_qs), u"left from a stopped run"_qs);
    MakeOptions options{out.path(), kStrokes, content.path()};

    const MakeReport first = ClipMaker::run(options);
    QVERIFY2(first.failed.isEmpty(), qPrintable(first.failed.join(u'\n')));
    QCOMPARE(first.made, first.planned);
    QCOMPARE(first.planned, 5 + 13 + 1); // characters with 二 of the song, second readings, 一0
    // Of the second readings only 长 is in the fixture.
    QVERIFY(first.noStrokes.contains(u"丁.avi"_qs));
    QVERIFY(first.noStrokes.contains(u"行2.avi"_qs));
    QVERIFY(!first.noStrokes.contains(u"一.avi"_qs));
    QVERIFY(!first.noStrokes.contains(u"长2.avi"_qs));
    QCOMPARE(first.silent, QStringList{u"乙.avi qq"_qs});
    QVERIFY(first.summary().contains(u"丁.avi"_qs));
    QVERIFY(first.largestBytes <= ClipMaker::kMaxBytes);
    // Measured on the written files: 一 丁, 我 and 长2, 二 and ten more second readings.
    QCOMPARE(first.tones.clips(1) + first.tones.clips(3) + first.tones.clips(4), 2 + 2 + 11);
    QVERIFY2(first.tones.worstShare() == 1.0, qPrintable(first.tones.failures().join(u", ")));
    for (const QString& name : {u"丁.avi"_qs, u"乙.avi"_qs, u"一0.avi"_qs}) {
        const StreamInfo s = streamInfo(out.filePath(name));
        QVERIFY2(s.error.isEmpty(), qPrintable(name + u' ' + s.error));
        QVERIFY(s.video == AV_CODEC_ID_MJPEG && s.audio != AV_CODEC_ID_NONE);
        QVERIFY(s.durationMs >= 2000);
    }
    QVERIFY(leftovers(out.path()).isEmpty());

    const QDateTime made = QFileInfo(out.filePath(u"一.avi"_qs)).lastModified();
    const MakeReport second = ClipMaker::run(options);
    QCOMPARE(second.made, 0);
    QCOMPARE(second.skipped, second.planned);
    QCOMPARE(second.tones.summary(), first.tones.summary()); // kept clips are measured too
    QCOMPARE(QFileInfo(out.filePath(u"一.avi"_qs)).lastModified(), made);

    // A changed reading makes that clip again; a dropped row removes its clip.
    writeText(content.filePath(u"pinyin.txt"_qs), u"一=yí\n丁=dīng\n乙=qq\n"_qs);
    const MakeReport third = ClipMaker::run(options);
    QCOMPARE(third.made, 1);
    QCOMPARE(third.removed, 1);
    QVERIFY(!QFile::exists(out.filePath(u"我.avi"_qs)));
    QVERIFY(QFile::exists(out.filePath(u"一0.avi"_qs)));
    QVERIFY(leftovers(out.path()).isEmpty());
}

void TestClips::unwritableFolderIsReported() {
    QTemporaryDir dir;
    writeText(dir.filePath(u"pinyin.txt"_qs), u"一=yī\n"_qs);
    writeText(dir.filePath(u"blocker"_qs), u"a file where the folder should be"_qs);
    const MakeReport r = ClipMaker::run({dir.filePath(u"blocker/语音"_qs), kStrokes, dir.path()});
    QCOMPARE(r.made, 0);
    QCOMPARE(r.failed.size(), 1);
}

QTEST_MAIN(TestClips)
#include "tst_clips.moc"
