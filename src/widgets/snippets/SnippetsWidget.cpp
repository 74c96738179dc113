/*
 * Shows an area's snippets as a scrolling list with a search box and a keyword box, and inserts or
 * copies the one clicked. Painting is the centre: it rebuilds m_list from the record, places the
 * controls and stores a rectangle for each row, which mouse, menu and hint code then look up.
 * Changes to search, filter, scrolling or the record therefore only set state and invalidate. Two
 * kinds of index are in use and must not be mixed: rows (m_hover, m_pressed) and snippets
 * (m_feedback, m_menuSnippet).
 */
#include "widgets/snippets/SnippetsWidget.h"

#include "areahost/AreaCommandIds.h"
#include "areahost/AreaHost.h"
#include "areahost/AreaMessages.h"
#include "core/FileUtil.h"
#include "core/PaintHelpers.h"
#include "core/Texts.h"
#include "fw/GdiObject.h"
#include "snippets/PasteTarget.h"
#include "snippets/SnippetInsertion.h"
#include "widgets/WidgetHoverTexts.h"

#include <algorithm>
#include <utility>

namespace korv {

using namespace area;

namespace {

// Lengths at 96 dpi.
constexpr int kRowHeight = 28;
constexpr int kTextInset = 10;
constexpr int kGroupIndent = 20;
// In a lower body the search row is left out, unless a search or filter is active.
constexpr int kSearchRowMinBody = 70;
// The search row ends at 3 + 20 = 23, which leaves a gap of 3 above the list.
constexpr int kListBelowSearch = 26;
constexpr int kScrollBarWidth = 6;
constexpr int kThumbMin = 16;
constexpr int kSearchInsetX = 6;
constexpr int kSearchTop = 3;
constexpr int kSearchHeight = 20;
constexpr int kKeywordBoxMin = 90;
constexpr int kKeywordBoxMax = 150;
// A combo box's window height includes its opened list, so this is not the height of the closed
// box.
constexpr int kKeywordBoxDrop = 220;
constexpr int kEditGap = 4;
constexpr int kEditMinWidth = 30;
constexpr int kHintMinHeight = 8;
constexpr int kSearchLimit = 100;
constexpr int kSearchCue = 356;
constexpr UINT kFeedbackMs = 1400;
// Windows reports one wheel notch as a delta of 120.
constexpr int kWheelNotch = 120;
constexpr COLORREF kThumbColor = RGB(120, 130, 150);
// DT_NOPREFIX makes an ampersand in a title appear as it is instead of underlining the next
// letter.
constexpr UINT kLineFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

// PtInRect leaves out the right and bottom edges, so a point on the border of two rows belongs to
// the lower one only. An empty rectangle contains no point.
bool Contains(const RECT& r, POINT p) { return PtInRect(&r, p) != FALSE; }

void FillRectWith(HDC dc, const RECT& r, COLORREF color) {
    fw::GdiObject<HBRUSH> brush(CreateSolidBrush(color));
    FillRect(dc, &r, brush.Get());
}

int TextWidth(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The label right-aligned in the text area, whose right edge then moves left past it.
void DrawRightLabel(HDC dc, const std::wstring& label, RECT& area, COLORREF color, int gap) {
    RECT r = area;
    DrawTextIn(dc, label, r, kLineFormat | DT_RIGHT, color);
    area.right -= TextWidth(dc, label) + gap;
}

}  // namespace

SnippetsWidget::~SnippetsWidget() { DestroyControls(); }

void SnippetsWidget::Stop() { DestroyControls(); }

// Runs from Stop and again from the destructor, so it has to cope with controls that are already
// gone. Forgetting the loaded keywords makes a box created later be filled again.
void SnippetsWidget::DestroyControls() {
    m_edit.Destroy();
    if (HWND box = m_keywordBox.Hwnd()) DestroyWindow(box);
    m_keywordBox.AttachWindow(nullptr);
    m_loadedKeywords.clear();
    m_searchRow = RECT{};
}

void SnippetsWidget::OnLanguageChanged() {
    if (m_edit.Hwnd()) fw::EditBox(m_host.Window(), kSnippetSearchId).SetCueBanner(Tr(kSearchCue));
    // The next layout fills the keyword list again, with its first entry in the new language.
    m_loadedKeywords.clear();
}

void SnippetsWidget::Paint(HDC dc, const RECT& body, const WidgetColors& colors) {
    PaintSnippets(dc, body, colors.text, colors.body, colors.accent);
}

// The `korv::` is needed because the plain name would find this method. The search and the filter
// go in by reference and may come back cleared.
void SnippetsWidget::BuildSnippetList() { m_list = korv::BuildSnippetList(m_host.Record(), m_search, m_keywordFilter); }

void SnippetsWidget::PaintSnippets(HDC dc, const RECT& body, COLORREF text, COLORREF background, COLORREF accent) {
    EnsureForegroundHook();
    // Emptied before the early return below, so an area whose last snippet is gone keeps no rows
    // that can be hit.
    m_rowRects.clear();
    BuildSnippetList();
    m_host.ClearWidgetButtons();
    if (m_list.snippets.empty()) {
        m_maxScroll = 0;
        LayoutSnippetControls(body, false);
        m_host.DrawSetupPlaceholder(dc, body, Tr(346), text, background);
        return;
    }
    int listTop = body.top;
    // An active search or filter keeps its controls even in a low body, since the user could not
    // change it otherwise.
    if (body.bottom - body.top >= m_host.Scale(kSearchRowMinBody) || !m_search.empty() || !m_keywordFilter.empty()) {
        LayoutSnippetControls(body, true);
        listTop = body.top + m_host.Scale(kListBelowSearch);
    } else {
        LayoutSnippetControls(body, false);
    }

    const int rowHeight = m_host.Scale(kRowHeight);
    const int inset = m_host.Scale(kTextInset);
    const int rows = static_cast<int>(m_list.rows.size());
    // With 10 rows of 28 in a list 200 high the overflow is 280 - 200 = 80, the furthest scroll
    // position. With 5 rows it is negative, and the maximum becomes 0.
    const int overflow = rows * rowHeight + listTop - body.bottom;
    m_maxScroll = std::max(0, overflow);
    // The list may have become shorter since the last paint, by a collapsed group for example, so
    // the old position is clamped again.
    m_scroll = std::clamp(m_scroll, 0, m_maxScroll);
    const int barWidth = overflow > 0 ? m_host.Scale(kScrollBarWidth) : 0;
    const RECT list{body.left, listTop, body.right, body.bottom};

    // Saving and restoring the device context limits the clipping to the rows; the scroll thumb
    // and whatever is painted later are not affected.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, list.left, list.top, list.right, list.bottom);
    SetBkMode(dc, TRANSPARENT);
    const COLORREF lineColor = BlendColor(background, text, 18);
    for (int i = 0; i < rows; ++i) {
        // With a scroll of 40, row 1 runs from 12 above the list's top to 16 below it.
        const RECT r{body.left, listTop + rowHeight * i - m_scroll, body.right - barWidth,
                     listTop + rowHeight * (i + 1) - m_scroll};
        // Stored before rows out of view are skipped, so that positions in m_rowRects match those
        // in m_list.rows.
        m_rowRects.push_back(r);
        if (r.bottom <= list.top || r.top >= list.bottom) continue;
        const SnippetListRow& row = m_list.rows[static_cast<size_t>(i)];
        if (row.IsHeader()) {
            if (i == m_hover) FillRectWith(dc, r, BlendColor(background, text, 10));
            std::wstring label = row.collapsed ? L"\u25B8 " : L"\u25BE ";
            label += row.title + L"  (" + std::to_wstring(row.count) + L")";
            RECT t{r.left + inset, r.top, r.right - inset, r.bottom};
            DrawTextIn(dc, label, t, kLineFormat, BlendColor(text, accent, 55));
        } else {
            const Snippet& s = m_list.snippets[static_cast<size_t>(row.snippet)];
            // Compares snippets, not rows, so a favourite that is also listed in its usual place
            // lights up in both. Feedback takes precedence over the hover colour.
            const bool feedback = row.snippet == m_feedback;
            if (feedback)
                FillRectWith(dc, r, BlendColor(background, accent, 35));
            else if (i == m_hover)
                FillRectWith(dc, r, BlendColor(background, text, 14));
            RECT t{r.left + (row.inGroup ? m_host.Scale(kGroupIndent) : inset), r.top, r.right - inset, r.bottom};
            // The label goes first because it narrows `t`, which makes the title end before it.
            // While feedback shows, the tick replaces the dots of a protected snippet.
            if (feedback)
                DrawRightLabel(dc, std::wstring(L"\u2713 ") + Tr(m_feedbackInserted ? 355 : 347), t, text, inset);
            else if (s.isProtected)
                DrawRightLabel(dc, L"\u25CF\u25CF\u25CF", t, BlendColor(background, text, 45), inset);
            DrawTextIn(dc, (s.favorite ? L"\u2605 " : L"") + s.title, t, kLineFormat, text);
        }
        FillRectWith(dc, RECT{r.left + inset, r.bottom - 1, r.right - inset, r.bottom}, lineColor);
    }
    RestoreDC(dc, saved);

    const int visible = body.bottom - listTop;
    if (m_maxScroll >= 1 && visible >= 1) {
        // The thumb's share of the track is the visible share of the list: 200 of 280 gives 200 *
        // 200 / 280 = 142. The divisor is above zero here, because a scroll maximum of 1 or more
        // needs at least one row.
        const int thumb = std::max(m_host.Scale(kThumbMin), visible * visible / (rows * rowHeight));
        // At the furthest position the thumb ends at the track's bottom: with scroll 80 of 80, a
        // track of 200 and a thumb of 142, it starts 58 down.
        const int top = listTop + (visible - thumb) * m_scroll / m_maxScroll;
        FillRectWith(dc, RECT{body.right - m_host.Scale(5), top, body.right - m_host.Scale(1), top + thumb},
                     kThumbColor);
    }
}

// Runs during painting, so it leaves a control alone when it is visible and already at its place.
// A null control is accepted, because the keyword box exists only once there are keywords.
void SnippetsWidget::PlaceControl(HWND control, const RECT& r, bool show) {
    if (!control) return;
    if (!show) {
        if (IsWindowVisible(control)) ShowWindow(control, SW_HIDE);
        return;
    }
    RECT now{};
    GetWindowRect(control, &now);
    // GetWindowRect gives screen coordinates, while `r` is relative to the area's window, so they
    // are converted before comparing.
    MapWindowPoints(nullptr, m_host.Window(), reinterpret_cast<POINT*>(&now), 2);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;
    if (EqualRect(&now, &r)) flags |= SWP_NOMOVE | SWP_NOSIZE;
    if (!(flags & SWP_NOMOVE) || !IsWindowVisible(control))
        SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
}

// Creates the controls when first needed, refills the keyword box if the keywords changed, and
// then places or hides both. It relies on m_list being current, so BuildSnippetList has to run
// before it.
void SnippetsWidget::LayoutSnippetControls(const RECT& body, bool show) {
    HWND parent = m_host.Window();
    if (!m_edit.Hwnd()) {
        if (!show || !parent) return;
        // The size is provisional and the window starts hidden; PlaceControl at the end gives it
        // its real place and shows it.
        if (m_edit.Create(parent, kSnippetSearchId, WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, RECT{0, 0, 10, 10})) {
            SendMessageW(m_edit.Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(m_host.AreaFont()), FALSE);
            SendMessageW(m_edit.Hwnd(), EM_LIMITTEXT, kSearchLimit, 0);
            fw::EditBox(parent, kSnippetSearchId).SetCueBanner(Tr(kSearchCue));
        }
    }
    const bool withBox = show && !m_list.keywords.empty();
    if (withBox && !m_keywordBox.Hwnd()) {
        HWND box =
            CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 0, 10, 10,
                            parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSnippetKeywordId)), nullptr, nullptr);
        if (box) SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(m_host.AreaFont()), FALSE);
        m_keywordBox.AttachWindow(box);
    }
    // Filled only when the keywords differ from those loaded, because filling it at each paint
    // would keep resetting the user's selection.
    if (withBox && m_keywordBox && m_list.keywords != m_loadedKeywords) {
        m_loadedKeywords = m_list.keywords;
        m_keywordBox.Clear();
        // Entry 0 stands for no filter; OnSnippetKeywordChange relies on it being first.
        m_keywordBox.Add(Tr(407));
        const std::wstring wanted = ToLower(m_keywordFilter);
        int selected = 0;
        for (const std::wstring& keyword : m_loadedKeywords) {
            const int index = m_keywordBox.Add(keyword);
            // As keywords begin at index 1, a `selected` of 0 also means that none has matched
            // yet, so the first match wins.
            if (selected == 0 && !wanted.empty() && ToLower(keyword) == wanted) selected = index;
        }
        m_keywordBox.Select(selected);
    }

    RECT row{body.left + m_host.Scale(kSearchInsetX), body.top + m_host.Scale(kSearchTop),
             body.right - m_host.Scale(kSearchInsetX), 0};
    row.bottom = row.top + m_host.Scale(kSearchHeight);
    // KeepsForeground reads this; the empty rectangle makes it find no search row.
    m_searchRow = show ? row : RECT{};
    RECT edit = row;
    if (withBox && m_keywordBox) {
        // Two fifths of the row, kept between 90 and 150: at 96 dpi a row of 300 gives 120, one of
        // 200 gives 90 instead of 80, and one of 500 gives 150 instead of 200.
        const int width = std::max(m_host.Scale(kKeywordBoxMin),
                                   std::min<int>(m_host.Scale(kKeywordBoxMax), (row.right - row.left) * 2 / 5));
        PlaceControl(m_keywordBox.Hwnd(),
                     RECT{row.right - width, row.top, row.right, row.top + m_host.Scale(kKeywordBoxDrop)}, true);
        edit.right = row.right - width - m_host.Scale(kEditGap);
    } else {
        PlaceControl(m_keywordBox.Hwnd(), row, false);
    }
    // In a narrow area the keyword box wins: a row of 120 less 90 for the box and 4 for the gap
    // leaves 26, so the search box is hidden.
    PlaceControl(m_edit.Hwnd(), edit, show && edit.right - edit.left > m_host.Scale(kEditMinWidth));
}

void SnippetsWidget::OnLayout(const RECT&) {
    // A rolled-up area shows no search row; the next paint places it again.
    if (m_host.BodyVisible()) return;
    PlaceControl(m_edit.Hwnd(), RECT{}, false);
    PlaceControl(m_keywordBox.Hwnd(), RECT{}, false);
    m_searchRow = RECT{};
}

// Returns a row index based on the rectangles of the last paint, or -1. The body test excludes the
// parts of rows scrolled beyond the body.
int SnippetsWidget::SnippetItemHitTest(POINT client) const {
    if (!m_host.BodyVisible()) return -1;
    const RECT body = m_host.BodyRect();
    if (!Contains(body, client)) return -1;
    for (size_t i = 0; i < m_rowRects.size(); ++i)
        if (Contains(m_rowRects[i], client)) return static_cast<int>(i);
    return -1;
}

// Takes a snippet index, not a row index; -1, as left by a menu opened outside a snippet, does
// nothing.
void SnippetsWidget::InsertSnippetItem(int snippet) {
    if (snippet < 0 || static_cast<size_t>(snippet) >= m_list.snippets.size()) return;
    const AreaCfg& area = m_host.Record();
    // Its variables dialog is modal.
    const int result = m_host.RunModal([&] {
        return InsertSnippet(m_host.Window(), m_pasteTarget, area.snippetMode,
                             m_list.snippets[static_cast<size_t>(snippet)], area.snippetClearSec, 0);
    });
    // Any other result ends here, so the tick appears only after a copy or an insertion.
    if (result != kInsertCopied && result != kInsertInserted) return;
    m_feedback = snippet;
    m_feedbackInserted = result == kInsertInserted;
    m_host.ArmTimer(kTimerSnippetHighlight, kFeedbackMs);
    m_host.Invalidate(nullptr, false);
}

// Parses the record afresh instead of changing m_list, which the next paint rebuilds anyway. The
// index fits both as long as the record's text is the one last painted.
void SnippetsWidget::SnippetItemCommand(int snippet, UINT command) {
    std::vector<Snippet> snippets = ParseSnippetText(m_host.Record().snippetText);
    if (snippet < 0 || static_cast<size_t>(snippet) >= snippets.size()) return;
    if (command == kCmdSnippetFavourite) {
        snippets[static_cast<size_t>(snippet)].favorite = !snippets[static_cast<size_t>(snippet)].favorite;
    } else if (command == kCmdSnippetDelete) {
        snippets.erase(snippets.begin() + snippet);
    } else {
        return;
    }
    m_host.EditRecord().snippetText = SnippetsToText(snippets);
    // Deleting moves later snippets down by one, so stored indices could now point at a neighbour.
    m_pressed = m_feedback = m_hover = -1;
    m_host.RecordChanged();
    m_host.Invalidate(nullptr, false);
}

void SnippetsWidget::ToggleSnippetGroup(const std::wstring& key) {
    AreaCfg& area = m_host.EditRecord();
    area.snippetCollapsed = ToggledCollapsedGroups(area.snippetCollapsed, key);
    // The rows below the header shift, so the row under the pointer is unknown until the mouse
    // moves again.
    m_hover = -1;
    m_host.RecordChanged();
    m_host.Invalidate(nullptr, false);
}

// Returns false, with nothing changed, for an area of another kind or one that already holds
// kMaxSnippets. The new snippet goes to the end, so the indices of the others stay valid.
bool SnippetsWidget::AddSnippetFromText(const std::wstring& title, const std::wstring& text) {
    AreaCfg& area = m_host.EditRecord();
    if (area.kind != L"snippets") return false;
    std::vector<Snippet> snippets = ParseSnippetText(area.snippetText);
    if (snippets.size() >= kMaxSnippets) return false;
    Snippet added;
    added.title = title;
    added.text = SnippetTextForArea(text);
    snippets.push_back(std::move(added));
    area.snippetText = SnippetsToText(snippets);
    m_host.RecordChanged();
    m_host.Invalidate(nullptr, false);
    return true;
}

void SnippetsWidget::OnSnippetSearchChange() {
    if (!m_edit.Hwnd()) return;
    std::wstring text = m_edit.Text();
    // An unchanged text must not throw the list back to the top.
    if (text == m_search) return;
    m_search = std::move(text);
    m_scroll = 0;
    m_hover = -1;
    m_host.Invalidate(nullptr, false);
}

void SnippetsWidget::OnSnippetKeywordChange() {
    const int selected = m_keywordBox.Selected();
    // Entry 0 is the one without a filter, and a negative index is treated the same way.
    if (selected < 1)
        m_keywordFilter.clear();
    else
        m_keywordFilter = m_keywordBox.ItemText(selected);
    m_scroll = 0;
    m_hover = -1;
    m_host.Invalidate(nullptr, false);
}

void SnippetsWidget::ClearSearch() {
    // Emptying the box runs its own change handler, which clears the search.
    m_edit.SetText(L"");
    m_keywordFilter.clear();
    // The keywords have not changed, so the next layout will not refill the box; its selection has
    // to be reset here.
    if (m_keywordBox) m_keywordBox.Select(0);
    m_host.Invalidate(nullptr, false);
}

// Returns true for each notification of the two controls, including those it does not act on.
bool SnippetsWidget::OnControl(int id, int code) {
    if (id == kSnippetSearchId) {
        if (code == EN_CHANGE) OnSnippetSearchChange();
        return true;
    }
    if (id == kSnippetKeywordId) {
        if (code == CBN_SELCHANGE) OnSnippetKeywordChange();
        return true;
    }
    return false;
}

bool SnippetsWidget::OnAreaMessage(UINT msg, WPARAM, LPARAM) {
    if (msg != kMsgSearchEscape) return false;
    ClearSearch();
    return true;
}

bool SnippetsWidget::OnTimer(UINT_PTR id) {
    if (id != kTimerSnippetHighlight) return false;
    // A Windows timer repeats until it is stopped, and the highlight needs to end only once.
    m_host.DisarmTimer(kTimerSnippetHighlight);
    m_feedback = -1;
    m_host.Invalidate(nullptr, false);
    return true;
}

void SnippetsWidget::Press(POINT client) {
    m_pressed = SnippetItemHitTest(client);
    // The target is taken at the press and kept for InsertSnippetItem, which runs only at the
    // release or from the menu.
    m_pasteTarget = GetPasteTarget();
}

// A click counts only when press and release hit the same row. The pressed row is forgotten in
// either case, so a release elsewhere cannot complete a click later.
void SnippetsWidget::Release(POINT client) {
    const int row = SnippetItemHitTest(client);
    const int pressed = std::exchange(m_pressed, -1);
    if (row < 0 || row != pressed || static_cast<size_t>(row) >= m_list.rows.size()) return;
    // A copy, because the actions below can lead to a repaint that rebuilds m_list while the row
    // is still in use.
    const SnippetListRow picked = m_list.rows[static_cast<size_t>(row)];
    if (picked.IsHeader())
        ToggleSnippetGroup(picked.groupKey);
    else
        InsertSnippetItem(picked.snippet);
}

bool SnippetsWidget::OnMouse(UINT msg, POINT client, UINT) {
    // An area without snippets shows the set-up button, whose clicks are the host's.
    if (m_list.snippets.empty()) return false;
    switch (msg) {
        case WM_LBUTTONDOWN:
        // In a window class with double clicks enabled, the second quick press arrives as this
        // message, so it has to count as a press too.
        case WM_LBUTTONDBLCLK:
            Press(client);
            return true;
        case WM_LBUTTONUP:
            Release(client);
            return true;
        case WM_MOUSEMOVE: {
            const int row = SnippetItemHitTest(client);
            // Repaints only when the pointer reaches another row, not at each mouse move.
            if (row != m_hover) {
                m_hover = row;
                m_host.Invalidate(nullptr, false);
            }
            m_host.TrackMouseLeave();
            return true;
        }
        default:
            return false;
    }
}

bool SnippetsWidget::OnWheel(int delta, POINT) {
    // One notch up (120) moves back by one row, 28 at 96 dpi; a finer delta of 60 moves by 14. The
    // limit is the one found by the last paint.
    m_scroll = std::clamp(m_scroll - delta * m_host.Scale(kRowHeight) / kWheelNotch, 0, std::max(0, m_maxScroll));
    m_hover = -1;
    m_host.Invalidate(nullptr, false);
    return true;
}

void SnippetsWidget::OnMouseLeave() {
    if (std::exchange(m_hover, -1) != -1) m_host.Invalidate(nullptr, false);
}

// True for clicks on the list, so the window that is to receive the snippet can stay in front. The
// search row is excepted because its edit box needs the focus for typing.
bool SnippetsWidget::KeepsForeground(UINT hitTest, POINT client) const {
    if (m_host.Record().snippetMode == L"copy" || hitTest != HTCLIENT) return false;
    return !Contains(m_searchRow, client);
}

bool SnippetsWidget::WantsHandCursor(POINT client) { return SnippetItemHitTest(client) >= 0; }

void SnippetsWidget::FillMenuFacts(WidgetMenuFacts& facts, POINT client) {
    // Remembers the snippet for OnMenuCommand, which gets no position. Headers and empty space
    // leave -1, and the snippet commands then do nothing.
    m_menuSnippet = -1;
    const int row = SnippetItemHitTest(client);
    if (row < 0 || static_cast<size_t>(row) >= m_list.rows.size() || m_list.rows[static_cast<size_t>(row)].IsHeader())
        return;
    m_menuSnippet = m_list.rows[static_cast<size_t>(row)].snippet;
    facts.snippetRow = true;
    facts.snippetFavourite = m_list.snippets[static_cast<size_t>(m_menuSnippet)].favorite;
}

bool SnippetsWidget::OnMenuCommand(UINT id) {
    switch (id) {
        case kCmdSnippetCopy:
            // Takes the same path as a click, so the area's snippetMode applies here as well.
            InsertSnippetItem(m_menuSnippet);
            return true;
        case kCmdSnippetFavourite:
        case kCmdSnippetDelete:
            SnippetItemCommand(m_menuSnippet, id);
            return true;
        case kCmdSnippetEdit:
            m_host.ShowSettings();
            return true;
        case kCmdSnippetAsNote: {
            const auto& saveAsNote = m_host.Program().callbacks.saveAsNote;
            if (!saveAsNote || m_menuSnippet < 0 || static_cast<size_t>(m_menuSnippet) >= m_list.snippets.size())
                return true;
            // A copy, so the strings stay valid whatever the callback does to the list. A snippet
            // without text passes its title as the note's text.
            const Snippet s = m_list.snippets[static_cast<size_t>(m_menuSnippet)];
            saveAsNote(s.title, s.text.empty() ? s.title : s.text);
            return true;
        }
        default:
            return false;
    }
}

void SnippetsWidget::AppendHints(std::vector<WidgetHint>& hints) const {
    if (!m_host.BodyVisible()) return;
    const RECT body = m_host.BodyRect();
    // Bounded by both vectors, since the rectangles come from the last paint.
    for (size_t i = 0; i < m_rowRects.size() && i < m_list.rows.size(); ++i) {
        const SnippetListRow& row = m_list.rows[i];
        RECT shown{};
        // The hint covers only the part of the row inside the body, and a strip lower than
        // kHintMinHeight gets none.
        if (row.IsHeader() || !IntersectRect(&shown, &m_rowRects[i], &body)) continue;
        if (shown.bottom - shown.top < m_host.Scale(kHintMinHeight)) continue;
        const Snippet& s = m_list.snippets[static_cast<size_t>(row.snippet)];
        hints.push_back(WidgetHint{shown, SnippetHoverText(s.text, s.keywords, s.isProtected)});
    }
}

// Applied settings may have replaced the snippets, so old row and snippet indices are dropped and
// the list starts at the top. The search and filter stay; the next BuildSnippetList checks them.
void SnippetsWidget::OnSettingsApplied(const AreaCfg&) {
    m_scroll = 0;
    m_pressed = m_feedback = m_hover = -1;
}

}  // namespace korv
