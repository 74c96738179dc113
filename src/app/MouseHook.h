// The desktop mouse hook: a system-wide low-level hook on a thread of its own
// that reports real (not injected) mouse presses to the main window, which
// decides whether a press lies on the empty desktop. It never swallows input.
#pragma once

#include "app/InputHooks.h"
#include "fw/Win32.h"

#include <atomic>

namespace korv {

enum class MouseReport { kNone, kLeftDown, kOther };

// kLeftDown for a real left press, kOther for a real left release or right or
// middle press, kNone for everything else and for every injected event.
MouseReport ClassifyMouseEvent(WPARAM message, DWORD flags);
// Any button going down, injected or not.
bool IsButtonPress(WPARAM message);

// Told on the hook thread of every button press with its screen point,
// before the press goes on; must not block.
using PressObserver = void (*)(POINT at) noexcept;

class MouseHook {
public:
    MouseHook() = default;
    ~MouseHook();
    MouseHook(const MouseHook&) = delete;
    MouseHook& operator=(const MouseHook&) = delete;

    // downMsg carries the screen point (wParam x, lParam y, sign-extended);
    // otherMsg carries nothing. Stops a running hook first.
    bool Start(HWND owner, UINT downMsg, UINT otherMsg, PressObserver onPress = nullptr);
    void Stop();
    bool Running() const { return m_thread.Running(); }

private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wp, LPARAM lp) noexcept;

    static std::atomic<MouseHook*> s_current;

    fw::HookThread m_thread;
    HWND m_owner = nullptr;
    UINT m_downMsg = 0;
    UINT m_otherMsg = 0;
    PressObserver m_onPress = nullptr;
};

}  // namespace korv
