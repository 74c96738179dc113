/*
 * Turns Enter, Esc and the loss of the focus into one posted message to the parent and leaves
 * other input to the base class.
 */
#include "area/RenameEdit.h"

#include "areahost/AreaMessages.h"

LRESULT CRenameEdit::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CHAR:
            return OnChar(wp, lp);
        case WM_KEYDOWN:
            return OnKeyDown(wp, lp);
        case WM_KILLFOCUS:
            return OnKillFocus(wp, lp);
        default:
            return Default(msg, wp, lp);
    }
}

// Without this the control beeps on Enter and Esc.
LRESULT CRenameEdit::OnChar(WPARAM ch, LPARAM lp) {
    if (ch == VK_RETURN || ch == VK_ESCAPE) return 0;
    return Default(WM_CHAR, ch, lp);
}

LRESULT CRenameEdit::OnKeyDown(WPARAM key, LPARAM lp) {
    if (key == VK_RETURN || key == VK_ESCAPE) {
        // Posted, not sent: the parent handles it after this handler has returned.
        PostMessageW(GetParent(Hwnd()), korv::area::kMsgRenameDone, key == VK_RETURN ? 1 : 0, 0);
        return 0;
    }
    return Default(WM_KEYDOWN, key, lp);
}

LRESULT CRenameEdit::OnKillFocus(WPARAM wp, LPARAM lp) {
    const LRESULT result = Default(WM_KILLFOCUS, wp, lp);
    // This also posts when the focus goes after Enter or Esc, with 1 even after a cancel, so the
    // parent has to act on the first report.
    if (HWND parent = GetParent(Hwnd())) PostMessageW(parent, korv::area::kMsgRenameDone, 1, 0);
    return result;
}
