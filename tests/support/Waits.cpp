/*
 * Polls a condition with a short sleep between looks, until it holds or a time limit passes. The
 * limit is either fixed or starts again whenever a progress text changes.
 */
#include "support/Waits.h"

#include "fw/Win32.h"

#include <utility>

namespace korvtest {

namespace {

constexpr DWORD kLookMs = 10;

}  // namespace

bool WaitUntil(const std::function<bool()>& done, unsigned timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() >= deadline) return done();
        Sleep(kLookMs);
    }
    return true;
}

bool WaitUntilProgressing(const std::function<bool()>& done, const std::function<std::string()>& progress,
                          unsigned stallMs) {
    std::string seen = progress();
    ULONGLONG deadline = GetTickCount64() + stallMs;
    while (!done()) {
        if (std::string now = progress(); now != seen) {
            seen = std::move(now);
            deadline = GetTickCount64() + stallMs;
        } else if (GetTickCount64() >= deadline) {
            // One last look, so that a condition met since the loop's own check still counts.
            return done();
        }
        Sleep(kLookMs);
    }
    return true;
}

}  // namespace korvtest
