#pragma once

#include <optional>

// The FSRS-5 memory model with its published default parameters: each review
// of a character moves its stability (days until the chance of recall falls to
// 90%) and difficulty (1 to 10), and the next review falls due when recall is
// expected to drop to 90%. Days are local calendar days (Julian day numbers),
// so two reviews on one day use the model's same-day rule.
namespace Fsrs {

enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

struct Memory {
    double stability = 0;
    double difficulty = 0;
    int lastDay = 0; // day of the last review
    int dueDay = 0;  // day the next review falls due
    int reviews = 0;
    int lapses = 0; // reviews rated Again after the first
};

// Chance of recall after elapsedDays for a memory of the given stability.
double retrievability(double elapsedDays, double stability);

// Whole days until recall falls to 90%: at least 1, at most 100 years.
int intervalDays(double stability);

// The memory after a review on `day`; before is none for the first review.
Memory review(const std::optional<Memory>& before, Rating rating, int day);

} // namespace Fsrs
