// What the Windows benchmarks print: the median of each side over the
// repetitions, their ratio, and the spread of the ratios taken repetition by
// repetition (both sides of a repetition run one after the other).
#pragma once

#include "platform/ole/WindowsApi.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One figure of both sides, repetition by repetition.
struct Pairs {
    std::vector<double> subject;
    std::vector<double> floor;

    void Add(double subjectValue, double floorValue) {
        subject.push_back(subjectValue);
        floor.push_back(floorValue);
    }
};

// "<what>: <subject> <a> <unit> / <floor> <b> <unit> = <ratio> (per repetition <min> to <max>; goal at most <goal>)",
// the goal left out where there is none (0).
inline void PrintRatio(const char* what, const char* subjectName, const char* floorName, const char* unit,
                       const Pairs& pairs, double goal) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < pairs.subject.size(); ++i) {
        if (pairs.floor[i] > 0) ratios.push_back(pairs.subject[i] / pairs.floor[i]);
    }
    const double subject = Median(pairs.subject);
    const double floor = Median(pairs.floor);
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("%s: %s %.1f %s / %s %.1f %s = %.2f (per repetition %.2f to %.2f", what, subjectName, subject, unit,
                floorName, floor, unit, floor > 0 ? subject / floor : 0.0, ratios.empty() ? 0.0 : *low,
                ratios.empty() ? 0.0 : *high);
    if (goal > 0) std::printf("; goal at most %.2f", goal);
    std::printf(")\n");
}

// Seconds on the performance counter.
inline double Now() {
    static const double frequency = [] {
        LARGE_INTEGER value{};
        QueryPerformanceFrequency(&value);
        return static_cast<double>(value.QuadPart);
    }();
    LARGE_INTEGER value{};
    QueryPerformanceCounter(&value);
    return static_cast<double>(value.QuadPart) / frequency;
}

}  // namespace bench
