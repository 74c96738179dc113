/*
 * Watches key events on a hook thread and posts what they mean to the owner window. HookProc, a
 * static callback, finds its object through s_current, lets PeekKeyState turn the event into a
 * verdict and carries that out. Start resets the state before the thread begins, so no key counts
 * as held from an earlier run.
 */
#include "app/KeyboardHook.h"

namespace korv {

namespace {

bool IsCtrl(DWORD vk) { return vk == VK_CONTROL || vk == VK_LCONTROL || vk == VK_RCONTROL; }

bool IsWin(DWORD vk) { return vk == VK_LWIN || vk == VK_RWIN; }

}  // namespace

std::atomic<KeyboardHook*> KeyboardHook::s_current{nullptr};

void PeekKeyState::Reset(bool winSpaceMode, bool toggleEnabled) {
    *this = PeekKeyState();
    m_winSpaceMode = winSpaceMode;
    m_toggleEnabled = toggleEnabled;
}

// Fires on whichever of the two keys is let go first. Win down, then Ctrl down arms the gesture;
// Ctrl up posts the toggle and leaves the dummy pending; Win up then injects it.
void PeekKeyState::ReleaseAction(KeyVerdict& v) {
    if (!m_armed || !m_toggleEnabled) return;
    m_armed = false;
    m_dummyPending = true;
    v.postToggle = true;
}

KeyVerdict PeekKeyState::OnKey(const KeyEvent& e) {
    KeyVerdict v;
    // The program's own dummy key must not count as another key, which would disarm the gesture.
    if (e.extraInfo == kInjectionMark) return v;

    if (IsCtrl(e.vk)) {
        if (e.down) {
            m_ctrlDown = true;
            if (m_winDown) m_armed = true;
        } else {
            m_ctrlDown = false;
            ReleaseAction(v);
        }
        return v;
    }

    if (IsWin(e.vk)) {
        if (e.down) {
            m_winDown = true;
            if (m_ctrlDown) m_armed = true;
            return v;
        }
        m_winDown = false;
        // Comes before the dummy test below, so that a gesture ended by Win itself gets its dummy
        // key within this same event.
        ReleaseAction(v);
        // Letting go of Win before Space ends the peek as well.
        if (m_spaceHeld) {
            m_spaceHeld = false;
            v.postUp = true;
        }
        if (m_dummyPending) {
            m_dummyPending = false;
            v.injectDummy = true;
        }
        return v;
    }

    // The gesture counts only when nothing else was pressed in between.
    if (e.down) m_armed = false;
    if (e.vk != VK_SPACE || !m_winSpaceMode) return v;
    if (e.down && m_winDown) {
        v.swallow = true;
        if (m_spaceHeld) return v;  // auto-repeat
        m_spaceHeld = true;
        m_dummyPending = true;
        v.postDown = true;
        return v;
    }
    if (!e.down && m_spaceHeld) {
        m_spaceHeld = false;
        v.postUp = true;
        v.swallow = true;
    }
    return v;
}

KeyboardHook::~KeyboardHook() { Stop(); }

bool KeyboardHook::Start(HWND owner, UINT downMsg, UINT upMsg, UINT toggleMsg, bool winSpaceMode) {
    // The old hook has to stop before the fields it reads are rewritten.
    Stop();
    m_owner = owner;
    m_downMsg = downMsg;
    m_upMsg = upMsg;
    m_toggleMsg = toggleMsg;
    m_state.Reset(winSpaceMode, toggleMsg != 0);
    // Set before the thread starts, so that its first event already finds the object.
    s_current.store(this);
    if (StartHookThread(m_thread, WH_KEYBOARD_LL, &KeyboardHook::HookProc)) return true;
    Stop();
    return false;
}

void KeyboardHook::Stop() {
    m_thread.Stop();
    // Another instance's hook may be the current one; leave it alone.
    KeyboardHook* self = this;
    s_current.compare_exchange_strong(self, nullptr);
}

UINT KeyboardHook::Inject(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.ki.dwExtraInfo = kInjectionMark;
    return SendInput(1, &in, sizeof(in));
}

// Runs on the hook thread: posts and the dummy key's injection only; nothing
// here blocks, locks or allocates.
LRESULT CALLBACK KeyboardHook::HookProc(int code, WPARAM wp, LPARAM lp) noexcept {
    KeyboardHook* self = code == HC_ACTION ? s_current.load() : nullptr;
    if (self) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
        // The WM_SYS forms arrive while Alt is held.
        const bool down = wp == WM_KEYDOWN || wp == WM_SYSKEYDOWN;
        const bool up = wp == WM_KEYUP || wp == WM_SYSKEYUP;
        if ((down || up) && key->dwExtraInfo != kInjectionMark) {
            const KeyVerdict v = self->m_state.OnKey(KeyEvent{key->vkCode, down, key->dwExtraInfo});
            if (v.postToggle) PostMessageW(self->m_owner, self->m_toggleMsg, 0, 0);
            if (v.postUp) PostMessageW(self->m_owner, self->m_upMsg, 0, 0);
            if (v.postDown) PostMessageW(self->m_owner, self->m_downMsg, 0, 0);
            if (v.injectDummy) {
                Inject(kDummyKey, false);
                Inject(kDummyKey, true);
            }
            // A nonzero result without CallNextHookEx keeps the key from reaching other programs.
            if (v.swallow) return 1;
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace korv
