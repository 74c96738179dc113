/*
 * Runs the two text boxes an area shows over itself. A rename starts by storing its target in
 * m_renameIndex, opens the edit and ends in OnRenameDone, which resets the target before it writes
 * the new name. The feed search keeps its box once created and only shows or hides it; each change
 * of its text goes through OnSearchChange into the filter and on to the widget. The area's own
 * methods at the end merely forward to this object.
 */
#include "area/AreaEdits.h"

#include "area/AreaKinds.h"
#include "area/AreaWidgetHost.h"
#include "area/AreaWnd.h"
#include "areahost/AreaMessages.h"

#include <utility>

namespace {

// In characters. EM_LIMITTEXT restricts what the user types or pastes, not text set by code.
constexpr int kFeedSearchLimit = 100;

}  // namespace

void AreaEdits::BeginRename(int index) {
    // One rename at a time: until OnRenameDone resets the index, further requests are ignored.
    if (m_renameIndex != kNoRename || !m_area.Hwnd()) return;
    RECT r{};
    std::wstring text;
    if (index == kTitleRename) {
        r = m_area.TitleBarRect();
        // At 96 dpi a bar of 300 by 26 gives an edit from (4, 2) to (214, 24).
        r.left += m_area.Scale(4);
        r.top += m_area.Scale(2);
        r.right -= m_area.Scale(86);
        r.bottom -= m_area.Scale(2);
        text = m_area.m_cfg.title;
    } else {
        const std::vector<RECT> tabs = m_area.TabRects();
        // The index must have both a rectangle and a tab record. When no tabs are laid out, the
        // call ends here with no state changed.
        if (index < 0 || static_cast<size_t>(index) >= tabs.size() ||
            static_cast<size_t>(index) >= m_area.m_cfg.tabs.size())
            return;
        r = tabs[static_cast<size_t>(index)];
        InflateRect(&r, -m_area.Scale(2), -m_area.Scale(1));
        text = m_area.m_cfg.tabs[static_cast<size_t>(index)].title;
    }
    m_renameIndex = index;
    m_area.ApplyOpacity();
    StartRenameEdit(r, text);
}

// Opens the edit over the label, whose place depends on how the item is drawn: a heading line for
// a group, the space right of the icon in list view, or the line below the icon.
void AreaEdits::BeginRenameItem(int index) {
    if (m_renameIndex != kNoRename || !m_area.Hwnd() || index < 0 ||
        static_cast<size_t>(index) >= m_area.m_view.Items().size() || m_area.RolledUpNow())
        return;
    const RECT cell = m_area.ItemRect(index);
    const int icon = m_area.IconPixelSize();
    const korv::AreaItem& item = m_area.m_view.Items()[static_cast<size_t>(index)];
    RECT r{};
    if (item.group) {
        r = RECT{cell.left + m_area.Scale(28), cell.top + m_area.Scale(6), cell.right - m_area.Scale(8),
                 cell.top + m_area.Scale(26)};
    } else if (korv::IsListViewItemsArea(m_area.m_cfg)) {
        r = RECT{cell.left + m_area.Scale(6) + m_area.Scale(6) + icon, cell.top + m_area.Scale(1),
                 cell.right - m_area.Scale(4), cell.bottom - m_area.Scale(1)};
    } else {
        // With a 48 pixel icon at 96 dpi and a cell starting at 0, the label runs from 6 + 2 + 48
        // = 56 to 76.
        const int top = cell.top + m_area.Scale(6) + m_area.Scale(2) + icon;
        r = RECT{cell.left + m_area.Scale(1), top, cell.right - m_area.Scale(1), top + m_area.Scale(20)};
    }
    const RECT body = m_area.BodyRect();
    RECT shown{};
    // The edit is clipped to the body so it cannot cover the title bar or tabs. A label scrolled
    // fully out of view starts no rename, and this comes before any state is set.
    if (!IntersectRect(&shown, &r, &body)) return;
    m_renameIndex = kItemRename;
    // The path and the tab identify the item at commit time, so the result does not depend on its
    // position in the list.
    m_renamePath = item.path;
    m_renameTab = m_area.m_cfg.activeTab;
    m_area.ApplyOpacity();
    StartRenameEdit(shown, item.label);
}

// Expects the rename state to be set by the caller and takes it back if the edit cannot be
// created.
bool AreaEdits::StartRenameEdit(const RECT& r, const std::wstring& text) {
    if (!m_renameEdit.Create(m_area.Hwnd(), korv::area::kRenameEditId,
                             WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r)) {
        // Without an edit nothing would ever end the rename.
        m_renameIndex = kNoRename;
        m_renamePath.clear();
        m_area.ApplyOpacity();
        return false;
    }
    HWND edit = m_renameEdit.Hwnd();
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(m_area.CreateTitleFont()), TRUE);
    m_renameEdit.SetText(text);
    // Selects the whole text, so typing replaces the old name at once.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    // Activating the area must come before the focus call, because activation can itself move the
    // focus to the area window.
    SetForegroundWindow(m_area.Hwnd());
    ::SetFocus(edit);
    return true;
}

LRESULT AreaEdits::OnRenameDone(bool commit) {
    // The edit posts a second commit when it loses the focus on its way out.
    if (m_renameIndex == kNoRename) return 0;
    // Reset before the edit is destroyed: losing the focus then makes it post another commit,
    // which must find no rename running.
    const int target = std::exchange(m_renameIndex, kNoRename);
    // Read while the window still exists; after Destroy the text is gone.
    std::wstring text = m_renameEdit.Text();
    m_renameEdit.Destroy();
    m_area.ApplyOpacity();
    // Cuts trailing spaces. For "ab  " the last other character is at 1, so erasing starts at 2.
    // For spaces only, npos + 1 wraps to 0 and the text becomes empty.
    text.erase(text.find_last_not_of(L' ') + 1);
    const std::wstring path = std::exchange(m_renamePath, std::wstring());
    if (target == kItemRename) {
        // A click on another tab ends the rename only after it switched tabs:
        // the name belongs to the tab the item was renamed in.
        const int tab = std::exchange(m_renameTab, -1);
        // The tab is checked again, since the list may have become shorter during the rename. An
        // empty text is passed on as well, unlike for titles below.
        if (commit && tab >= 0 && static_cast<size_t>(tab) < m_area.m_cfg.tabs.size()) {
            m_area.m_cfg.tabs[static_cast<size_t>(tab)].SetDisplayName(path, text);
            m_area.ReadPortal();
            m_area.ReportChange();
        }
    } else if (commit && !text.empty()) {
        // An empty title is dropped and the old one stays. The pointer remains null if the tab no
        // longer exists.
        std::wstring* title = nullptr;
        if (target == kTitleRename)
            title = &m_area.m_cfg.title;
        else if (target >= 0 && static_cast<size_t>(target) < m_area.m_cfg.tabs.size())
            title = &m_area.m_cfg.tabs[static_cast<size_t>(target)].title;
        // An unchanged title is not reported, so no change notice goes out for nothing.
        if (title && *title != text) {
            *title = text;
            m_area.ReportChange();
        }
    }
    m_area.Repaint(true);
    return 0;
}

void AreaEdits::ToggleFeedSearch() {
    if (m_area.m_cfg.kind != L"rss" || !m_area.Hwnd()) return;
    if (!m_feedSearchOpen) {
        // Created hidden on first use with a placeholder size; LayoutTitleControls gives it its
        // real place and shows it.
        if (!m_feedSearch.Hwnd() &&
            m_feedSearch.Create(m_area.Hwnd(), korv::area::kFeedSearchId, WS_CHILD | WS_BORDER, RECT{0, 0, 10, 10})) {
            SendMessageW(m_feedSearch.Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(m_area.CreateTitleFont()), FALSE);
            SendMessageW(m_feedSearch.Hwnd(), EM_LIMITTEXT, kFeedSearchLimit, 0);
        }
        m_feedSearchOpen = true;
        LayoutTitleControls();
        if (m_feedSearch.Hwnd()) ::SetFocus(m_feedSearch.Hwnd());
    } else {
        m_feedSearchOpen = false;
        m_feedSearch.SetText(L"");
        // Cleared here directly, so the widget is sure to get an empty filter below whatever the
        // box has reported.
        m_feedFilter.clear();
        LayoutTitleControls();
        ::SetFocus(m_area.Hwnd());
        m_area.m_widgets->Widget().OnSearchChanged(m_feedFilter);
    }
    m_area.Repaint(false);
}

bool AreaEdits::OnEditNotify(WPARAM wp) {
    if (HIWORD(wp) != EN_CHANGE || LOWORD(wp) != korv::area::kFeedSearchId) return false;
    OnSearchChange();
    return true;
}

void AreaEdits::OnSearchChange() {
    if (!m_feedSearch.Hwnd()) return;
    std::wstring text = m_feedSearch.Text();
    // A notification without a real change stops here, sparing the widget a new search and the
    // area a repaint.
    if (text == m_feedFilter) return;
    m_feedFilter = std::move(text);
    m_area.m_widgets->Widget().OnSearchChanged(m_feedFilter);
    m_area.Repaint(false);
}

LRESULT AreaEdits::OnSearchEscape() {
    // Checked first because toggling a closed search would open it.
    if (m_feedSearchOpen) {
        ToggleFeedSearch();
    }
    return 0;
}

void AreaEdits::LayoutTitleControls() {
    const bool open = !m_area.RolledUpNow();
    HWND edit = m_feedSearch.Hwnd();
    if (!edit) return;
    const RECT bar = m_area.TitleBarRect();
    // Leaves 6 units left of the box and 2 before the search button. At 96 dpi, with the bar at 0
    // and the button at 132, the width is 132 - 2 - 6 = 124.
    const int width = m_area.SearchButtonRect().left - m_area.Scale(2) - m_area.Scale(6) - bar.left;
    // A box of 30 units or less is hidden instead of squeezed in; m_feedSearchOpen stays set, so
    // it returns once there is room.
    if (!m_feedSearchOpen || !open || width <= m_area.Scale(30)) {
        ShowWindow(edit, SW_HIDE);
        return;
    }
    const int height = m_area.Scale(20);
    // Centred in the bar: 20 in 26 leaves 3 above. SWP_NOACTIVATE keeps a relayout from activating
    // the box.
    SetWindowPos(edit, nullptr, bar.left + m_area.Scale(6), bar.top + (bar.bottom - bar.top - height) / 2, width,
                 height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// The area's entry points into its edits.

void CAreaWnd::BeginRename(int index) { m_edits->BeginRename(index); }
void CAreaWnd::BeginRenameItem(int index) { m_edits->BeginRenameItem(index); }
int CAreaWnd::RenameIndex() const { return m_edits->RenameIndex(); }
bool CAreaWnd::IsRenaming() const { return m_edits->IsRenaming(); }
HWND CAreaWnd::RenameEditWindow() const { return m_edits->RenameEditWindow(); }
void CAreaWnd::LayoutTitleControls() { m_edits->LayoutTitleControls(); }
void CAreaWnd::ToggleFeedSearch() { m_edits->ToggleFeedSearch(); }
bool CAreaWnd::IsFeedSearchOpen() const { return m_edits->IsFeedSearchOpen(); }
const std::wstring& CAreaWnd::FeedFilter() const { return m_edits->FeedFilter(); }
HWND CAreaWnd::FeedSearchWindow() const { return m_edits->FeedSearchWindow(); }
