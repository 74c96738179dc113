// The peek keyboard hook: a system-wide low-level hook on a thread of its own
// that watches for the Ctrl+Win gesture (start-menu mode) and, in Win+Space
// mode, for Space held with the Windows key (peek). It only posts to the main
// window; every decision with consequences is taken there.
#pragma once

#include "app/InputHooks.h"
#include "fw/Win32.h"

#include <atomic>

namespace korv {

// One low-level key event as the hook sees it.
struct KeyEvent {
    DWORD vk = 0;
    bool down = false;  // WM_KEYDOWN or WM_SYSKEYDOWN; else a release
    ULONG_PTR extraInfo = 0;
};

// What the hook does with one event, in this order: post the toggle, the up
// and the down message, inject the dummy key, then swallow or pass on.
struct KeyVerdict {
    bool postToggle = false;
    bool postUp = false;
    bool postDown = false;
    bool injectDummy = false;
    bool swallow = false;

    bool operator==(const KeyVerdict&) const = default;
};

// The hook's decisions without the hook: fed with every key event.
class PeekKeyState {
public:
    // toggleEnabled: the Ctrl+Win gesture is reported (a toggle message is set).
    void Reset(bool winSpaceMode, bool toggleEnabled);
    KeyVerdict OnKey(const KeyEvent& e);

    bool CtrlDown() const { return m_ctrlDown; }
    bool WinDown() const { return m_winDown; }
    bool Armed() const { return m_armed; }
    bool SpaceHeld() const { return m_spaceHeld; }
    bool DummyPending() const { return m_dummyPending; }

private:
    void ReleaseAction(KeyVerdict& v);

    bool m_winSpaceMode = true;
    bool m_toggleEnabled = true;
    bool m_ctrlDown = false;
    bool m_armed = false;
    bool m_winDown = false;
    bool m_spaceHeld = false;
    bool m_dummyPending = false;
};

class KeyboardHook {
public:
    // Sent between Win down and Win up so that releasing the Windows key
    // after the gesture or a peek does not open the Start menu.
    static constexpr WORD kDummyKey = 0xE8;

    KeyboardHook() = default;
    ~KeyboardHook();
    KeyboardHook(const KeyboardHook&) = delete;
    KeyboardHook& operator=(const KeyboardHook&) = delete;

    // Stops a running hook first. toggleMsg 0 disables the Ctrl+Win gesture.
    // False when the hook cannot be installed.
    bool Start(HWND owner, UINT downMsg, UINT upMsg, UINT toggleMsg, bool winSpaceMode);
    void Stop();
    bool Running() const { return m_thread.Running(); }

    // One key event with the injection mark; the number of events sent.
    static UINT Inject(WORD vk, bool up);

private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wp, LPARAM lp) noexcept;

    static std::atomic<KeyboardHook*> s_current;

    fw::HookThread m_thread;
    // Written by Start before the thread begins, then read by the hook only.
    HWND m_owner = nullptr;
    UINT m_downMsg = 0;
    UINT m_upMsg = 0;
    UINT m_toggleMsg = 0;
    PeekKeyState m_state;  // the hook thread's own
};

}  // namespace korv
