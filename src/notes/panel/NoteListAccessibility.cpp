/*
 * Describes the note list to UI Automation and holds the geometry and selection helpers that
 * CNoteListAcc shares. Answers are worked out afresh from the panel's visible rows, layout and
 * open row, so no copy has to be kept in step. CNotePanel::OnGetObject is the way in: it sends UI
 * Automation's root id to the provider, hands out a new CNoteListAcc for OBJID_CLIENT and leaves
 * the rest to the base window.
 */
#include "notes/panel/NoteListAccessibility.h"

#include "core/Texts.h"
#include "fw/AccProviders.h"
#include "notes/panel/NoteListAcc.h"
#include "notes/panel/NotePanel.h"
#include "notes/panel/NoteRowText.h"

#include <oleacc.h>

namespace korv {

RECT NoteRowsScreenCut(const CNotePanel& panel, const RECT& client) {
    RECT cut{};
    // Without an overlap IntersectRect sets cut to all zeros, so the result has no size and lies
    // at the client area's origin on the screen.
    IntersectRect(&cut, &client, &panel.Layout().rows);
    POINT corners[2] = {{cut.left, cut.top}, {cut.right, cut.bottom}};
    // Both corners go in one call because MapWindowPoints treats a pair as a rectangle and keeps
    // left and right in order for a mirrored window.
    MapWindowPoints(panel.Hwnd(), nullptr, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

bool NoteRowOutsideRows(const CNotePanel& panel, int row) {
    const RECT r = panel.RowRect(row);
    const RECT& rows = panel.Layout().rows;
    // Bottom edges are exclusive, so touching counts as outside: with a rows area from 100 to 400,
    // a row ending at 100 is out and one ending at 101 is in.
    return r.bottom <= rows.top || r.top >= rows.bottom;
}

bool NoteRowOffScreen(const CNotePanel& panel, int row) {
    return panel.ListSideEmpty() || NoteRowOutsideRows(panel, row);
}

void SelectNoteRow(CNotePanel& panel, int row) {
    const auto& rows = panel.List().Visible();
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return;
    // A copy: selecting rebuilds the rows.
    const std::wstring id = rows[static_cast<size_t>(row)].note.id;
    panel.SelectNote(id, false);
}

// Clients may still hold providers that have this object as their source, so they are cut off
// before it goes.
NoteListAccessibility::~NoteListAccessibility() { Detach(nullptr); }

LRESULT NoteListAccessibility::OnGetObject(WPARAM wp, LPARAM lp) {
    return acc::GetRootProvider(m_holder, this, m_panel.Hwnd(), wp, lp);
}

void NoteListAccessibility::RaiseNoteUiaEvent(int row) {
    if (HasFocus())
        acc::RaiseChildEvents(m_holder, this, row, {acc::kElementSelectedEvent, acc::kFocusChangedEvent});
    else
        acc::RaiseChildEvents(m_holder, this, row, {acc::kElementSelectedEvent});
}

void NoteListAccessibility::Detach(HWND window) { acc::DetachProvider(m_holder, window); }

HWND NoteListAccessibility::GetWindow() const { return m_panel.Hwnd(); }

std::wstring NoteListAccessibility::GetName() const { return Tr(1320); }

// The index must be that of a visible row; it isn't checked here, so GetChild tests it and
// GetChildren stays within the count.
acc::AccChild NoteListAccessibility::Row(int index) const {
    const NoteListRow& row = m_panel.List().Visible()[static_cast<size_t>(index)];
    acc::AccChild child;
    child.kind = acc::kAccListRow;
    child.name = NoteItemDescription(row);
    if (row.note.lock.empty()) child.description = row.preview;
    child.bounds = NoteRowsScreenCut(m_panel, m_panel.RowRect(index));
    child.offScreen = NoteRowOffScreen(m_panel, index);
    child.selected = index == m_panel.OpenRow();
    child.selectable = true;
    return child;
}

std::vector<acc::AccChild> NoteListAccessibility::GetChildren() const {
    std::vector<acc::AccChild> children;
    const int n = static_cast<int>(m_panel.List().Visible().size());
    children.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        children.push_back(Row(i));
    return children;
}

int NoteListAccessibility::GetChildCount() const {
    return m_panel.ListSideEmpty() ? 0 : static_cast<int>(m_panel.List().Visible().size());
}

bool NoteListAccessibility::GetChild(int index, acc::AccChild& child) const {
    // Tested against the visible rows and not GetChildCount, so a row can still be read while the
    // list side is empty; it is then marked off screen.
    if (index < 0 || static_cast<size_t>(index) >= m_panel.List().Visible().size()) return false;
    child = Row(index);
    return true;
}

int NoteListAccessibility::GetFocusedChild() const { return m_panel.OpenRow(); }

bool NoteListAccessibility::HasFocus() const { return m_panel.Hwnd() && ::GetFocus() == m_panel.Hwnd(); }

void NoteListAccessibility::SelectChild(int index) { SelectNoteRow(m_panel, index); }

void NoteListAccessibility::SetFocus() { ::SetFocus(m_panel.Hwnd()); }

void NoteListAccessibility::FocusChild(int index) {
    // The focus moves first, so that a selection event raised afterwards finds HasFocus true and
    // reports the focus change too.
    SetFocus();
    SelectChild(index);
}

bool NoteListAccessibility::GetBounds(RECT& bounds) const {
    // With a null window MapWindowPoints would take the client coordinates for screen ones.
    if (!m_panel.Hwnd()) return false;
    bounds = NoteRowsScreenCut(m_panel, m_panel.Layout().rows);
    return true;
}

bool NoteListAccessibility::GetOffScreen(bool& offScreen) const {
    const RECT& rows = m_panel.Layout().rows;
    offScreen = m_panel.ListSideEmpty() || rows.bottom <= rows.top;
    return true;
}

// The panel's side of it.

CNotePanel* CNotePanel::FromHwnd(HWND window) {
    // CNoteListAcc keeps a bare handle that can outlast its window. The cast below also gives null
    // when the handle belongs to another kind of window.
    if (!window || !IsWindow(window)) return nullptr;
    return dynamic_cast<CNotePanel*>(fw::Window::FromHwnd(window));
}

acc::SourceRef* CNotePanel::AccHolder() const { return m_acc->Holder(); }

LRESULT CNotePanel::OnGetObject(WPARAM wp, LPARAM lp) {
    // The object id is a 32-bit value; on 64-bit it may arrive zero-extended.
    const LONG id = static_cast<LONG>(static_cast<DWORD>(lp));
    if (id == acc::kUiaRootObjectId) {
        // A result of 0 means no provider was handed out, and the message goes on to the base
        // window.
        if (const LRESULT result = m_acc->OnGetObject(wp, lp); result != 0) return result;
    } else if (id == OBJID_CLIENT) {
        if (CNoteListAcc* list = CNoteListAcc::Create(Hwnd())) {
            const LRESULT result = LresultFromObject(IID_IAccessible, wp, static_cast<IAccessible*>(list));
            // LresultFromObject keeps the object alive for the client, so the reference from
            // Create is given back whether or not it succeeded.
            list->Release();
            return result;
        }
    }
    return fw::Window::OnMessage(WM_GETOBJECT, wp, lp);
}

}  // namespace korv
