/*
 * Turns low-level mouse events into messages for an owner window. Start stores the targets,
 * publishes the object in s_current and starts the hook thread; the static HookProc finds the
 * object there, calls the press observer and posts the classified event. Because s_current holds
 * one pointer, one MouseHook receives events at a time.
 */
#include "app/MouseHook.h"

namespace korv {

std::atomic<MouseHook*> MouseHook::s_current{nullptr};

MouseReport ClassifyMouseEvent(WPARAM message, DWORD flags) {
    if (flags & LLMHF_INJECTED) return MouseReport::kNone;
    switch (message) {
        case WM_LBUTTONDOWN:
            return MouseReport::kLeftDown;
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            return MouseReport::kOther;
        default:
            return MouseReport::kNone;
    }
}

bool IsButtonPress(WPARAM message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_XBUTTONDOWN;
}

MouseHook::~MouseHook() { Stop(); }

bool MouseHook::Start(HWND owner, UINT downMsg, UINT otherMsg, PressObserver onPress) {
    Stop();
    m_owner = owner;
    m_downMsg = downMsg;
    m_otherMsg = otherMsg;
    m_onPress = onPress;
    // Published before the thread starts, so the first event already finds the object with its
    // fields set.
    s_current.store(this);
    if (StartHookThread(m_thread, WH_MOUSE_LL, &MouseHook::HookProc)) return true;
    Stop();
    return false;
}

void MouseHook::Stop() {
    m_thread.Stop();
    MouseHook* self = this;
    // Clears the pointer only if it still names this object; another hook started since then keeps
    // its events.
    s_current.compare_exchange_strong(self, nullptr);
}

// Runs on the hook thread: posts only.
LRESULT CALLBACK MouseHook::HookProc(int code, WPARAM wp, LPARAM lp) noexcept {
    MouseHook* self = code == HC_ACTION ? s_current.load() : nullptr;
    if (self) {
        const auto* mouse = reinterpret_cast<const MSLLHOOKSTRUCT*>(lp);
        // The observer also gets injected presses and the X buttons, which the classification
        // below drops.
        if (self->m_onPress && IsButtonPress(wp)) self->m_onPress(mouse->pt);
        switch (ClassifyMouseEvent(wp, mouse->flags)) {
            case MouseReport::kLeftDown:
                PostMessageW(self->m_owner, self->m_downMsg, static_cast<WPARAM>(static_cast<LONG_PTR>(mouse->pt.x)),
                             static_cast<LPARAM>(mouse->pt.y));
                break;
            case MouseReport::kOther:
                PostMessageW(self->m_owner, self->m_otherMsg, 0, 0);
                break;
            case MouseReport::kNone:
                break;
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace korv
