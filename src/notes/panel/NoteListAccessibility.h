// What UI Automation sees of a note panel's list: the list and its visible
// rows, read from the panel on every question, over the program's generic
// providers; the hand-over of those providers and the selection events. The
// providers keep nothing of the panel and outlive it: once it has gone they
// answer that the element is not available. UI thread only.
#pragma once

#include "fw/AccSource.h"
#include "fw/Win32.h"

#include <string>
#include <vector>

namespace acc {
struct SourceRef;
}

namespace korv {

class CNotePanel;

// A client rectangle cut to the panel's rows area, in screen coordinates.
RECT NoteRowsScreenCut(const CNotePanel& panel, const RECT& client);
// The row lies wholly above or below the rows area.
bool NoteRowOutsideRows(const CNotePanel& panel, int row);
// The list side is hidden, or the row lies outside the rows area.
bool NoteRowOffScreen(const CNotePanel& panel, int row);
// Opens the note of a visible row; nothing for a row that is not there.
void SelectNoteRow(CNotePanel& panel, int row);

class NoteListAccessibility final : public acc::Source {
public:
    explicit NoteListAccessibility(CNotePanel& panel) : m_panel(panel) {}
    ~NoteListAccessibility() override;
    NoteListAccessibility(const NoteListAccessibility&) = delete;
    NoteListAccessibility& operator=(const NoteListAccessibility&) = delete;

    // WM_GETOBJECT for UI Automation's root object id; 0 for any other id.
    LRESULT OnGetObject(WPARAM wp, LPARAM lp);
    // The row's note was selected: ElementSelected on the row, and the focus
    // change while the panel has the focus, when someone listens.
    void RaiseNoteUiaEvent(int row);
    // The providers that clients still hold answer from here on that the list is gone.
    void Detach(HWND window);
    // Null until UI Automation first asks for the list or an event is raised.
    acc::SourceRef* Holder() const { return m_holder; }

    // acc::Source
    HWND GetWindow() const override;
    std::wstring GetName() const override;
    // None: the host window's stands.
    std::wstring GetId() const override { return {}; }
    std::wstring GetHelpText() const override { return {}; }
    // Every visible row, also while the list side is hidden.
    std::vector<acc::AccChild> GetChildren() const override;
    int GetFocusedChild() const override;
    bool HasFocus() const override;
    void InvokeChild(int) override {}
    void SelectChild(int index) override;
    void SetFocus() override;
    // No rows to walk while the list side is hidden.
    int GetChildCount() const override;
    bool GetChild(int index, acc::AccChild& child) const override;
    bool IsSingleSelectionList() const override { return true; }
    bool GetBounds(RECT& bounds) const override;
    bool GetOffScreen(bool& offScreen) const override;
    bool ElementHasFocus() const override { return HasFocus(); }
    void FocusChild(int index) override;

private:
    acc::AccChild Row(int index) const;

    CNotePanel& m_panel;
    acc::SourceRef* m_holder = nullptr;
};

}  // namespace korv
