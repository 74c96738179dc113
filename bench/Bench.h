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

struct Register {
    Register(const wchar_t* name, BenchFn fn) { Registry().push_back({name, fn}); }
};

// A fresh folder "korvbench-<name>-<process id>" under the temporary folder;
// empty when there is none. The bench removes what it puts there.
std::wstring MakeBenchFolder(const std::wstring& name);

inline double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace korvbench
