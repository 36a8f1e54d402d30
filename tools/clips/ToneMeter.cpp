#include "ToneMeter.h"

#include "Speech.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRate = 16000;
constexpr int kHop = 160; // 10 ms
constexpr int kWindow = 1024;
constexpr double kLowestHz = 60, kHighestHz = 800;
// How alike a voiced frame is to itself one period on (normalised correlation).
constexpr double kPeriodic = 0.5;
// Frames quieter than this below the loudest are not voice.
constexpr double kQuietest = 0.03;
constexpr int kFewestFrames = 10;
// Ratios as far as this or further count as octave errors.
constexpr double kOctaveError = 1.7;

double median(QList<double> v) {
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const qsizetype h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// Whether the window from `from` repeats itself after `period` samples (give
// or take two), as a voice does and breath or hiss does not.
bool periodic(const QList<qint16>& x, qsizetype from, double period) {
    from = std::max<qsizetype>(0, from);
    double best = 0;
    for (int lag = int(period) - 2; lag <= int(period) + 2; ++lag) {
        if (lag < 1)
            continue;
        double xy = 0, xx = 0, yy = 0;
        for (qsizetype i = from; i < from + kWindow - lag && i + lag < x.size(); ++i) {
            const double a = x[i], b = x[i + lag];
            xy += a * b;
            xx += a * a;
            yy += b * b;
        }
        if (xx > 0 && yy > 0)
            best = std::max(best, xy / std::sqrt(xx * yy));
    }
    return best >= kPeriodic;
}

} // namespace

QList<double> ToneMeter::track(const QList<qint16>& samples, int rate) {
    const QList<qint16> at16k = Samples::resample(samples, rate, kRate);
    QList<double> out;
    aubio_pitch_t* pitch = new_aubio_pitch("yinfft", uint_t(kWindow), uint_t(kHop), uint_t(kRate));
    if (!pitch)
        return out;
    aubio_pitch_set_unit(pitch, "Hz");
    fvec_t* in = new_fvec(kHop);
    fvec_t* f0 = new_fvec(1);
    QList<double> level;
    double loudest = 0;
    for (qsizetype at = 0; at + kHop <= at16k.size(); at += kHop) {
        double sum = 0;
        for (int i = 0; i < kHop; ++i) {
            in->data[i] = smpl_t(at16k[at + i]) / 32768;
            sum += double(in->data[i]) * in->data[i];
        }
        aubio_pitch_do(pitch, in, f0);
        const double hz = f0->data[0];
        const bool inRange = hz >= kLowestHz && hz <= kHighestHz;
        out << (inRange && periodic(at16k, at + kHop - kWindow, kRate / hz) ? hz : 0.0);
        level << std::sqrt(sum / kHop);
        loudest = std::max(loudest, level.last());
    }
    // yinfft names a pitch for noise too: aperiodic frames are dropped
    // above, quiet ones here.
    for (qsizetype k = 0; k < out.size(); ++k) {
        if (level[k] < kQuietest * loudest)
            out[k] = 0;
    }
    del_fvec(f0);
    del_fvec(in);
    del_aubio_pitch(pitch);
    return out;
}

QList<double> ToneMeter::fifths(const QList<double>& track) {
    // An octave error is far from its neighbours, or, when it lasts, from
    // the syllable's middle pitch: no tone spans that much around it.
    QList<double> voiced;
    for (double hz : track) {
        if (hz > 0)
            voiced << hz;
    }
    const double middle = median(voiced);
    auto near = [](double hz, double to) {
        return hz < kOctaveError * to && hz * kOctaveError > to;
    };
    QList<double> kept;
    for (qsizetype i = 0; i < track.size(); ++i) {
        if (track[i] <= 0)
            continue;
        QList<double> around;
        for (qsizetype j = std::max<qsizetype>(0, i - 5); j <= std::min(track.size() - 1, i + 5);
             ++j) {
            if (track[j] > 0)
                around << track[j];
        }
        if (near(track[i], median(around)) && near(track[i], middle))
            kept << track[i];
    }
    if (kept.size() < kFewestFrames)
        return {};
    QList<double> out;
    for (int k = 0; k < 5; ++k)
        out << median(
            kept.mid(kept.size() * k / 5, kept.size() * (k + 1) / 5 - kept.size() * k / 5));
    return out;
}

bool ToneMeter::hasShape(int tone, const QList<double>& f) {
    if (f.size() != 5)
        return false;
    switch (tone) {
    case 1: {
        double mean = 0;
        for (double v : f)
            mean += v / 5;
        if (std::abs(f[4] - f[0]) > 0.08 * f[0])
            return false;
        return std::all_of(f.begin(), f.end(),
                           [mean](double v) { return std::abs(v - mean) <= 0.10 * mean; });
    }
    case 2:
        return f[4] >= 1.3 * std::min(f[0], f[1]);
    case 3:
        return std::min({f[1], f[2], f[3]}) <= 0.85 * f[0];
    case 4:
        return f[4] <= 0.65 * std::max(f[0], f[1]);
    default:
        return false;
    }
}

void ToneReport::add(int tone, const QString& name, const QList<double>& fifths) {
    if (tone < 1 || tone > 4)
        return;
    ++m_clips[tone];
    if (ToneMeter::hasShape(tone, fifths)) {
        ++m_passed[tone];
        return;
    }
    QStringList hz;
    for (double v : fifths)
        hz << QString::number(qRound(v));
    m_failures << QStringLiteral("%1 (tone %2: %3)")
                      .arg(name)
                      .arg(tone)
                      .arg(hz.isEmpty() ? QStringLiteral("too little voice") : hz.join(u' '));
}

QStringList ToneReport::failures() const {
    QStringList out = m_failures;
    out.sort();
    return out;
}

double ToneReport::worstShare() const {
    double worst = 1;
    for (auto it = m_clips.cbegin(); it != m_clips.cend(); ++it)
        worst = std::min(worst, double(m_passed.value(it.key())) / it.value());
    return worst;
}

QString ToneReport::summary() const {
    QStringList parts;
    for (auto it = m_clips.cbegin(); it != m_clips.cend(); ++it) {
        const int ok = m_passed.value(it.key());
        parts << QStringLiteral("%1 %2% (%3/%4)")
                     .arg(it.key())
                     .arg(100.0 * ok / it.value(), 0, 'f', 1)
                     .arg(ok)
                     .arg(it.value());
    }
    return QStringLiteral("tones with their shape: ") +
           (parts.isEmpty() ? QStringLiteral("none measured") : parts.join(QStringLiteral(", ")));
}
