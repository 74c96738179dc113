// In-place renames of the title, a tab or an item label: one edit laid over
// the element; the first WM_APP+10 it posts ends the rename.
#include "area/AreaWnd.h"

#include "area/AreaKinds.h"

#include <utility>

namespace {

// Tab indexes from 0 up share m_renameIndex with these codes, so the codes have to stay negative.
constexpr int kNoRename = -2;
constexpr int kTitleRename = -1;
constexpr int kItemRename = -3;

}  // namespace

// Takes kTitleRename or a tab index; other negative codes fail the range check. A second rename is
// refused while one is open.
void CAreaWnd::BeginRename(int index) {
    if (m_renameIndex != kNoRename || !Hwnd()) return;
    RECT r{};
    std::wstring text;
    if (index == kTitleRename) {
        r = TitleBarRect();
        r.left += Scale(4);
        r.top += Scale(2);
        r.right -= Scale(86);
        r.bottom -= Scale(2);
        text = m_cfg.title;
    } else {
        const std::vector<RECT> tabs = TabRects();
        // Checked against both lists, as the index is used in the tab rectangles and in the
        // configuration.
        if (index < 0 || static_cast<size_t>(index) >= tabs.size() || static_cast<size_t>(index) >= m_cfg.tabs.size())
            return;
        r = tabs[static_cast<size_t>(index)];
        InflateRect(&r, -Scale(2), -Scale(1));
        text = m_cfg.tabs[static_cast<size_t>(index)].title;
    }
    // Set before ApplyOpacity, because the effective alpha depends on whether a rename is running.
    m_renameIndex = index;
    ApplyOpacity();
    StartRenameEdit(r, text);
}

void CAreaWnd::BeginRenameItem(int index) {
    if (m_renameIndex != kNoRename || !Hwnd() || index < 0 || static_cast<size_t>(index) >= m_items.size() ||
        RolledUpNow())
        return;
    const RECT cell = ItemRect(index);
    const int icon = IconPixelSize();
    const korv::AreaItem& item = m_items[static_cast<size_t>(index)];
    RECT r{};
    if (item.group) {
        r = RECT{cell.left + Scale(28), cell.top + Scale(6), cell.right - Scale(8), cell.top + Scale(26)};
    } else if (korv::IsListViewItemsArea(m_cfg)) {
        r = RECT{cell.left + Scale(6) + Scale(6) + icon, cell.top + Scale(1), cell.right - Scale(4),
                 cell.bottom - Scale(1)};
    } else {
        // Puts the edit below the icon. With a scale of 1, a cell top of 100 and a 32 pixel icon,
        // it reaches from 140 to 160.
        const int top = cell.top + Scale(6) + Scale(2) + icon;
        r = RECT{cell.left + Scale(1), top, cell.right - Scale(1), top + Scale(20)};
    }
    const RECT body = BodyRect();
    RECT shown{};
    // The edit is cut to the visible body. An item scrolled out of it can't be renamed, and no
    // state has changed up to here.
    if (!IntersectRect(&shown, &r, &body)) return;
    m_renameIndex = kItemRename;
    // The item is remembered by path and tab, because its index may mean another item once the
    // list is read anew.
    m_renamePath = item.path;
    m_renameTab = m_cfg.activeTab;
    ApplyOpacity();
    StartRenameEdit(shown, item.label);
}

// Expects the rename state to be set already and takes it back if the edit can't be created. All
// the text starts out selected, so typing replaces it.
bool CAreaWnd::StartRenameEdit(const RECT& r, const std::wstring& text) {
    if (!m_renameEdit.Create(Hwnd(), korv::area::kRenameEditId, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r)) {
        // Without an edit nothing would ever end the rename.
        m_renameIndex = kNoRename;
        m_renamePath.clear();
        ApplyOpacity();
        return false;
    }
    HWND edit = m_renameEdit.Hwnd();
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(CreateTitleFont()), TRUE);
    m_renameEdit.SetText(text);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    SetForegroundWindow(Hwnd());
    ::SetFocus(edit);
    return true;
}

LRESULT CAreaWnd::OnRenameDone(bool commit) {
    // The edit posts a second commit when it loses the focus on its way out.
    if (m_renameIndex == kNoRename) return 0;
    // The state is cleared before the edit is destroyed, so a commit caused by the lost focus
    // finds no rename. The text has to be read while the edit still exists.
    const int target = std::exchange(m_renameIndex, kNoRename);
    std::wstring text = m_renameEdit.Text();
    m_renameEdit.Destroy();
    ApplyOpacity();
    // Cuts trailing spaces. For text made of nothing but spaces, find_last_not_of gives npos, and
    // npos + 1 wraps to 0, so the whole text is erased.
    text.erase(text.find_last_not_of(L' ') + 1);
    const std::wstring path = std::exchange(m_renamePath, std::wstring());
    if (target == kItemRename) {
        // A click on another tab ends the rename only after it switched tabs:
        // the name belongs to the tab the item was renamed in.
        const int tab = std::exchange(m_renameTab, -1);
        if (commit && tab >= 0 && static_cast<size_t>(tab) < m_cfg.tabs.size()) {
            // An empty text is passed on here, unlike for titles: AddItem falls back to the file
            // name when there is no display name.
            m_cfg.tabs[static_cast<size_t>(tab)].SetDisplayName(path, text);
            ReadPortal();
            if (m_host.callbacks.areaChanged) m_host.callbacks.areaChanged(m_cfg);
        }
    } else if (commit && !text.empty()) {
        std::wstring* title = nullptr;
        if (target == kTitleRename)
            title = &m_cfg.title;
        else if (target >= 0 && static_cast<size_t>(target) < m_cfg.tabs.size())
            title = &m_cfg.tabs[static_cast<size_t>(target)].title;
        // An unchanged title isn't reported as a change.
        if (title && *title != text) {
            *title = text;
            if (m_host.callbacks.areaChanged) m_host.callbacks.areaChanged(m_cfg);
        }
    }
    Repaint(true);
    return 0;
}
