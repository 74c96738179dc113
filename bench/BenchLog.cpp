// Log lines per second, from one thread and from four at once.
#include "Bench.h"

#include "core/Log.h"
#include "fw/Win32.h"
#include "support/TempDir.h"

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// Measures how many lines a second reach a log file in a temporary folder, first from one thread,
// then from four, with 5,000 lines from each thread. Run must call Init before the threads write,
// and calls it again before the folder object goes away.
constexpr int kLinesPerThread = 5000;

double LinesPerSecond(int threads) {
    const std::wstring message = L"Bereich verschoben: Dokumente \u00e4\u00f6\u00fc";
    auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int i = 0; i < kLinesPerThread; ++i)
                korv::Log::Write(korv::Log::kInfo, message);
        });
    for (auto& th : pool)
        th.join();
    // The time includes starting and joining the threads. Four threads write 20,000 lines, so 0.5
    // s gives 40,000 lines/s.
    return threads * kLinesPerThread / korvbench::SecondsSince(t0);
}

void Run() {
    const korvtest::TempDir folder;
    const std::wstring path = folder / L"app.log";
    korv::Log::Init(path, korv::Log::kInfo, 0x100000);

    std::printf("1 thread:  %.0f lines/s\n", LinesPerSecond(1));
    std::printf("4 threads: %.0f lines/s\n", LinesPerSecond(4));

    korv::Log::Init(L"", korv::Log::kInfo, 0x100000);
}

}  // namespace

static korvbench::Register reg(L"log", &Run);
