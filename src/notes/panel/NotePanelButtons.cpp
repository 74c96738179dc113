// The panel's drawn buttons: the list after each layout pass, hit testing,
// their actions and their tooltips.
#include "notes/panel/NotePanel.h"

#include "fw/Dpi.h"
#include "notes/store/NoteSearch.h"

namespace korv {

// Relayout measures this text and DrawToolbar draws it, so both must get it here for the button to
// fit its caption. Without an open note it is the bare clock.
std::wstring CNotePanel::ReminderCaption() const {
    return m_noteOpen ? NoteReminderCaption(m_note.remind, m_note.repeat) : NoteReminderCaption(0, {});
}

// Paints nothing itself: it rebuilds m_buttons from m_layout and the current state, then replaces
// the tooltip tools to match. Indexes into m_buttons from before the call are no longer valid.
void CNotePanel::DrawToolbar() {
    NotePanelButtonState st;
    st.dpi = Hwnd() ? fw::DpiOf(Hwnd()) : 96;
    st.storeOpen = m_storeOpen;
    st.trashView = m_trashView;
    st.noteOpen = m_noteOpen;
    st.twoPane = IsTwoPane();
    st.formatBarShown = m_toolbar;
    st.locked = m_shownLocked;
    st.hasReminder = m_noteOpen && m_note.remind > 0;
    st.tagFilter = m_tagFilter;
    st.reminderCaption = ReminderCaption();
    // A closed store counts as a failed save, which keeps the recovery button out of the top bar.
    st.saveFailed = m_saveFailed || !m_storeOpen;
    if (m_noteOpen && !m_recoveryFiles.empty()) st.recoveryFile = m_recoveryFiles.front();
    m_buttons = BuildNotePanelButtons(m_layout, st);
    // The hover is an index into the old list. With five buttons left, 5 is dropped, while a
    // smaller index stays and may now mean another button.
    if (m_hoverButton >= static_cast<int>(m_buttons.size())) m_hoverButton = -1;
    if (!m_tip) return;
    // The tools follow the buttons, one per kind with the kind as its id.
    for (int kind : m_tipKinds) {
        TTTOOLINFOW gone{};
        gone.cbSize = sizeof(gone);
        gone.hwnd = Hwnd();
        // Window and id together identify a tool, so nothing more is needed to delete it.
        gone.uId = static_cast<UINT_PTR>(kind);
        SendMessageW(m_tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&gone));
    }
    m_tipKinds.clear();
    for (const NotePanelButton& b : m_buttons) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        // Fills the tool by hit testing the button's own corner. If an earlier button covers that
        // corner, another kind comes back and this one gets no tool.
        if (OnToolHitTest(POINT{b.rect.left, b.rect.top}, &tool) != b.kind) continue;
        // Lets the tooltip window watch the mouse messages itself. It must come after
        // OnToolHitTest, which resets the flags.
        tool.uFlags |= TTF_SUBCLASS;
        if (SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) m_tipKinds.push_back(b.kind);
    }
}

// The first match wins where buttons overlap. The index holds only until the next DrawToolbar.
int CNotePanel::ButtonAt(POINT p) const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (PtInRect(&m_buttons[i].rect, p)) return static_cast<int>(i);
    return -1;
}

int CNotePanel::OnToolHitTest(POINT p, TTTOOLINFOW* info) const {
    const int i = ButtonAt(p);
    if (i < 0) return -1;
    const NotePanelButton& b = m_buttons[static_cast<size_t>(i)];
    if (info) {
        info->uFlags = 0;
        info->hwnd = Hwnd();
        info->uId = static_cast<UINT_PTR>(b.kind);
        info->rect = b.rect;
        // No text is stored in the tool; the tooltip asks for it when needed, and OnToolTipText
        // finds it by the id set above.
        info->lpszText = LPSTR_TEXTCALLBACKW;
    }
    return b.kind;
}

bool CNotePanel::OnToolTipText(NMTTDISPINFOW* info) const {
    for (const NotePanelButton& b : m_buttons) {
        if (static_cast<UINT_PTR>(b.kind) != info->hdr.idFrom) continue;
        // Copied into the message's own buffer, so the text does not depend on m_buttons, which a
        // layout pass replaces. The buffer holds 80 characters with the terminator, so a longer
        // text is cut.
        wcsncpy_s(info->szText, b.tooltip.c_str(), _TRUNCATE);
        info->lpszText = info->szText;
        return true;
    }
    return false;
}

void CNotePanel::RunButton(int kind) {
    switch (kind) {
        case kButtonNewNote:
        case kButtonBigNewNote:
            NewNote();
            break;
        case kButtonBack:
            SaveCurrentNote();
            // Set before Relayout, which passes it to the layout and then stores the layout's
            // answer in it.
            m_listShown = true;
            Relayout();
            ScrollToSelection();
            NotifyStateChanged();
            break;
        case kButtonFormatBar:
            m_toolbar = !m_toolbar;
            Relayout();
            NotifyStateChanged();
            break;
        case kButtonTagChip:
            m_tagFilter.clear();
            m_scroll = 0;
            Relayout();
            ApplyFilter();
            NotifyStateChanged();
            break;
        case kButtonSort:
        case kButtonTagMenu: {
            // At the button's lower left corner.
            const int i = IndexOfButton(kind);
            // The menu needs the button's rectangle, so nothing opens when the current list has no
            // such button, as when the bar was too narrow for it.
            if (i < 0) break;
            POINT corner{m_buttons[static_cast<size_t>(i)].rect.left, m_buttons[static_cast<size_t>(i)].rect.bottom};
            // Button rectangles are in client coordinates, the menu position in screen
            // coordinates.
            ClientToScreen(Hwnd(), &corner);
            if (kind == kButtonSort)
                ShowFormatMenu(corner);
            else
                ShowViewMenu(corner);
            break;
        }
        case kButtonLeaveTrash:
            SetTrashView(false);
            break;
        case kButtonReminder:
            EditReminder();
            break;
        case kButtonUnlock:
            if (m_noteOpen) UnlockWithPassword(m_note.id);
            break;
        case kButtonRecovery:
            RunRecoveryButton();
            break;
        default:
            // Takes the format kinds, 10 to 16, and any other kind without a case above.
            ApplyFormatCommand(kind);
            break;
    }
}

// Returns -1 if the last layout pass left the button out, so check before indexing.
int CNotePanel::IndexOfButton(int kind) const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].kind == kind) return static_cast<int>(i);
    return -1;
}

}  // namespace korv
