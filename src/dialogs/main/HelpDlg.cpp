/*
 * Shows a list of help topics with the text of the selected one and offers to start an action. A
 * selection change leads to ShowTopic, while the two action buttons store an action name in
 * m_result and end the dialog with IDOK. Row numbers serve directly as topic indexes, so the list
 * must keep the order in which OnInitDialog fills it.
 */
#include "dialogs/main/HelpDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "dialogs/main/HelpTopics.h"
#include "fw/Controls.h"

namespace korv {

namespace {

// Where the theme steps aside (high contrast) the rows are drawn plainly.
void DrawPlainRow(const DRAWITEMSTRUCT& item) {
    // An empty list box with the focus asks for drawing with item -1, for which there is no text
    // to fetch.
    if (item.itemID == static_cast<UINT>(-1)) return;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const std::wstring text =
        fw::ListBox(GetParent(item.hwndItem), kHelpTopicListId).ItemText(static_cast<int>(item.itemID));
    RECT r = item.rcItem;
    r.left += 4;
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // DT_NOPREFIX keeps an ampersand in a title visible instead of turning it into an underline.
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

}  // namespace

CHelpDlg::CHelpDlg(HWND parent) : fw::Dialog(fw::DialogTemplate::FromResource(kHelpDialog)), m_parent(parent) {}

bool CHelpDlg::OnInitDialog() {
    HWND d = Hwnd();
    SetWindowTextW(d, Tr(238));
    SetDlgItemTextW(d, kHelpTryId, Tr(239));
    SetDlgItemTextW(d, kHelpTipsId, Tr(240));
    SetDlgItemTextW(d, IDCANCEL, Tr(199));
    const fw::ListBox topics(d, kHelpTopicListId);
    for (int i = 0; i < kHelpTopicCount; ++i)
        topics.Add(HelpTopicTitle(HelpTopicAt(i)));
    topics.Select(0);
    // Selecting a row from code sends no LBN_SELCHANGE, so the first topic's text has to be shown
    // by hand.
    ShowTopic();
    DialogThemeOptions theme;
    theme.accentButtonIds = {kHelpTryId};
    ApplyDialogTheme(this, theme);
    return true;
}

void CHelpDlg::ShowTopic() {
    const int row = fw::ListBox(Hwnd(), kHelpTopicListId).Selected();
    // Without a selection the row is negative, and HelpTopicAt must not be called with it.
    if (row < 0 || row >= kHelpTopicCount) return;
    const HelpTopic& topic = HelpTopicAt(row);
    SetDlgItemTextW(Hwnd(), kHelpTextId, HelpTopicText(topic).c_str());
    const fw::Button tryIt(Hwnd(), kHelpTryId);
    // An empty action string marks a topic with nothing to try, and its button is hidden.
    tryIt.Show(*topic.action != L'\0');
    tryIt.SetText(Tr(239));
}

void CHelpDlg::TryIt() {
    const int row = fw::ListBox(Hwnd(), kHelpTopicListId).Selected();
    if (row < 0 || row >= kHelpTopicCount) return;
    m_result = HelpTopicAt(row).action;
    End(IDOK);
}

bool CHelpDlg::OnCommand(int id, int code, HWND control) {
    if (id == kHelpTopicListId && code == LBN_SELCHANGE) {
        ShowTopic();
        return true;
    }
    if (id == kHelpTryId && code == BN_CLICKED) {
        TryIt();
        return true;
    }
    if (id == kHelpTipsId && code == BN_CLICKED) {
        // This action is fixed and does not depend on the selected topic.
        m_result = L"intro";
        End(IDOK);
        return true;
    }
    return fw::Dialog::OnCommand(id, code, control);
}

INT_PTR CHelpDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // For WM_DRAWITEM, wp carries the control's id; TRUE reports the row as drawn.
    if (msg == WM_DRAWITEM && wp == kHelpTopicListId) {
        DrawPlainRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    }
    return fw::Dialog::OnMessage(msg, wp, lp);
}

}  // namespace korv
