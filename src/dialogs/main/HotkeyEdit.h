// An edit field that records a key combination as the text form of a hotkey
// ("ctrl+alt+space"): the user presses the keys instead of typing them.
// Backspace and Delete clear it; typed characters never reach the field.
#pragma once

#include "fw/Edit.h"

#include <string>

namespace korv {

// The field's text after a key press with those modifier bits (1 Alt, 2 Ctrl,
// 4 Shift, 8 Win): cleared by Backspace and Delete, the combination for a
// usable key with at least one modifier, otherwise the current text.
std::wstring HotkeyTextAfterKey(const std::wstring& current, int virtualKey, int modifiers);

// The modifier bits held down now, from the keyboard state of this thread.
int HeldHotkeyModifiers();

class CHotkeyEdit : public fw::Edit {
protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void OnKeyDown(int virtualKey);
};

}  // namespace korv
