// Conversion between hotkey texts ("ctrl+alt+space") and registrable hotkeys.
#pragma once

#include <string>

namespace korv {

// The modifier bits of a hotkey, as RegisterHotKey takes them.
constexpr int kHotkeyAlt = 1;
constexpr int kHotkeyCtrl = 2;
constexpr int kHotkeyShift = 4;
constexpr int kHotkeyWin = 8;

struct Hotkey {
    int modifiers = 0;  // 1 alt, 2 ctrl, 4 shift, 8 win
    int key = 0;        // virtual-key code
};

bool ParseHotkey(const std::wstring& text, Hotkey& out);
std::wstring FormatHotkey(const Hotkey& h);
bool IsWinSpaceHotkey(const Hotkey& h);

}  // namespace korv
