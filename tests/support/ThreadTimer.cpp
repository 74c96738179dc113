/*
 * Repeats a call from a thread timer and finds the dialog such a call may want to drive. The timer
 * callback receives just an id, so a map from timer id to object leads back to the object: the
 * constructor enters it, the destructor takes it out. A tick looks itself up before the call and
 * again after it, because the call may destroy the object.
 */
#include "support/ThreadTimer.h"

#include <cwchar>
#include <map>

namespace korvtest {

namespace {

std::map<UINT_PTR, ThreadTimerCalls*>& Live() {
    static std::map<UINT_PTR, ThreadTimerCalls*> live;
    return live;
}

ThreadTimerCalls* Find(UINT_PTR id) {
    const auto it = Live().find(id);
    return it == Live().end() ? nullptr : it->second;
}

}  // namespace

HWND ShownDialogOfThread() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM out) -> BOOL {
            wchar_t cls[16] = {};
            GetClassNameW(hwnd, cls, 16);
            if (!IsWindowVisible(hwnd) || wcscmp(cls, L"#32770") != 0) return TRUE;
            *reinterpret_cast<HWND*>(out) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

ThreadTimerCalls::ThreadTimerCalls(unsigned ms, std::function<bool()> tick) : m_tick(std::move(tick)) {
    // Without a window the id passed in is ignored and the system's new one comes back, which is
    // the key in the map.
    m_timer = SetTimer(nullptr, 0, ms, &ThreadTimerCalls::Tick);
    Live()[m_timer] = this;
}

ThreadTimerCalls::~ThreadTimerCalls() {
    KillTimer(nullptr, m_timer);
    Live().erase(m_timer);
}

void CALLBACK ThreadTimerCalls::Tick(HWND, UINT, UINT_PTR id, DWORD) {
    ThreadTimerCalls* self = Find(id);
    // KillTimer leaves a WM_TIMER that is already queued, so a tick can still arrive for an object
    // that is gone.
    if (!self) {
        KillTimer(nullptr, id);
        return;
    }
    // A call that runs a modal loop of its own does not run again inside it.
    if (self->m_done || self->m_inTick) return;
    // Ticks skipped above, during a running call or after the last one, are not counted.
    ++self->m_ticks;
    self->m_inTick = true;
    const bool done = self->m_tick();
    // The call may have ended the test's use of the object.
    if (Find(id) != self) return;
    self->m_inTick = false;
    if (!done) return;
    self->m_done = true;
    KillTimer(nullptr, self->m_timer);
}

}  // namespace korvtest
