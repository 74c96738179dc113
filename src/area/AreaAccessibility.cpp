/*
 * Turns an area into a flat, numbered list of children for screen readers and carries their
 * requests back to it. Numbers start with the visible tabs and go on with the items, the hint or
 * the widget's rows, so requests first take off the tab count. Children builds the whole list,
 * while ChildCount and Child answer for single places and must keep the same order and conditions.
 * The CAreaWnd methods at the end forward to this object, and m_holder links the provider calls
 * for asking, focus and detaching.
 */
#include "area/AreaAccessibility.h"

#include "area/AreaWidgetHost.h"
#include "area/AreaWnd.h"
#include "core/Texts.h"
#include "fw/AccProviders.h"
#include "fw/FormatText.h"

#include <algorithm>

int AreaAccessibility::TabCount() const {
    if (m_area.TabStripHeight() == 0 || m_area.RolledUpNow()) return 0;
    return static_cast<int>(m_area.m_cfg.tabs.size());
}

// With three tabs, focused item 4 is child 7. Without a focused item, and in widget areas, the
// answer is -1.
int AreaAccessibility::FocusedChild() const {
    if (m_area.m_cfg.kind != L"items") return -1;
    const int i = m_area.FocusedItemIndex();
    return i >= 0 ? i + TabCount() : -1;
}

// With three tabs, index 1 selects the second tab and returns -1, while index 5 selects nothing
// and returns 2. A negative index also returns -1, so callers stop on any negative result.
int AreaAccessibility::SelectTabOrSkip(int index) {
    if (index < 0) return -1;
    const int tabs = TabCount();
    if (index < tabs) {
        m_area.SelectTab(index);
        return -1;
    }
    return index - tabs;
}

void AreaAccessibility::Invoke(int index) {
    const int j = SelectTabOrSkip(index);
    if (j < 0) return;
    if (m_area.m_cfg.kind == L"items") {
        // The hint for an empty tab arrives here as j = 0 while there are no items, so this bound
        // makes invoking it do nothing.
        if (j < static_cast<int>(m_area.m_view.Items().size())) m_area.OpenItem(j);
    } else {
        m_area.m_widgets->Widget().InvokeAccChild(j);
    }
}

void AreaAccessibility::Select(int index) {
    const int j = SelectTabOrSkip(index);
    if (j < 0) return;
    // Rows of a widget and places past the last item are ignored; a tab has already been selected
    // above.
    if (m_area.m_cfg.kind != L"items" || j >= static_cast<int>(m_area.m_view.Items().size())) return;
    m_area.m_view.SetFocusIndex(j);
    m_area.m_view.SetSelection({j});
    m_area.EnsureItemVisible(j);
    m_area.Repaint(true);
}

// A rectangle from 90 to 130 down in a clip that ends at 100 is reported as 90 to 100.
// IntersectRect empties its result when nothing is shared, so the whole rectangle is put back in
// that case. Rectangles that only touch the clip's edge count as off screen.
void AreaAccessibility::SetChildRect(acc::AccChild& child, const RECT& rect, const RECT& clip) const {
    RECT r{};
    child.offScreen = !IntersectRect(&r, &rect, &clip);
    if (child.offScreen) r = rect;
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ClientToScreen(m_area.Hwnd(), &corners[0]);
    ClientToScreen(m_area.Hwnd(), &corners[1]);
    child.bounds = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Children, ChildCount and Child all ask this first, so they agree on an empty list while there is
// no window or the area is rolled up.
bool AreaAccessibility::ListsChildren() const {
    return m_area.Hwnd() && IsWindow(m_area.Hwnd()) && !m_area.RolledUpNow();
}

int AreaAccessibility::TabChildCount(std::vector<RECT>& rects) {
    if (TabCount() < 1) return 0;
    rects = m_area.TabRects();
    // The result bounds indexes into both the rectangles and the configured tabs, so the smaller
    // count is taken.
    return static_cast<int>(std::min(rects.size(), m_area.m_cfg.tabs.size()));
}

acc::AccChild AreaAccessibility::TabChild(int tab, const RECT& rect) {
    RECT client{};
    GetClientRect(m_area.Hwnd(), &client);
    acc::AccChild child;
    child.kind = acc::kAccTab;
    child.name = m_area.m_cfg.tabs[static_cast<size_t>(tab)].title;
    child.selected = tab == m_area.m_cfg.activeTab;
    child.selectable = true;
    // Tabs are clipped to the whole client area, items only to the body.
    SetChildRect(child, rect, client);
    return child;
}

bool AreaAccessibility::ShowsEmptyHint() const {
    // An empty tab that has a portal gets no hint, so its tabs are then the only children.
    return m_area.m_view.Items().empty() && m_area.m_cfg.ActiveTabOrEmpty().portal.empty();
}

acc::AccChild AreaAccessibility::EmptyHintChild(const RECT& body) const {
    acc::AccChild hint;
    hint.kind = acc::kAccText;
    hint.name = korv::Tr(196);
    SetChildRect(hint, body, body);
    return hint;
}

acc::AccChild AreaAccessibility::ItemChild(int index, const RECT& body) {
    korv::AreaItem& item = m_area.m_view.At(index);
    // Must come before the label is read: the name may not have been filled in yet. This is also
    // why the item is not const.
    korv::AreaItemView::EnsureName(item);
    acc::AccChild child;
    child.selected = m_area.m_view.Selection().count(index) != 0;
    child.selectable = true;
    // A group tells its member count in the name and its members in the help text, such as "A; B".
    // Of the three cases, only an existing entry is given its path and marked invokable here.
    if (item.group) {
        child.kind = acc::kAccGroupItem;
        child.name = fw::FormatText(korv::Tr(589), {item.label, static_cast<int>(item.members.size())});
        for (const korv::GroupMember& m : item.members) {
            if (!child.helpText.empty()) child.helpText += L"; ";
            child.helpText += m.label;
        }
    } else if (item.exists) {
        child.kind = acc::kAccEntry;
        child.name = item.label;
        child.helpText = item.path;
        child.invokable = true;
    } else {
        child.kind = acc::kAccEntry;
        child.name = fw::FormatText(korv::Tr(590), {item.label});
    }
    SetChildRect(child, m_area.ItemRect(index), body);
    return child;
}

std::vector<acc::AccChild> AreaAccessibility::Children() {
    std::vector<acc::AccChild> children;
    if (!ListsChildren()) return children;
    std::vector<RECT> rects;
    const int tabs = TabChildCount(rects);
    for (int i = 0; i < tabs; ++i)
        children.push_back(TabChild(i, rects[static_cast<size_t>(i)]));
    if (m_area.m_cfg.kind == L"items") {
        const RECT body = m_area.BodyRect();
        const int count = static_cast<int>(m_area.m_view.Items().size());
        // The hint needs an empty item list, so it and the loop below never both add children.
        if (ShowsEmptyHint()) children.push_back(EmptyHintChild(body));
        children.reserve(children.size() + static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            children.push_back(ItemChild(i, body));
    } else {
        m_area.m_widgets->Widget().AppendAccChildren(children);
    }
    return children;
}

std::vector<acc::AccChild> AreaAccessibility::WidgetChildren() const {
    std::vector<acc::AccChild> children;
    m_area.m_widgets->Widget().AppendAccChildren(children);
    return children;
}

int AreaAccessibility::ChildCount() const {
    if (!ListsChildren()) return 0;
    // The widget's rows have to be built just to be counted.
    if (m_area.m_cfg.kind != L"items") return TabCount() + static_cast<int>(WidgetChildren().size());
    // The tab strip has a rectangle for every tab whenever it shows.
    return TabCount() + (ShowsEmptyHint() ? 1 : static_cast<int>(m_area.m_view.Items().size()));
}

// False means there is no such child, and the output is then left as it was. With two tabs, index
// 2 is the first item, the hint or the widget's first row.
bool AreaAccessibility::Child(int index, acc::AccChild& child) {
    if (index < 0 || !ListsChildren()) return false;
    // Built alone, the same as the entry of the whole list: a reader's walk stays linear.
    const int tabs = TabCount();
    if (index < tabs) {
        std::vector<RECT> rects;
        if (index >= TabChildCount(rects)) return false;
        child = TabChild(index, rects[static_cast<size_t>(index)]);
        return true;
    }
    const int j = index - tabs;
    if (m_area.m_cfg.kind != L"items") {
        std::vector<acc::AccChild> widget = WidgetChildren();
        if (j >= static_cast<int>(widget.size())) return false;
        child = std::move(widget[static_cast<size_t>(j)]);
        return true;
    }
    if (ShowsEmptyHint()) {
        // The hint is a single child, so only the place right after the tabs answers.
        if (j != 0) return false;
        child = EmptyHintChild(m_area.BodyRect());
        return true;
    }
    if (j >= static_cast<int>(m_area.m_view.Items().size())) return false;
    child = ItemChild(j, m_area.BodyRect());
    return true;
}

LRESULT AreaAccessibility::OnGetObject(WPARAM wp, LPARAM lp) {
    return acc::GetRootProvider(m_holder, &m_area, m_area.Hwnd(), wp, lp);
}

void AreaAccessibility::RaiseFocus(int child) { acc::RaiseFocusChanged(m_holder, child); }

void AreaAccessibility::Detach() { acc::DetachProvider(m_holder, m_area.Hwnd()); }

// The area as an accessibility source: its own texts, the rest from its accessibility object.

std::wstring CAreaWnd::GetName() const { return m_cfg.title; }

std::wstring CAreaWnd::GetId() const { return m_cfg.id; }

std::wstring CAreaWnd::GetHelpText() const { return korv::Tr(588); }

// The layout and the item names fill caches on first use; the area itself does not change.
std::vector<acc::AccChild> CAreaWnd::GetChildren() const { return m_acc->Children(); }

int CAreaWnd::GetFocusedChild() const { return m_acc->FocusedChild(); }

void CAreaWnd::InvokeChild(int index) { m_acc->Invoke(index); }

void CAreaWnd::SelectChild(int index) { m_acc->Select(index); }

void CAreaWnd::SetFocus() { FocusArea(); }

int CAreaWnd::GetChildCount() const {
    // GetChild makes the same choice by kind. The two must stay alike, or the count and the
    // children would come from different lists.
    return m_cfg.kind == L"items" ? m_acc->ChildCount() : acc::Source::GetChildCount();
}

bool CAreaWnd::GetChild(int index, acc::AccChild& child) const {
    return m_cfg.kind == L"items" ? m_acc->Child(index, child) : acc::Source::GetChild(index, child);
}

int CAreaWnd::AccTabCount() const { return m_acc->TabCount(); }

void CAreaWnd::SetAccChildRect(acc::AccChild& child, const RECT& rect, const RECT& clip) const {
    m_acc->SetChildRect(child, rect, clip);
}

acc::SourceRef* CAreaWnd::AccHolder() const { return m_acc->Holder(); }

LRESULT CAreaWnd::OnGetObject(WPARAM wp, LPARAM lp) {
    // Zero means that no provider was returned for this request.
    const LRESULT result = m_acc->OnGetObject(wp, lp);
    // Other object ids get the system's standard handling.
    return result != 0 ? result : fw::Window::OnMessage(WM_GETOBJECT, wp, lp);
}

void CAreaWnd::RaiseAccFocus(int child) { m_acc->RaiseFocus(child); }
