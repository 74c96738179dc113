/*
 * Runs the registered benchmarks one after another, all but the name-only ones or just those named
 * as arguments, and returns 0 even when no name matches.
 */
#include "Bench.h"

#include "fw/Win32.h"

#include <cstdio>
#include <cwchar>

namespace korvbench {
std::vector<BenchEntry>& Registry() {
    // Local to the function, so the vector exists before the first static Register in another file
    // pushes into it.
    static std::vector<BenchEntry> entries;
    return entries;
}
}  // namespace korvbench

int wmain(int argc, wchar_t** argv) {
    for (const auto& e : korvbench::Registry()) {
        bool wanted = argc < 2 && !e.onlyByName;
        for (int i = 1; i < argc; ++i)
            wanted = wanted || std::wcscmp(argv[i], e.name) == 0;
        if (!wanted) continue;
        std::printf("== %ls\n", e.name);
        std::fflush(stdout);
        e.fn();
    }
    return 0;
}
