#include "progress/Fsrs.h"

#include <algorithm>
#include <cmath>

namespace Fsrs {
namespace {

// Published FSRS-5 defaults, w0 to w18.
constexpr double w[19] = {0.40255, 1.18385, 3.173,  15.69105, 7.1949, 0.5345, 1.4604,
                          0.0046,  1.54575, 0.1192, 1.01925,  1.9395, 0.11,   0.29605,
                          2.2698,  0.2315,  2.9898, 0.51655,  0.6621};
constexpr double kDecay = -0.5;
constexpr double kFactor = 19.0 / 81.0; // makes recall 90% after `stability` days
constexpr double kRetention = 0.9;
constexpr double kMinStability = 0.01;
constexpr int kMaxInterval = 36500;

int grade(Rating r) {
    return static_cast<int>(r);
}

double initialDifficulty(int g) {
    return w[4] - std::exp(w[5] * (g - 1)) + 1;
}

double nextDifficulty(double d, int g) {
    const double delta = -w[6] * (g - 3);
    const double damped = d + delta * (10 - d) / 9;
    // Mean reversion towards the difficulty of a first "easy".
    return std::clamp(w[7] * initialDifficulty(4) + (1 - w[7]) * damped, 1.0, 10.0);
}

double recallStability(double d, double s, double r, int g) {
    const double hardPenalty = g == 2 ? w[15] : 1.0;
    const double easyBonus = g == 4 ? w[16] : 1.0;
    return s * (1 + std::exp(w[8]) * (11 - d) * std::pow(s, -w[9]) *
                        (std::exp(w[10] * (1 - r)) - 1) * hardPenalty * easyBonus);
}

double forgetStability(double d, double s, double r) {
    const double f =
        w[11] * std::pow(d, -w[12]) * (std::pow(s + 1, w[13]) - 1) * std::exp(w[14] * (1 - r));
    // Forgetting never leaves a memory more stable than it was.
    return std::min(f, s);
}

double sameDayStability(double s, int g) {
    return s * std::exp(w[17] * (g - 3 + w[18]));
}

} // namespace

double retrievability(double elapsedDays, double stability) {
    return std::pow(1 + kFactor * elapsedDays / stability, kDecay);
}

int intervalDays(double stability) {
    const double days = stability / kFactor * (std::pow(kRetention, 1 / kDecay) - 1);
    return std::clamp(static_cast<int>(std::lround(days)), 1, kMaxInterval);
}

Memory review(const std::optional<Memory>& before, Rating rating, int day) {
    const int g = grade(rating);
    Memory m;
    if (!before) {
        m.stability = w[g - 1];
        m.difficulty = std::clamp(initialDifficulty(g), 1.0, 10.0);
    } else {
        m = *before;
        const int elapsed = std::max(0, day - before->lastDay);
        if (elapsed == 0) {
            m.stability = sameDayStability(before->stability, g);
        } else {
            const double r = retrievability(elapsed, before->stability);
            m.stability = rating == Rating::Again
                              ? forgetStability(before->difficulty, before->stability, r)
                              : recallStability(before->difficulty, before->stability, r, g);
        }
        m.difficulty = nextDifficulty(before->difficulty, g);
        if (rating == Rating::Again)
            ++m.lapses;
    }
    m.stability = std::max(m.stability, kMinStability);
    ++m.reviews;
    m.lastDay = day;
    m.dueDay = day + intervalDays(m.stability);
    return m;
}

} // namespace Fsrs
