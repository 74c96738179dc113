/*
 * Turns key presses into the text of a hotkey. OnMessage passes each press to OnKeyDown, which
 * reads the held modifiers and lets HotkeyTextAfterKey work out the new text from the old one; the
 * field is rewritten just when the two differ.
 */
#include "dialogs/main/HotkeyEdit.h"

#include "core/Hotkey.h"

namespace korv {

namespace {

// The high bit of GetKeyState means held and makes the value negative; the low bit is the toggle
// state.
bool Down(int virtualKey) { return GetKeyState(virtualKey) < 0; }

// Space, a digit, a letter or F1 to F24: the keys a hotkey text can name.
bool IsHotkeyKey(int k) {
    return k == VK_SPACE || (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z') || (k >= VK_F1 && k <= VK_F24);
}

}  // namespace

std::wstring HotkeyTextAfterKey(const std::wstring& current, int k, int modifiers) {
    if (k == VK_BACK || k == VK_DELETE) return L"";
    // F5 alone leaves the text as it was, Ctrl+F5 replaces it as a whole.
    if (!IsHotkeyKey(k) || modifiers == 0) return current;
    return FormatHotkey(Hotkey{modifiers, k});
}

int HeldHotkeyModifiers() {
    int modifiers = 0;
    if (Down(VK_CONTROL)) modifiers |= kHotkeyCtrl;
    if (Down(VK_MENU)) modifiers |= kHotkeyAlt;
    if (Down(VK_SHIFT)) modifiers |= kHotkeyShift;
    if (Down(VK_LWIN) || Down(VK_RWIN)) modifiers |= kHotkeyWin;
    return modifiers;
}

void CHotkeyEdit::OnKeyDown(int k) {
    switch (k) {
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE:
        // A modifier alone is no combination yet.
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
            return;
        default:
            break;
    }
    const std::wstring current = Text();
    const std::wstring next = HotkeyTextAfterKey(current, k, HeldHotkeyModifiers());
    if (next != current) SetText(next);
}

LRESULT CHotkeyEdit::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_KEYDOWN:
        // With Alt held and Ctrl not, Windows sends this message in place of WM_KEYDOWN.
        case WM_SYSKEYDOWN:
            OnKeyDown(static_cast<int>(wp));
            return 0;
        case WM_CHAR:
            return 0;
        default:
            return Default(msg, wp, lp);
    }
}

}  // namespace korv
