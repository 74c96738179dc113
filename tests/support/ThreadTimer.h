// Driving modal windows from a thread timer, whose ticks arrive in whatever
// message loop runs, the system's modal ones too: the shown dialog of this
// thread (message boxes are dialogs), and a call repeated on the timer.
#pragma once

#include "fw/Win32.h"

#include <functional>

namespace korvtest {

// The topmost shown dialog window (#32770) of this thread, or null.
HWND ShownDialogOfThread();

// Calls `tick` every `ms` from a thread timer until it returns true or the
// object goes.
class ThreadTimerCalls {
public:
    ThreadTimerCalls(unsigned ms, std::function<bool()> tick);
    ~ThreadTimerCalls();
    ThreadTimerCalls(const ThreadTimerCalls&) = delete;
    ThreadTimerCalls& operator=(const ThreadTimerCalls&) = delete;
    // The call returned true.
    bool Done() const { return m_done; }
    int Ticks() const { return m_ticks; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);

    std::function<bool()> m_tick;
    UINT_PTR m_timer = 0;
    bool m_done = false;
    bool m_inTick = false;
    int m_ticks = 0;
};

}  // namespace korvtest
