// Reading and filling the fields of the settings pages.
#pragma once

#include "fw/Win32.h"

#include <cstddef>
#include <string>

namespace korv {

// The field's text as an unsigned decimal number (blanks around it allowed,
// large values saturate at INT_MAX); 0 when it does not read as a number.
int UnsignedField(HWND dialog, int id);
void SetUnsignedField(HWND dialog, int id, int value);
// The control's text as typed, cut to at most `maxChars` characters.
std::wstring ControlText(HWND dialog, int id, size_t maxChars);
bool IsBoxChecked(HWND dialog, int id);
void SetBoxChecked(HWND dialog, int id, bool on);
void SetItemText(HWND dialog, int id, int textId);
void ShowItem(HWND dialog, int id, bool visible);

template <size_t N>
void ShowItems(HWND dialog, const int (&ids)[N], bool visible) {
    for (int id : ids)
        ShowItem(dialog, id, visible);
}

}  // namespace korv
