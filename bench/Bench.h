// Benchmarks register themselves; the program runs all of them (or those whose
// name is given on the command line) and prints their figures.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace korvbench {

using BenchFn = void (*)();

struct BenchEntry {
    const wchar_t* name;
    BenchFn fn;
};

std::vector<BenchEntry>& Registry();

// The system's temporary folder, with its trailing backslash; empty on failure.
std::wstring TempFolder();

struct Register {
    Register(const wchar_t* name, BenchFn fn) { Registry().push_back({name, fn}); }
};

inline double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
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
