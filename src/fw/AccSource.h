// What a window (an area, the note list) tells assistive technology about
// itself: one element with a flat list of children. The providers keep no copy; they ask again each time
// and know a child only by its index in the current list.
#pragma once

#include "fw/Win32.h"

#include <string>
#include <utility>
#include <vector>

namespace acc {

enum AccKind : int {
    kAccTab = 0,
    kAccEntry = 1,  // a file item or a virtual desktop
    kAccGroupItem = 2,
    kAccFeedEntry = 3,
    kAccFeedHeading = 4,
    kAccAgendaEvent = 5,
    kAccAgendaDay = 6,
    kAccText = 7,
    kAccListRow = 8,  // a row of a single-selection list
};

struct AccChild {
    int kind = kAccText;
    std::wstring name;
    std::wstring helpText;     // empty when none
    std::wstring description;  // the full description; empty when none
    RECT bounds{};             // screen coordinates
    bool selected = false;
    bool offScreen = false;  // its rectangle missed the visible rectangle it was clipped to
    bool invokable = false;
    bool selectable = false;  // offers selection and can take the keyboard focus
};

class Source {
public:
    virtual ~Source() = default;
    virtual HWND GetWindow() const = 0;
    virtual std::wstring GetName() const = 0;
    virtual std::wstring GetId() const = 0;
    virtual std::wstring GetHelpText() const = 0;
    // Built anew on every call, in display order.
    virtual std::vector<AccChild> GetChildren() const = 0;
    // -1 when no child has the focus.
    virtual int GetFocusedChild() const = 0;
    virtual bool HasFocus() const = 0;
    virtual void InvokeChild(int index) = 0;
    virtual void SelectChild(int index) = 0;
    virtual void SetFocus() = 0;
    // A reader walks the list one child at a time; a source that can build one
    // child without the others answers these faster, with the same results.
    virtual int GetChildCount() const { return static_cast<int>(GetChildren().size()); }
    // False when the index is outside the list.
    virtual bool GetChild(int index, AccChild& child) const {
        std::vector<AccChild> children = GetChildren();
        if (index < 0 || static_cast<size_t>(index) >= children.size()) return false;
        child = std::move(children[static_cast<size_t>(index)]);
        return true;
    }

    // A list of rows of which at most one is selected: the element is a List
    // with the Selection pattern, its rows offer no Invoke, and a point on no
    // row answers the list itself. Such a source may hide its rows from a
    // walk (a child count of 0) while GetChild still answers for them.
    virtual bool IsSingleSelectionList() const { return false; }
    // The element's rectangle in screen coordinates, the window's by default;
    // false when there is none.
    virtual bool GetBounds(RECT& bounds) const { return GetWindowRect(GetWindow(), &bounds) != FALSE; }
    // False when the host window's answer stands.
    virtual bool GetOffScreen(bool& offScreen) const {
        offScreen = false;
        return false;
    }
    // By default the element has the keyboard focus only while no child holds it.
    virtual bool ElementHasFocus() const { return HasFocus() && GetFocusedChild() < 0; }
    // The keyboard focus to a child; by default the same as selecting it.
    virtual void FocusChild(int index) { SelectChild(index); }
};

}  // namespace acc
