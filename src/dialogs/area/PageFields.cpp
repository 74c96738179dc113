/*
 * Small helpers that turn control contents into plain values and back, addressing a control by its
 * dialog and id. They hold no state.
 */
#include "dialogs/area/PageFields.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/WindowText.h"

#include <climits>

namespace korv {

// One character outside 0 to 9 makes the whole field 0, so "-5" and "12a" both read as 0.
int UnsignedField(HWND dialog, int id) {
    const std::wstring text = TrimSpaces(fw::WindowText(GetDlgItem(dialog, id)));
    if (text.empty()) return 0;
    long long value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return 0;
        value = value * 10 + (c - L'0');
        // Capping inside the loop keeps the next multiplication by 10 within long long, however
        // many digits follow.
        if (value > INT_MAX) value = INT_MAX;
    }
    return static_cast<int>(value);
}

// A negative value is shown as 0, because UnsignedField could not read a minus sign back.
void SetUnsignedField(HWND dialog, int id, int value) {
    SetDlgItemTextW(dialog, id, std::to_wstring(value < 0 ? 0 : value).c_str());
}

std::wstring ControlText(HWND dialog, int id, size_t maxChars) {
    std::wstring text = fw::WindowText(GetDlgItem(dialog, id));
    if (text.size() > maxChars) text.resize(maxChars);
    return text;
}

// The third state of a three-state box counts as not checked.
bool IsBoxChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void SetBoxChecked(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

void SetItemText(HWND dialog, int id, int textId) { SetDlgItemTextW(dialog, id, Tr(textId)); }

void ShowItem(HWND dialog, int id, bool visible) { ShowWindow(GetDlgItem(dialog, id), visible ? SW_SHOW : SW_HIDE); }

}  // namespace korv
