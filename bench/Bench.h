// Benchmarks register themselves; the program runs all of them (or those whose
// name is given on the command line) and prints their figures.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace korvbench {

using BenchFn = void (*)();

struct BenchEntry {
    const wchar_t* name;
    BenchFn fn;
    // Left out of a run without names; only run when named.
    bool onlyByName = false;
};

std::vector<BenchEntry>& Registry();

struct Register {
    Register(const wchar_t* name, BenchFn fn, bool onlyByName = false) { Registry().push_back({name, fn, onlyByName}); }
};

inline double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

template <class Fn>
double TimeOnce(Fn&& fn) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return SecondsSince(t0);
}

// Best seconds of each of two contenders, run in turn so that the noise of a
// shared machine falls on both alike. `untimed` runs after each timed run,
// outside the timing (to drop what the run made).
template <class A, class B, class U>
std::pair<double, double> BestOfAlternating(int rounds, A&& a, B&& b, U&& untimed) {
    double bestA = 1e30;
    double bestB = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const double ta = TimeOnce(a);
        untimed();
        const double tb = TimeOnce(b);
        untimed();
        if (ta < bestA) bestA = ta;
        if (tb < bestB) bestB = tb;
    }
    return {bestA, bestB};
}

template <class A, class B>
std::pair<double, double> BestOfAlternating(int rounds, A&& a, B&& b) {
    return BestOfAlternating(rounds, a, b, [] {});
}

// The fastest of a few runs, in seconds.
template <class Fn>
double BestSeconds(int rounds, Fn fn) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        const double s = SecondsSince(t0);
        if (s < best) best = s;
    }
    return best;
}

}  // namespace korvbench
