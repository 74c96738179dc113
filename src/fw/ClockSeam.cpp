/*
 * Reads each clock from the ClockSeam in scope, or from the system when none replaces it.
 */
#include "fw/ClockSeam.h"

#include "fw/Win32.h"

#include <optional>

namespace fw {

uint64_t TickCount() {
    return ClockSeam::With([](const Clocks& c) { return c.ticks ? c.ticks() : GetTickCount64(); });
}

uint64_t SystemFileTime() {
    // The optional keeps a replaced time of 0 distinct from no replacement.
    const auto seamed = ClockSeam::With([](const Clocks& c) -> std::optional<uint64_t> {
        if (c.fileTime) return c.fileTime();
        return std::nullopt;
    });
    if (seamed) return *seamed;
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

}  // namespace fw
