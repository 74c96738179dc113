/*
 * Filters the keys of a search box: Esc is posted to the parent as a message, and everything else
 * goes to the edit's default handling, except the characters below.
 */
#include "areahost/SearchEdit.h"

#include "areahost/AreaMessages.h"

LRESULT CSearchEdit::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CHAR:
            return OnChar(wp, lp);
        case WM_KEYDOWN:
            return OnKeyDown(wp, lp);
        default:
            return Default(msg, wp, lp);
    }
}

LRESULT CSearchEdit::OnChar(WPARAM ch, LPARAM lp) {
    // A single-line edit control beeps on these characters.
    if (ch == VK_RETURN || ch == VK_ESCAPE) return 0;
    return Default(WM_CHAR, ch, lp);
}

LRESULT CSearchEdit::OnKeyDown(WPARAM key, LPARAM lp) {
    if (key == VK_ESCAPE) {
        PostMessageW(GetParent(Hwnd()), korv::area::kMsgSearchEscape, 0, 0);
        return 0;
    }
    return Default(WM_KEYDOWN, key, lp);
}
