// A timer that needs no thread of its own: SetTimer on the calling thread,
// killed when the object goes. Either it posts WM_TIMER with an id to a
// window the caller owns, or, for an object without a window, it calls a
// function from the thread's message loop. Every tick needs that loop running.
// One thread only: the one that started it.
#pragma once

#include "fw/Win32.h"

#include <functional>
#include <memory>

namespace fw {

class Timer {
public:
    using Callback = std::function<void()>;

    Timer() = default;
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // WM_TIMER with `id` to `hwnd` every `intervalMs`. Starting a running
    // timer replaces it. False when SetTimer fails or the window is null.
    bool Start(HWND hwnd, UINT_PTR id, UINT intervalMs);
    // The callback every `intervalMs`; it may stop, restart or delete this
    // timer. A callback that throws is reported to the fault sink; the timer
    // goes on. False when SetTimer fails or the callback is empty.
    bool Start(UINT intervalMs, Callback callback);
    void Stop();

    bool Running() const { return m_id != 0; }

private:
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR id, DWORD) noexcept;

    HWND m_hwnd = nullptr;
    UINT_PTR m_id = 0;
    // Shared with the tick in flight, so that a callback which deletes its
    // timer is not destroyed while it runs.
    std::shared_ptr<Callback> m_callback;
};

}  // namespace fw
