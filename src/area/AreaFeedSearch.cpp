// The search box in the title bar of a news area, the Esc of both search
// boxes and the placing of the title-bar controls.
#include "area/AreaWnd.h"

#include "area/AreaKinds.h"
#include "area/AreaWidgetHost.h"

namespace {

constexpr int kFeedSearchLimit = 100;

}  // namespace

// Opens or closes the search of an rss area. Closing drops the text and the filter, so the full
// feed shows again, but keeps the window for the next opening.
void CAreaWnd::ToggleFeedSearch() {
    if (m_cfg.kind != L"rss" || !Hwnd()) return;
    if (!m_feedSearchOpen) {
        if (!m_feedSearch.Hwnd() &&
            m_feedSearch.Create(Hwnd(), korv::area::kFeedSearchId, WS_CHILD | WS_BORDER, RECT{0, 0, 10, 10})) {
            SendMessageW(m_feedSearch.Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(CreateTitleFont()), FALSE);
            SendMessageW(m_feedSearch.Hwnd(), EM_LIMITTEXT, kFeedSearchLimit, 0);
        }
        m_feedSearchOpen = true;
        // The open flag must be set before this call, which would otherwise keep the box hidden.
        LayoutTitleControls();
        if (m_feedSearch.Hwnd()) ::SetFocus(m_feedSearch.Hwnd());
    } else {
        m_feedSearchOpen = false;
        m_feedSearch.SetText(L"");
        m_feedFilter.clear();
        LayoutTitleControls();
        ::SetFocus(Hwnd());
        // Follows the clearing of the filter, so the widget searches with the empty text.
        m_widgets->Widget().OnSearchChanged(m_feedFilter);
    }
    Repaint(false);
}

bool CAreaWnd::OnEditNotify(WPARAM wp) {
    if (HIWORD(wp) != EN_CHANGE || LOWORD(wp) != korv::area::kFeedSearchId) return false;
    OnSearchChange();
    return true;
}

// Compares with the last filter, so only a real change reaches the widget.
void CAreaWnd::OnSearchChange() {
    if (!m_feedSearch.Hwnd()) return;
    std::wstring text = m_feedSearch.Text();
    if (text == m_feedFilter) return;
    m_feedFilter = std::move(text);
    m_widgets->Widget().OnSearchChanged(m_feedFilter);
    Repaint(false);
}

LRESULT CAreaWnd::OnSearchEscape() {
    // In a snippets area Esc resets both search text and keyword choice but closes nothing; in
    // other areas it closes an open feed search.
    if (korv::IsSnippetsArea(m_cfg)) {
        // Emptying the box runs its own change handler, which clears the search.
        m_snippetSearch.SetText(L"");
        m_snippetKeywordFilter.clear();
        if (m_snippetKeywords) m_snippetKeywords.Select(0);
        Repaint(false);
    } else if (m_feedSearchOpen) {
        ToggleFeedSearch();
    }
    return 0;
}

void CAreaWnd::LayoutTitleControls() {
    const bool open = !RolledUpNow();
    // Rolled up, the snippet controls have no body to sit in. This branch only hides them; showing
    // them again is not done here.
    if (korv::IsSnippetsArea(m_cfg) && !open) {
        if (m_snippetSearch.Hwnd()) ShowWindow(m_snippetSearch.Hwnd(), SW_HIDE);
        m_snippetKeywords.Show(false);
    }
    HWND edit = m_feedSearch.Hwnd();
    // The feed box exists only after ToggleFeedSearch has created it; until then there is nothing
    // left to place.
    if (!edit) return;
    const RECT bar = TitleBarRect();
    const int width = SearchButtonRect().left - Scale(2) - Scale(6) - bar.left;
    // Closed, rolled up or too narrow all end in hiding, and the filter text is left alone.
    if (!m_feedSearchOpen || !open || width <= Scale(30)) {
        ShowWindow(edit, SW_HIDE);
        return;
    }
    const int height = Scale(20);
    SetWindowPos(edit, nullptr, bar.left + Scale(6), bar.top + (bar.bottom - bar.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}
