#include "Speech.h"

#include <espeak-ng/speak_lib.h>

#include <QtEndian>

#include <cmath>

namespace {

constexpr int kWordsPerMinute = 120;
constexpr qint16 kQuiet = 400;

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
    if (espeak_SetVoiceByName("cmn-latn-pinyin") != EE_OK) {
        m_error = QStringLiteral("espeak-ng has no voice cmn-latn-pinyin");
        return;
    }
    espeak_SetParameter(espeakRATE, kWordsPerMinute, 0);
}

QList<qint16> Speech::say(const QString& text) {
    if (!m_error.isEmpty() || text.trimmed().isEmpty())
        return {};
    QList<qint16> raw;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const QByteArray utf8 = text.toUtf8();
        const espeak_ERROR rc = espeak_Synth(utf8.constData(), size_t(utf8.size() + 1), 0,
                                             POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &raw);
        if (rc != EE_OK)
            return {};
    }
    QList<qint16> out = Samples::trimmed(Samples::resample(raw, m_rate, kSampleRate), kSampleRate);
    int peak = 0;
    for (qint16 s : out)
        peak = qMax(peak, std::abs(int(s)));
    if (peak < kQuiet)
        return {};
    const double gain = 30000.0 / peak;
    for (qint16& s : out)
        s = qint16(std::lround(s * gain));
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
