#include "ToneShaper.h"

#include <algorithm>
#include <cmath>

namespace {

// Analysis frames: 5 ms apart, 20 ms long; pitch looked for in 80-500 Hz.
struct Frames {
    int hop = 0;
    int length = 0;
    QList<double> period; // samples; 0 where unvoiced
};

Frames analyse(const QList<float>& x, int rate) {
    Frames f;
    f.hop = std::max(1, rate / 200);
    f.length = std::max(8, rate / 50);
    const int tauMin = std::max(2, rate / 500);
    const int tauMax = std::max(tauMin + 2, rate / 80);
    const qsizetype n = x.size();
    const qsizetype count = n > f.length + tauMax ? (n - f.length - tauMax) / f.hop + 1 : 0;
    f.period.fill(0.0, count);
    QList<double> energy(count);
    double loudest = 0;
    for (qsizetype k = 0; k < count; ++k) {
        double e = 0;
        const float* p = x.constData() + k * f.hop;
        for (int j = 0; j < f.length; ++j)
            e += double(p[j]) * p[j];
        energy[k] = e;
        loudest = std::max(loudest, e);
    }
    // YIN's cumulative-mean-normalised difference for each loud frame.
    QList<QList<double>> dips(count);
    for (qsizetype k = 0; k < count; ++k) {
        if (energy[k] < loudest * 0.0005)
            continue;
        const float* p = x.constData() + k * f.hop;
        QList<double>& d = dips[k];
        d.resize(tauMax + 2);
        double sum = 0;
        d[0] = 1;
        for (int tau = 1; tau <= tauMax + 1; ++tau) {
            double s = 0;
            for (int j = 0; j < f.length; ++j) {
                const double diff = double(p[j]) - p[j + tau];
                s += diff * diff;
            }
            sum += s;
            d[tau] = sum > 0 ? s * tau / sum : 1;
        }
    }
    // The voice's usual period from the clearest frames: the first deep dip.
    QList<double> clear;
    for (const QList<double>& d : dips) {
        if (d.isEmpty())
            continue;
        for (int tau = tauMin; tau <= tauMax; ++tau) {
            if (d[tau] < 0.1) {
                while (tau < tauMax && d[tau + 1] < d[tau])
                    ++tau;
                clear << tau;
                break;
            }
        }
    }
    if (clear.isEmpty())
        return f;
    std::sort(clear.begin(), clear.end());
    const double usual = clear[clear.size() / 2];
    // Each frame's period near the usual one: a synthetic voice keeps to its
    // pitch, so a dip at half or twice the period is no candidate.
    const int lo = std::max(tauMin, int(usual * 0.7)), hi = std::min(tauMax, int(usual * 1.45));
    for (qsizetype k = 0; k < count; ++k) {
        const QList<double>& d = dips[k];
        if (d.isEmpty())
            continue;
        int best = lo;
        for (int tau = lo; tau <= hi; ++tau) {
            if (d[tau] < d[best])
                best = tau;
        }
        if (d[best] > 0.4 || best == lo || best == hi)
            continue;
        const double a = d[best - 1], b = d[best], c = d[best + 1];
        const double bend = a - 2 * b + c;
        f.period[k] = best + (bend > 0 ? 0.5 * (a - c) / bend : 0.0);
    }
    // Runs of fewer than three frames are noise: voiced or unvoiced alike.
    auto fixRuns = [&f](bool voicedRuns) {
        qsizetype k = 0;
        while (k < f.period.size()) {
            const bool v = f.period[k] > 0;
            qsizetype e = k;
            while (e < f.period.size() && (f.period[e] > 0) == v)
                ++e;
            if (v == voicedRuns && e - k < 3 && k > 0 && e < f.period.size()) {
                for (qsizetype j = k; j < e; ++j)
                    f.period[j] = voicedRuns ? 0.0 : f.period[k - 1];
            }
            k = e;
        }
    };
    fixRuns(false);
    fixRuns(true);
    return f;
}

// The period at sample `s`, 0 where unvoiced.
double periodAt(const Frames& f, qsizetype s) {
    if (f.period.isEmpty())
        return 0;
    const qsizetype k =
        std::clamp<qsizetype>((s - f.length / 2 + f.hop / 2) / f.hop, 0, f.period.size() - 1);
    return f.period[k];
}

qsizetype loudestIn(const QList<float>& x, qsizetype from, qsizetype to) {
    from = std::clamp<qsizetype>(from, 0, x.size() - 1);
    to = std::clamp<qsizetype>(to, from, x.size() - 1);
    qsizetype best = from;
    for (qsizetype i = from + 1; i <= to; ++i) {
        if (x[i] > x[best])
            best = i;
    }
    return best;
}

struct Mark {
    qsizetype at;
    bool voiced;
};

// One mark per pitch pulse in voiced parts, at its peak; one every 5 ms elsewhere.
QList<Mark> marksOf(const QList<float>& x, const Frames& f) {
    QList<Mark> marks;
    const qsizetype n = x.size();
    qsizetype p = 0;
    while (p < n) {
        const double t = periodAt(f, p);
        marks << Mark{p, t > 0};
        qsizetype next;
        if (t > 0) {
            next = loudestIn(x, p + qsizetype(0.75 * t), p + qsizetype(std::ceil(1.25 * t)));
        } else {
            next = p + f.hop;
            for (qsizetype s = p + 1; s <= p + f.hop && s < n; ++s) {
                const double ts = periodAt(f, s);
                if (ts > 0) { // a voiced part starts: its first peak
                    next = loudestIn(x, s, s + qsizetype(ts));
                    break;
                }
            }
        }
        if (next <= p)
            next = p + 1;
        p = next;
    }
    return marks;
}

} // namespace

ToneShaper::Contour ToneShaper::contour(int tone, int previous, bool last) {
    switch (tone) {
    case 1:
        return {{0, 5}, {1, 5}};
    case 2:
        return {{0, 3}, {0.2, 2.7}, {0.85, 5}, {1, 5}};
    case 3:
        if (!last)
            return {{0, 2.2}, {0.5, 1}, {1, 0.9}};
        return {{0, 2.2}, {0.1, 2.1}, {0.45, 0.8}, {0.65, 0.8}, {1, 4}};
    case 4:
        return {{0, 5}, {0.1, 5}, {0.85, 1}, {1, 1}};
    default: {
        // Neutral: a short step that hangs on the tone before it.
        double level = 3;
        switch (previous) {
        case 1:
            level = 2;
            break;
        case 2:
            level = 3;
            break;
        case 3:
            level = 4;
            break;
        case 4:
            level = 1.5;
            break;
        default:
            break;
        }
        return {{0, level}, {1, level - 0.4}};
    }
    }
}

double ToneShaper::hzOf(double level) {
    return kLowHz * std::pow(kHighHz / kLowHz, (level - 1) / 4);
}

double ToneShaper::levelAt(const Contour& c, double at) {
    if (c.isEmpty())
        return 3;
    if (at <= c.first().at)
        return c.first().level;
    for (qsizetype i = 1; i < c.size(); ++i) {
        if (at <= c[i].at) {
            const double span = c[i].at - c[i - 1].at;
            const double f = span > 0 ? (at - c[i - 1].at) / span : 1;
            return c[i - 1].level + f * (c[i].level - c[i - 1].level);
        }
    }
    return c.last().level;
}

ToneShaper::Shaped ToneShaper::shape(const QList<float>& x, int rate, const Contour& contour,
                                     const Options& options) {
    const qsizetype minSamples = options.minSamples, maxSamples = options.maxSamples;
    Shaped out;
    out.samples = x;
    if (x.size() < 4 || rate <= 0)
        return out;
    const Frames frames = analyse(x, rate);
    const QList<Mark> m = marksOf(x, frames);
    qsizetype firstVoiced = -1, lastVoiced = -1;
    qsizetype voicedSpan = 0; // samples between voiced marks
    for (qsizetype k = 0; k < m.size(); ++k) {
        if (!m[k].voiced)
            continue;
        if (firstVoiced < 0)
            firstVoiced = k;
        lastVoiced = k;
        if (k + 1 < m.size() && m[k + 1].voiced)
            voicedSpan += m[k + 1].at - m[k].at;
    }
    if (firstVoiced < 0 || voicedSpan < rate / 50)
        return out;
    out.voiced = true;

    // Only the voiced part changes length, within reason.
    double stretch = 1;
    const qsizetype n = x.size();
    const qsizetype wanted = std::clamp(n, minSamples > 0 ? minSamples : n,
                                        maxSamples > 0 ? std::max(maxSamples, minSamples) : n);
    if (wanted != n)
        stretch = std::clamp(double(voicedSpan + wanted - n) / voicedSpan, 0.5, 3.0);

    // Where each mark lands in the output.
    QList<double> placed(m.size());
    placed[0] = double(m[0].at);
    for (qsizetype k = 1; k < m.size(); ++k) {
        const double gap = double(m[k].at - m[k - 1].at);
        placed[k] = placed[k - 1] + (m[k].voiced && m[k - 1].voiced ? gap * stretch : gap);
    }
    const double tail = double(n - m.last().at);
    QList<float> y(qsizetype(std::ceil(placed.last() + tail)) + 1, 0.0f);

    const double vFrom = double(m[firstVoiced].at), vTo = double(m[lastVoiced].at);
    // Voiced grains come from the shelved sound, so breath and hiss keep their colour.
    const QList<float> shelved = options.shelfDb != 0 && options.shelfHz > 0
                                     ? lowShelf(x, rate, options.shelfHz, options.shelfDb)
                                     : QList<float>();
    const QList<float>& voiceSource = shelved.isEmpty() ? x : shelved;
    auto addGrain = [&](qsizetype j, double where) {
        const qsizetype left =
            j > 0 ? m[j].at - m[j - 1].at : (j + 1 < m.size() ? m[j + 1].at - m[j].at : 1);
        const qsizetype right = j + 1 < m.size() ? m[j + 1].at - m[j].at : n - m[j].at;
        const qsizetype centre = qsizetype(std::lround(where));
        const bool voiced = m[j].voiced;
        for (qsizetype i = -left + 1; i < right; ++i) {
            const qsizetype src = m[j].at + i;
            const qsizetype dst = centre + i;
            if (src < 0 || src >= n || dst < 0 || dst >= y.size())
                continue;
            // Raised-cosine halves: neighbours on their own marks sum to one.
            const double f = i < 0 ? double(left + i) / left : double(right - i) / right;
            const double w = 0.5 - 0.5 * std::cos(M_PI * f);
            y[dst] += float(w * (voiced ? voiceSource[src] : x[src]));
        }
    };

    double t = placed[0];
    qsizetype k = 0;
    while (t <= placed.last()) {
        while (k + 1 < m.size() && placed[k + 1] <= t)
            ++k;
        // The source time that output time t shows.
        double s = double(m[k].at);
        qsizetype j = k;
        if (k + 1 < m.size()) {
            const double span = placed[k + 1] - placed[k];
            const double f = span > 0 ? (t - placed[k]) / span : 0;
            s = m[k].at + f * double(m[k + 1].at - m[k].at);
            j = f < 0.5 ? k : k + 1;
        }
        addGrain(j, t); // the grain's peak at t
        double step;
        if (m[j].voiced) {
            const double at = vTo > vFrom ? std::clamp((s - vFrom) / (vTo - vFrom), 0.0, 1.0) : 0.0;
            step = rate / hzOf(levelAt(contour, at));
        } else {
            step = k + 1 < m.size() ? placed[k + 1] - placed[k] : double(frames.hop);
        }
        t += std::max(1.0, step);
    }
    out.samples = y;
    return out;
}

QList<float> ToneShaper::lowShelf(const QList<float>& in, int rate, double hz, double gainDb) {
    const double a = std::pow(10.0, gainDb / 40), w = 2 * M_PI * hz / rate;
    const double c = std::cos(w), alpha = std::sin(w) / 2 * std::sqrt(2.0);
    const double r = 2 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) + (a - 1) * c + r;
    const double b0 = a * ((a + 1) - (a - 1) * c + r) / a0;
    const double b1 = 2 * a * ((a - 1) - (a + 1) * c) / a0;
    const double b2 = a * ((a + 1) - (a - 1) * c - r) / a0;
    const double a1 = -2 * ((a - 1) + (a + 1) * c) / a0;
    const double a2 = ((a + 1) + (a - 1) * c - r) / a0;
    QList<float> out(in.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const double y = b0 * in[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = in[i];
        y2 = y1;
        y1 = y;
        out[i] = float(y);
    }
    return out;
}
