#include "Speech.h"

#include "ToneShaper.h"

#include <espeak-ng/speak_lib.h>

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWordsPerMinute = 120;
constexpr qint16 kQuiet = 400;
// A female voice without breath noise, held on one pitch in the middle of
// the range (about 230 Hz): the melody is ToneShaper's, so espeak-ng's own
// tones, which barely move, are flattened out.
constexpr char kVoice[] = "cmn-latn-pinyin+Andrea";
constexpr int kPitch = 50;
constexpr int kRange = 0;
constexpr int kPeak = 30000;
constexpr int kFadeMs = 25;
// espeak-ng's voice is thin at the bottom: its fundamental lies 5-15 dB under
// the next harmonics, and the melody is heard (and tracked) through it.
constexpr double kShelfHz = 400;
constexpr double kShelfDb = 12;

int collect(short* wav, int count, espeak_EVENT* events) {
    auto* out = static_cast<QList<qint16>*>(events ? events->user_data : nullptr);
    if (out && wav && count > 0)
        out->append(QList<qint16>(wav, wav + count));
    return 0;
}

} // namespace

Speech& Speech::instance() {
    static Speech s;
    return s;
}

Speech::Speech() {
    m_rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (m_rate <= 0) {
        m_error = QStringLiteral("espeak-ng could not start");
        return;
    }
    espeak_SetSynthCallback(collect);
    if (espeak_SetVoiceByName(kVoice) != EE_OK) {
        m_error = QStringLiteral("espeak-ng has no voice %1").arg(QLatin1String(kVoice));
        return;
    }
    espeak_SetParameter(espeakRATE, kWordsPerMinute, 0);
    espeak_SetParameter(espeakPITCH, kPitch, 0);
    espeak_SetParameter(espeakRANGE, kRange, 0);
}

QList<qint16> Speech::say(const QString& syllable, int previous, bool last, bool inLine) {
    if (!m_error.isEmpty() || syllable.trimmed().isEmpty())
        return {};
    QList<qint16> raw;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const QByteArray utf8 = syllable.toUtf8();
        const espeak_ERROR rc = espeak_Synth(utf8.constData(), size_t(utf8.size() + 1), 0,
                                             POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &raw);
        if (rc != EE_OK)
            return {};
    }
    raw = Samples::trimmed(raw, m_rate);
    int peak = 0;
    for (qint16 s : raw)
        peak = qMax(peak, std::abs(int(s)));
    if (peak < kQuiet)
        return {};

    const QChar end = syllable.isEmpty() ? QChar() : syllable.back();
    const int tone = end.isDigit() ? end.digitValue() : 5;
    // A full tone needs time to be heard; a neutral one is short by nature.
    const bool neutral = tone < 1 || tone > 4;
    QList<float> x(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i)
        x[i] = float(raw[i]) / float(peak);
    ToneShaper::Options options;
    const int shortest = neutral ? 250 : inLine ? 480 : 500;
    const int longest = neutral ? 330 : inLine ? 540 : 600;
    options.minSamples = qsizetype(m_rate) * shortest / 1000;
    options.maxSamples = qsizetype(m_rate) * longest / 1000;
    options.shelfHz = kShelfHz;
    options.shelfDb = kShelfDb;
    const ToneShaper::Shaped shaped =
        ToneShaper::shape(x, m_rate, ToneShaper::contour(tone, previous, last), options);
    const QList<float>& voice = shaped.samples;
    float loudest = 0;
    for (float v : voice)
        loudest = std::max(loudest, std::abs(v));
    QList<qint16> pcm(voice.size());
    for (qsizetype i = 0; i < pcm.size(); ++i)
        pcm[i] = qint16(std::lround(voice[i] * kPeak / loudest));
    QList<qint16> out = Samples::normalised(Samples::resample(pcm, m_rate, kSampleRate), kPeak);
    // espeak-ng may stop a sound mid-wave: the fades go on the sound itself,
    // not on the quiet margin after it.
    qsizetype from = 0, to = out.size() - 1;
    while (from < to && std::abs(int(out[from])) < kPeak / 100)
        ++from;
    while (to > from && std::abs(int(out[to])) < kPeak / 100)
        --to;
    out = out.mid(from, to - from + 1);
    Samples::fade(out, kSampleRate, kFadeMs);
    return out;
}

QList<qint16> Samples::resample(const QList<qint16>& in, int from, int to) {
    if (from == to || in.isEmpty() || from <= 0 || to <= 0)
        return in;
    // Going down, average over the span of one output sample first.
    QList<double> smooth(in.size());
    const int span = from > to ? qMax(1, int(std::lround(double(from) / to))) : 1;
    for (qsizetype i = 0; i < in.size(); ++i) {
        double sum = 0;
        int n = 0;
        for (qsizetype j = i - span / 2; j < i - span / 2 + span; ++j) {
            if (j >= 0 && j < in.size()) {
                sum += in[j];
                ++n;
            }
        }
        smooth[i] = sum / n;
    }
    const qsizetype count = qsizetype(double(in.size()) * to / from);
    QList<qint16> out(count);
    for (qsizetype k = 0; k < count; ++k) {
        const double x = double(k) * from / to;
        const qsizetype i = qsizetype(x);
        const double f = x - i;
        const double a = smooth[qMin(i, in.size() - 1)];
        const double b = smooth[qMin(i + 1, in.size() - 1)];
        out[k] = qint16(std::lround(a + (b - a) * f));
    }
    return out;
}

QList<qint16> Samples::trimmed(const QList<qint16>& in, int rate) {
    qsizetype first = 0, last = in.size() - 1;
    while (first < in.size() && std::abs(int(in[first])) < kQuiet)
        ++first;
    while (last > first && std::abs(int(in[last])) < kQuiet)
        --last;
    if (first >= in.size())
        return {};
    first = qMax<qsizetype>(0, first - rate / 200);
    last = qMin<qsizetype>(in.size() - 1, last + rate / 50);
    return in.mid(first, last - first + 1);
}

QByteArray Samples::toPcm(const QList<qint16>& in, int bitsPerSample) {
    QByteArray out;
    if (bitsPerSample == 8) {
        out.resize(in.size());
        // Unsigned with 128 as silence, rounded to the nearest step.
        for (qsizetype i = 0; i < in.size(); ++i)
            out[i] = char(quint8(qMin(255, (int(in[i]) + 32768 + 128) >> 8)));
    } else {
        out.resize(in.size() * 2);
        for (qsizetype i = 0; i < in.size(); ++i)
            qToLittleEndian(in[i], out.data() + 2 * i);
    }
    return out;
}

QList<qint16> Samples::normalised(const QList<qint16>& in, int peak) {
    int loudest = 0;
    for (qint16 s : in)
        loudest = qMax(loudest, std::abs(int(s)));
    if (loudest == 0)
        return in;
    QList<qint16> out(in.size());
    for (qsizetype i = 0; i < in.size(); ++i)
        out[i] = qint16(std::clamp(std::lround(double(in[i]) * peak / loudest), -32767L, 32767L));
    return out;
}

void Samples::fade(QList<qint16>& in, int rate, int ms) {
    const qsizetype n = qMin<qsizetype>(qsizetype(rate) * ms / 1000, in.size() / 2);
    for (qsizetype i = 0; i < n; ++i) {
        const double g = 0.5 - 0.5 * std::cos(M_PI * double(i) / double(n));
        in[i] = qint16(std::lround(in[i] * g));
        in[in.size() - 1 - i] = qint16(std::lround(in[in.size() - 1 - i] * g));
    }
}
