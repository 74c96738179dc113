// What assistive technology sees of an area: one element whose children are
// its tabs, then its items (or the empty-tab hint) or the entries of its
// widget, built anew for every question a reader asks; and the hand-over of
// the providers to UI Automation.
#pragma once

#include "fw/AccSource.h"
#include "fw/Win32.h"

#include <vector>

class CAreaWnd;

namespace acc {
struct SourceRef;
}

class AreaAccessibility {
public:
    explicit AreaAccessibility(CAreaWnd& area) : m_area(area) {}
    AreaAccessibility(const AreaAccessibility&) = delete;
    AreaAccessibility& operator=(const AreaAccessibility&) = delete;

    std::vector<acc::AccChild> Children();
    int FocusedChild() const;
    void Invoke(int index);
    void Select(int index);
    // One child built alone, the same as the entry of the whole list.
    int ChildCount() const;
    bool Child(int index, acc::AccChild& child);
    // The tabs shown as children: none without a tab strip or while rolled up.
    int TabCount() const;
    // Bounds in screen coordinates: the part inside the clip rectangle, or the
    // whole rectangle with the off-screen flag when none of it is inside.
    void SetChildRect(acc::AccChild& child, const RECT& rect, const RECT& clip) const;

    // WM_GETOBJECT: the root provider for UI Automation's root object id.
    LRESULT OnGetObject(WPARAM wp, LPARAM lp);
    void RaiseFocus(int child);
    // The providers that clients still hold answer from here on that the element is gone.
    void Detach();
    // Null until UI Automation first asks for the area.
    acc::SourceRef* Holder() const { return m_holder; }

private:
    // A tab's child selects the tab (-1); any other child's index among those after the tabs.
    int SelectTabOrSkip(int index);
    bool ListsChildren() const;
    int TabChildCount(std::vector<RECT>& rects);
    acc::AccChild TabChild(int tab, const RECT& rect);
    acc::AccChild ItemChild(int item, const RECT& body);
    acc::AccChild EmptyHintChild(const RECT& body) const;
    bool ShowsEmptyHint() const;
    // The rows a widget area offers after its tabs.
    std::vector<acc::AccChild> WidgetChildren() const;

    CAreaWnd& m_area;
    acc::SourceRef* m_holder = nullptr;
};
