/*
 * Keeps a thread's windows working while a test waits: empty the queue, ask the condition, then
 * sleep until input comes or a short wait ends.
 */
#include "support/MessagePump.h"

#include "fw/Win32.h"

namespace korvtest {

namespace {

constexpr ULONGLONG kLookMs = 10;

}  // namespace

void PumpPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        PumpPending();
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return done();
        // With 500 ms left this waits 10, with 4 left it waits 4; now is below deadline here, so
        // the unsigned difference cannot wrap.
        const ULONGLONG wait = deadline - now < kLookMs ? deadline - now : kLookMs;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(wait), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

}  // namespace korvtest
