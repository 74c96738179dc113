#include "fw/DialogsInFront.h"

#include <cwchar>
#include <vector>

namespace fw {

namespace {

constexpr wchar_t kDialogClass[] = L"#32770";
constexpr int kClassChars = 16;
constexpr UINT kInPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

bool IsOwnTopmostDialog(HWND w) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(w)) return false;
    if (!(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST)) return false;
    wchar_t name[kClassChars] = {};
    return GetClassNameW(w, name, kClassChars) > 0 && wcscmp(name, kDialogClass) == 0;
}

}  // namespace

void PutDialogInFront(HWND dialog) {
    if (dialog) SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, kInPlace);
}

void KeepDialogsInFront(HWND window) {
    // Topmost windows come first in the z-order.
    std::vector<HWND> dialogs;
    for (HWND w = GetTopWindow(nullptr); w && (GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
         w = GetWindow(w, GW_HWNDNEXT)) {
        if (w != window && IsOwnTopmostDialog(w)) dialogs.push_back(w);
    }
    // The lowest first: each goes to the top, so the one that was highest ends there.
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        SetWindowPos(*it, HWND_TOPMOST, 0, 0, 0, 0, kInPlace);
}

}  // namespace fw
