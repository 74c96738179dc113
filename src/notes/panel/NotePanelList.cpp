// The panel's list: rows from the store, the filter, scrolling, the mouse and
// the keys while the panel itself has the focus.
#include "notes/panel/NotePanel.h"

#include "fw/WindowText.h"
#include "notes/panel/NoteTime.h"

namespace korv {

// Built from the layout on each call, so that drawing, hit tests and scrolling agree after a
// relayout.
RowSpan CNotePanel::Span() const { return RowSpan{m_layout.rows.top, m_layout.rows.bottom, Scale(46)}; }

NoteListView CNotePanel::View() const {
    NoteListView v;
    v.trash = m_trashView;
    v.terms = m_terms;
    v.tagFilter = m_tagFilter;
    v.showArchive = m_showArchive;
    v.desktop = m_desktop;
    return v;
}

// Reads both lists from the store again, then filters. Pointers and references into the rows must
// not be kept across this call, ids have to be copied.
void CNotePanel::RebuildRows() {
    if (!m_storeOpen) {
        m_list.Clear();
        return;
    }
    m_list.Rebuild(m_store.List(false), m_store.List(true), m_sort, FormatNoteTime);
    ApplyFilter();
}

// The filter may leave fewer rows than before, so the scroll offset is clamped to the new count
// before the repaint.
void CNotePanel::ApplyFilter() {
    m_list.ApplyFilter(View());
    m_scroll = ClampListScroll(m_scroll, Span(), m_list.Visible().size());
    if (Hwnd()) InvalidateRect(Hwnd(), &m_layout.listSide, FALSE);
}

// Gives an index into m_list.Visible(), or -1 when the list is hidden or the point lies beside the
// rows. The right edge no longer counts as inside.
int CNotePanel::RowAt(POINT p) const {
    const RECT& r = m_layout.rows;
    if (IsRectEmpty(&m_layout.listSide) || p.x < r.left || p.x >= r.right) return -1;
    return ListRowAtY(p.y, m_scroll, Span(), m_list.Visible().size());
}

// In panel coordinates, with the scroll offset taken off. With rows starting at 62, a row height
// of 46 and an offset of 10, row 2 runs from 62 + 92 - 10 = 144 to 190.
RECT CNotePanel::RowRect(int i) const {
    const RECT& r = m_layout.rows;
    const int h = Span().rowHeight;
    return RECT{r.left, r.top + h * i - m_scroll, r.right, r.top + h * (i + 1) - m_scroll};
}

int CNotePanel::OpenRow() const { return m_noteOpen ? FindRow(m_note.id) : -1; }

// With two panes the editor is beside the list already, so only the single pane has to switch.
void CNotePanel::LeaveListForEditor() {
    if (IsTwoPane()) return;
    m_listShown = false;
    Relayout();
    NotifyStateChanged();
}

// Does nothing when the open note is filtered out, which leaves the offset as it was.
void CNotePanel::ScrollToSelection() {
    if (!m_noteOpen || IsRectEmpty(&m_layout.listSide)) return;
    const int i = FindRow(m_note.id);
    if (i < 0) return;
    m_scroll = ScrollToShowRow(i, m_scroll, Span(), m_list.Visible().size());
    if (Hwnd()) InvalidateRect(Hwnd(), &m_layout.listSide, FALSE);
}

// The id may be a reference to m_selectedTrash or into the rows, as the callers here pass it. It
// is therefore used up before the selection is cleared and the rows are rebuilt. A failed restore
// keeps the selection.
void CNotePanel::RestoreTrashedNote(const std::wstring& id) {
    if (m_store.Restore(id) != NoteStore::kSaved) return;
    m_selectedTrash.clear();
    RebuildRows();
    InvalidateTopBar();
}

// The old offset belongs to the old set of rows, so the list starts at the top. The open note is
// brought into view only while there are terms to search for.
void CNotePanel::OnSearchChange() {
    m_search = fw::WindowText(m_searchField);
    m_terms = SplitSearchTerms(m_search);
    m_scroll = 0;
    ApplyFilter();
    if (!m_terms.empty()) ScrollToSelection();
}

// Only records what was pressed, the action waits for the release. The capture brings that release
// here even when the mouse has left the panel.
void CNotePanel::OnLButtonDown(POINT p) {
    SetFocus(Hwnd());
    m_pressedButton = ButtonAt(p);
    m_pressedRow = RowAt(p);
    SetCapture(Hwnd());
}

void CNotePanel::OnLButtonUp(POINT p) {
    if (GetCapture() == Hwnd()) ReleaseCapture();
    const int b = ButtonAt(p);
    const int r = RowAt(p);
    const int pressedButton = m_pressedButton;
    const int pressed = m_pressedRow;
    // Reset before anything runs, so no action starts with a press still recorded.
    m_pressedButton = -1;
    m_pressedRow = -1;
    if (b >= 0 && b == pressedButton) {
        RunButton(m_buttons[static_cast<size_t>(b)].kind);
        return;
    }
    if (r < 0 || r != pressed) return;
    // Copied, because opening a note can save the current one and rebuild the rows.
    const std::wstring id = m_list.Visible()[static_cast<size_t>(r)].note.id;
    if (m_trashView) {
        m_selectedTrash = id;
        InvalidateRect(Hwnd(), &m_layout.listSide, FALSE);
        return;
    }
    // In a single pane the list is marked hidden first, the note is opened next, and the relayout
    // then finds both changes and gives the area to the editor.
    const bool single = !IsTwoPane();
    if (single) m_listShown = false;
    SelectNote(id, single);
    if (single) {
        Relayout();
        NotifyStateChanged();
        FocusEditor();
    }
}

void CNotePanel::OnLButtonDblClk(POINT p) {
    const int r = RowAt(p);
    if (r < 0) {
        // The double click message replaces the second button-down. Passing it on lets fast clicks
        // on a button count one by one.
        OnLButtonDown(p);
        return;
    }
    if (m_trashView)
        RestoreTrashedNote(m_list.Visible()[static_cast<size_t>(r)].note.id);
    else
        FocusEditor();
}

void CNotePanel::OnMouseMove(POINT p) {
    if (!m_tracking) {
        TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, Hwnd(), 0};
        // Windows reports the leaving of the mouse once per request, so the flag tells whether a
        // request is pending.
        m_tracking = TrackMouseEvent(&t) != FALSE;
    }
    const int button = ButtonAt(p);
    const int row = RowAt(p);
    if (row != m_hoverRow || button != m_hoverButton) {
        m_hoverRow = row;
        m_hoverButton = button;
        InvalidateRect(Hwnd(), nullptr, FALSE);
    }
}

LRESULT CNotePanel::OnMouseWheel(int delta, POINT screen) {
    POINT p = screen;
    // Wheel messages carry screen coordinates, the layout is in client coordinates.
    ScreenToClient(Hwnd(), &p);
    if (IsRectEmpty(&m_layout.listSide) || !PtInRect(&m_layout.listSide, p)) return 0;
    m_scroll = WheelListScroll(m_scroll, delta, Span(), m_list.Visible().size());
    InvalidateRect(Hwnd(), &m_layout.listSide, FALSE);
    return 1;
}

bool CNotePanel::OnKeyDown(UINT key) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const auto& rows = m_list.Visible();
    const int n = static_cast<int>(rows.size());
    if (m_trashView) {
        const int i = FindRow(m_selectedTrash);
        const auto pick = [&](int k) {
            // Out of range picks are dropped: in an empty trash, Down asks for min(-1, 0) = -1 and
            // Up for 0, and neither is below n = 0.
            if (k >= 0 && k < n) m_selectedTrash = rows[static_cast<size_t>(k)].note.id;
            InvalidateRect(Hwnd(), &m_layout.listSide, FALSE);
        };
        switch (key) {
            case VK_RETURN:
                if (i < 0) return false;
                RestoreTrashedNote(m_selectedTrash);
                return true;
            case VK_ESCAPE:
                SetTrashView(false);
                return true;
            case VK_DELETE:
                if (i < 0) return false;
                DeleteForever(m_selectedTrash);
                return true;
            case VK_UP:
                pick(std::max(0, i - 1));
                return true;
            case VK_DOWN:
                pick(std::min(n - 1, i + 1));
                return true;
            default:
                return false;
        }
    }
    // -1 also when the open note is filtered out. Down then opens row 0 through a + 1, and Up does
    // the same by its own branch.
    const int a = m_noteOpen ? FindRow(m_note.id) : -1;
    // The id is copied: the save before the opening rebuilds the rows.
    const auto open = [&](int k) {
        if (k < 0 || k >= n) return;
        const std::wstring id = rows[static_cast<size_t>(k)].note.id;
        SelectNote(id, false);
    };
    switch (key) {
        case VK_TAB:
            // GetKeyState is negative while a key is held, so the argument is true without Shift.
            FocusNextField(GetKeyState(VK_SHIFT) >= 0);
            return true;
        case VK_RETURN:
            if (!m_noteOpen) return false;
            LeaveListForEditor();
            FocusEditor();
            return true;
        case VK_DELETE:
            if (!m_noteOpen) return false;
            TrashNote(m_note.id);
            return true;
        case VK_HOME:
            open(0);
            return true;
        case VK_END:
            open(n - 1);
            return true;
        case VK_UP:
            if (a < 0)
                open(0);
            else if (a > 0)
                open(a - 1);
            return true;
        case VK_DOWN:
            open(a + 1);
            return true;
        case 'N':
            if (!ctrl) return false;
            NewNote();
            return true;
        case 'F':
            if (!ctrl || !m_searchField || !IsWindowVisible(m_searchField)) return false;
            SetFocus(m_searchField);
            SendMessageW(m_searchField, EM_SETSEL, 0, -1);
            SendMessageW(m_searchField, EM_SCROLLCARET, 0, 0);
            return true;
        case VK_F2:
            if (!m_noteOpen) return false;
            // In a single pane the title has no place while the list is shown, so the list has to
            // give way before the title can take the focus.
            if (!IsTwoPane() && m_listShown) {
                m_listShown = false;
                Relayout();
                NotifyStateChanged();
            }
            SetFocus(m_title);
            SendMessageW(m_title, EM_SETSEL, 0, -1);
            SendMessageW(m_title, EM_SCROLLCARET, 0, 0);
            return true;
        default:
            return false;
    }
}

}  // namespace korv
