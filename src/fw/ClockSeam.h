// The program's clocks. Code that measures intervals or stamps times reads
// them here, so that tests can set the time: a ClockSeam in scope replaces
// either clock. Safe to read from any thread.
#pragma once

#include "fw/Seam.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace fw {

// Milliseconds since the system started (GetTickCount64).
uint64_t TickCount();
// The current UTC time as a FILETIME value: 100 ns units since 1601, as precise as the system keeps it.
uint64_t SystemFileTime();

struct Clocks {
    std::function<uint64_t()> ticks;
    std::function<uint64_t()> fileTime;
};

class ClockSeam : public Seam<Clocks, struct ClockTag, SeamAnyThread> {
public:
    using Source = std::function<uint64_t()>;

    // An empty source keeps the clock that was in place. A source runs under
    // the clocks' lock: it must not read the clocks itself.
    ClockSeam(Source ticks, Source fileTime)
        : Seam(Clocks{std::move(ticks), std::move(fileTime)}, &Clocks::ticks, &Clocks::fileTime) {}
};

}  // namespace fw
