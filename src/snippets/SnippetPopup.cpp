/*
 * Runs the snippet picker dialog. Each change of the filter text ranks the snippets anew and
 * refills the list, while m_shown records which snippet stands in which row; OnOK translates the
 * selected row back through it. The dialog ends by a choice, by a cancel or by losing the
 * activation, and m_closing keeps these ways from triggering one another.
 */
#include "snippets/SnippetPopup.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "fw/Foreground.h"
#include "fw/WindowText.h"
#include "snippets/SnippetSearch.h"

#include <algorithm>
#include <utility>

namespace korv {

namespace {

constexpr int kTitleColumnPercent = 66;
constexpr int kGroupColumnPercent = 34;
constexpr wchar_t kFavoriteMark[] = L"\u2605 ";

}  // namespace

CSnippetPopup::CSnippetPopup(std::vector<Snippet> snippets, POINT position, HWND owner)
    : fw::Dialog(fw::DialogTemplate::FromResource(kSnippetPopupDialog)),
      m_snippets(std::move(snippets)),
      m_position(position),
      m_owner(owner) {}

CSnippetPopup::~CSnippetPopup() = default;

bool CSnippetPopup::OnInitDialog() {
    SetWindowTextW(Hwnd(), Tr(396));
    SetDlgItemTextW(Hwnd(), kSnippetPopupStatusId, Tr(m_snippets.empty() ? 398 : 397));

    m_list.Attach(Hwnd(), kSnippetPopupListId);
    m_list.SetExtendedStyle(LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
    RECT client{};
    GetClientRect(m_list.Hwnd(), &client);
    // Room for the vertical scroll bar is set aside from the start, so the columns still fit once
    // the list grows long. A client width of 417 with a bar of 17 leaves 400, split into 264 and
    // 136.
    const int width = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL);
    m_list.AddColumn(L"", width * kTitleColumnPercent / 100);
    m_list.AddColumn(L"", width * kGroupColumnPercent / 100);

    fw::EditBox filter(Hwnd(), kSnippetPopupFilterId);
    filter.SetLimit(kSnippetPopupFilterChars);
    // Fills the list for the first time, before anything is typed.
    OnFilterChange();

    DialogThemeOptions theme;
    theme.mutedIds = {kSnippetPopupStatusId};
    theme.footer = false;
    ApplyDialogTheme(this, theme);

    PlaceAtPosition();
    fw::BringToFrontTopmost(Hwnd());
    filter.Focus();
    return false;  // the focus is set
}

void CSnippetPopup::PlaceAtPosition() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromPoint(m_position, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    RECT frame{};
    GetWindowRect(Hwnd(), &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The inner min pulls the window back from the right edge, the outer max lets the left edge
    // win if the window is wider than the work area. With a work area from 0 to 1920 and a width
    // of 400, a pointer at 1800 gives 1520.
    const int x = std::max<int>(work.left, std::min<int>(m_position.x, work.right - width));
    const int y = std::max<int>(work.top, std::min<int>(m_position.y, work.bottom - height));
    SetWindowPos(Hwnd(), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE);
}

void CSnippetPopup::OnFilterChange() {
    const std::vector<size_t> ranked = RankSnippets(m_snippets, fw::WindowText(Item(kSnippetPopupFilterId)));
    m_shown.assign(ranked.begin(), ranked.end());
    // Drawing is off while the rows are replaced, which avoids flicker; it must be turned on again
    // and the list invalidated below, or the old picture would stay.
    SendMessageW(m_list.Hwnd(), WM_SETREDRAW, FALSE, 0);
    m_list.Clear();
    for (size_t row = 0; row < m_shown.size(); ++row) {
        const Snippet& s = m_snippets[m_shown[row]];
        const int item = m_list.InsertItem(static_cast<int>(row), (s.favorite ? kFavoriteMark : L"") + s.title);
        m_list.SetItemText(item, 1, s.group);
    }
    // The best match is selected at once, so that Enter takes it without an arrow key.
    if (!m_shown.empty()) m_list.Select(0);
    SendMessageW(m_list.Hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_list.Hwnd(), nullptr, TRUE);
}

void CSnippetPopup::MoveSelection(int step) {
    const int count = m_list.Count();
    if (count == 0) return;
    const int selected = m_list.Selected();
    // The selection stops at the ends and does not wrap: a page down of 8 from row 3 of 5 rows
    // lands on row 4.
    const int row = std::clamp(selected >= 0 ? selected + step : step, 0, count - 1);
    m_list.Select(row);
}

// The keys that move the selection are caught here, before the focused filter box gets them, so
// the user can go on typing while moving through the list.
bool CSnippetPopup::PreTranslateMessage(MSG& msg) {
    if (msg.message == WM_KEYDOWN) {
        switch (msg.wParam) {
            case VK_UP:
                MoveSelection(-1);
                return true;
            case VK_DOWN:
                MoveSelection(1);
                return true;
            case VK_PRIOR:
                MoveSelection(-kSnippetPopupPageRows);
                return true;
            case VK_NEXT:
                MoveSelection(kSnippetPopupPageRows);
                return true;
            default:
                break;
        }
    }
    return fw::Dialog::PreTranslateMessage(msg);
}

void CSnippetPopup::OnOK() {
    const int row = m_list.Selected();
    // With no row selected, as when nothing matches, Enter does nothing and the dialog stays open.
    if (row < 0 || static_cast<size_t>(row) >= m_shown.size()) return;
    m_chosen = static_cast<int32_t>(m_shown[static_cast<size_t>(row)]);
    // Must be set before End: closing takes the activation away, and OnActivate would otherwise
    // post a cancel after the choice.
    m_closing = true;
    End(IDOK);
}

void CSnippetPopup::OnCancel() {
    m_closing = true;
    End(IDCANCEL);
}

void CSnippetPopup::OnListDblClk() { OnOK(); }

void CSnippetPopup::OnActivate(WPARAM state) {
    if (LOWORD(state) != WA_INACTIVE || m_closing) return;
    m_closing = true;
    // Posted, not called, so the dialog ends only after the change of activation has been handled.
    PostMessageW(Hwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

bool CSnippetPopup::OnCommand(int id, int code, HWND) {
    if (id == kSnippetPopupFilterId && code == EN_CHANGE) {
        OnFilterChange();
        return true;
    }
    return false;
}

INT_PTR CSnippetPopup::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lp);
            if (header && header->idFrom == kSnippetPopupListId && header->code == NM_DBLCLK) {
                OnListDblClk();
                return TRUE;
            }
            break;
        }
        case WM_ACTIVATE: {
            // The base class sees the activation change first, and its result is what the system
            // gets; OnActivate only adds the closing.
            const INT_PTR handled = fw::Dialog::OnMessage(msg, wp, lp);
            OnActivate(wp);
            return handled;
        }
        default:
            break;
    }
    return fw::Dialog::OnMessage(msg, wp, lp);
}

}  // namespace korv
