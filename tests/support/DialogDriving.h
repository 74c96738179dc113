// Driving a dialog from a test as a user would: buttons clicked, boxes ticked,
// lists chosen, texts read; modal runs answered through the dialog seam.
#pragma once

#include "fw/DialogSeam.h"
#include "fw/WindowText.h"
#include "support/DialogDriver.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace dlgtest {

using korvtest::Click;
using korvtest::Enabled;
using korvtest::TextOf;
using korvtest::Type;

inline std::wstring TextOf(HWND dialog, int id) { return korvtest::ItemTextOf(dialog, id); }

// Checked as by a click: the control changes, then tells its dialog.
inline void ClickBox(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

using korvtest::Checked;

inline void SetChecked(HWND dialog, int id, bool on) {
    SendDlgItemMessageW(dialog, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

inline int ComboSelection(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

// Chosen as by the user: the selection, then the notification.
inline void ChooseInCombo(HWND dialog, int id, int index) {
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

inline std::vector<std::wstring> ComboTexts(HWND dialog, int id) {
    std::vector<std::wstring> texts;
    const int n = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        const int len = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, i, 0));
        std::wstring text(static_cast<size_t>(len > 0 ? len : 0) + 1, L'\0');
        SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(len > 0 ? len : 0));
        texts.push_back(text);
    }
    return texts;
}

inline bool Visible(HWND dialog, int id) {
    return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// The control with the keyboard focus is this one (or inside it).
inline bool Focused(HWND dialog, int id) {
    HWND focus = GetFocus();
    HWND control = GetDlgItem(dialog, id);
    return focus && (focus == control || IsChild(control, focus));
}

// The child dialog (a page) shown now inside a dialog, or null.
inline HWND ShownPage(HWND dialog) {
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if ((GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) && (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_CONTROLPARENT))
            return w;
    return nullptr;
}

// One message box as the test saw it.
struct Box {
    std::wstring text;
    UINT type = 0;
};

// Runs `run` with `act` as the user of its modal dialog; message boxes are
// recorded and answered with `answer`.
inline INT_PTR RunWith(const std::function<INT_PTR()>& run, const std::function<void(HWND)>& act,
                       std::vector<Box>* boxes = nullptr, int answer = IDOK) {
    fw::DialogSeam::Handlers h;
    h.modal = act;
    h.messageBox = [boxes, answer](HWND, const std::wstring& text, const std::wstring&, UINT type) {
        if (boxes) boxes->push_back(Box{text, type});
        return answer;
    };
    fw::DialogSeam seam(h);
    return run();
}

}  // namespace dlgtest
