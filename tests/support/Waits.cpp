#include "support/Waits.h"

#include "fw/Win32.h"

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

}  // namespace korvtest
