// The area as an accessibility source: its tabs, then its items or the
// entries of its widget, built anew for every question a reader asks; and the
// hand-over of its providers to UI Automation.
#include "fw/AccProviders.h"
#include "area/AreaKinds.h"
#include "area/AreaWnd.h"
#include "core/Texts.h"
#include "fw/FormatText.h"

#include <algorithm>

std::wstring CAreaWnd::GetName() const { return m_cfg.title; }

std::wstring CAreaWnd::GetId() const { return m_cfg.id; }

std::wstring CAreaWnd::GetHelpText() const { return korv::Tr(588); }

std::vector<acc::AccChild> CAreaWnd::GetChildren() const {
    // The layout and the item names fill caches on first use; the area itself does not change.
    return const_cast<CAreaWnd*>(this)->BuildAccChildren();
}

int CAreaWnd::GetFocusedChild() const {
    if (m_cfg.kind != L"items") return -1;
    const int i = FocusedItemIndex();
    return i >= 0 ? i + AccTabCount() : -1;
}

void CAreaWnd::InvokeChild(int index) {
    if (index < 0) return;
    const int tabs = AccTabCount();
    if (index < tabs) {
        SelectTab(index);
        return;
    }
    const int j = index - tabs;
    if (m_cfg.kind == L"items") {
        if (j < static_cast<int>(m_items.size())) OpenItem(j);
    } else if (m_cfg.kind == L"rss") {
        if (IsRssGroupRow(j))
            ToggleRssGroup(j);
        else
            OpenRssItem(j);
    } else if (korv::IsAgendaArea(m_cfg)) {
        OnAgendaItemClick(j);
    } else if (korv::IsDesktopsArea(m_cfg)) {
        OnDesktopRowClick(j);
    }
}

void CAreaWnd::SelectChild(int index) {
    if (index < 0) return;
    const int tabs = AccTabCount();
    if (index < tabs) {
        SelectTab(index);
        return;
    }
    const int j = index - tabs;
    if (m_cfg.kind != L"items" || j >= static_cast<int>(m_items.size())) return;
    m_focusIndex = j;
    m_selection = {j};
    EnsureItemVisible(j);
    Repaint(true);
}

void CAreaWnd::SetFocus() { FocusArea(); }

void CAreaWnd::SetAccChildRect(acc::AccChild& child, const RECT& rect, const RECT& clip) const {
    RECT r{};
    child.offScreen = !IntersectRect(&r, &rect, &clip);
    if (child.offScreen) r = rect;
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ClientToScreen(Hwnd(), &corners[0]);
    ClientToScreen(Hwnd(), &corners[1]);
    child.bounds = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

bool CAreaWnd::ListsAccChildren() const { return Hwnd() && IsWindow(Hwnd()) && !RolledUpNow(); }

int CAreaWnd::AccTabChildCount(std::vector<RECT>& rects) {
    if (AccTabCount() < 1) return 0;
    rects = TabRects();
    return static_cast<int>(std::min(rects.size(), m_cfg.tabs.size()));
}

int CAreaWnd::AccTabChildCountUnmeasured() const {
    // The tab strip has a rectangle for every tab whenever it shows.
    return AccTabCount();
}

acc::AccChild CAreaWnd::TabAccChild(int tab, const RECT& rect) {
    RECT client{};
    GetClientRect(Hwnd(), &client);
    acc::AccChild child;
    child.kind = acc::kAccTab;
    child.name = m_cfg.tabs[static_cast<size_t>(tab)].title;
    child.selected = tab == m_cfg.activeTab;
    child.selectable = true;
    SetAccChildRect(child, rect, client);
    return child;
}

bool CAreaWnd::ShowsEmptyHint() const { return m_items.empty() && m_cfg.ActiveTabOrEmpty().portal.empty(); }

acc::AccChild CAreaWnd::EmptyHintAccChild(const RECT& body) const {
    acc::AccChild hint;
    hint.kind = acc::kAccText;
    hint.name = korv::Tr(196);
    SetAccChildRect(hint, body, body);
    return hint;
}

acc::AccChild CAreaWnd::ItemAccChild(int index, const RECT& body) {
    korv::AreaItem& item = m_items[static_cast<size_t>(index)];
    EnsureItemName(item);
    acc::AccChild child;
    child.selected = m_selection.count(index) != 0;
    child.selectable = true;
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
    SetAccChildRect(child, ItemRect(index), body);
    return child;
}

std::vector<acc::AccChild> CAreaWnd::BuildAccChildren() {
    std::vector<acc::AccChild> children;
    if (!ListsAccChildren()) return children;
    std::vector<RECT> rects;
    const int tabs = AccTabChildCount(rects);
    for (int i = 0; i < tabs; ++i)
        children.push_back(TabAccChild(i, rects[static_cast<size_t>(i)]));
    if (m_cfg.kind == L"items") {
        const RECT body = BodyRect();
        if (ShowsEmptyHint()) children.push_back(EmptyHintAccChild(body));
        children.reserve(children.size() + m_items.size());
        for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
            children.push_back(ItemAccChild(i, body));
    } else if (m_cfg.kind == L"rss") {
        AppendRssAccChildren(children);
    } else if (korv::IsMirrorArea(m_cfg)) {
        AppendMirrorAccChildren(children);
    } else if (korv::IsDesktopsArea(m_cfg)) {
        AppendDesktopAccChildren(children);
    } else if (korv::IsAgendaArea(m_cfg)) {
        AppendAgendaAccChildren(children);
    }
    return children;
}

int CAreaWnd::GetChildCount() const {
    if (m_cfg.kind != L"items") return acc::Source::GetChildCount();
    if (!ListsAccChildren()) return 0;
    return AccTabChildCountUnmeasured() + (ShowsEmptyHint() ? 1 : static_cast<int>(m_items.size()));
}

bool CAreaWnd::GetChild(int index, acc::AccChild& child) const {
    if (m_cfg.kind != L"items") return acc::Source::GetChild(index, child);
    if (index < 0 || !ListsAccChildren()) return false;
    // Built alone, the same as the entry of the whole list: a reader's walk stays linear.
    CAreaWnd& self = *const_cast<CAreaWnd*>(this);
    const int tabs = AccTabChildCountUnmeasured();
    if (index < tabs) {
        std::vector<RECT> rects;
        if (index >= self.AccTabChildCount(rects)) return false;
        child = self.TabAccChild(index, rects[static_cast<size_t>(index)]);
        return true;
    }
    const int j = index - tabs;
    if (ShowsEmptyHint()) {
        if (j != 0) return false;
        child = EmptyHintAccChild(BodyRect());
        return true;
    }
    if (j >= static_cast<int>(m_items.size())) return false;
    child = self.ItemAccChild(j, BodyRect());
    return true;
}

LRESULT CAreaWnd::OnGetObject(WPARAM wp, LPARAM lp) {
    const LRESULT result = acc::GetRootProvider(m_accHolder, this, Hwnd(), wp, lp);
    // Other object ids get the system's standard handling.
    return result != 0 ? result : fw::Window::OnMessage(WM_GETOBJECT, wp, lp);
}

void CAreaWnd::RaiseAccFocus(int child) { acc::RaiseFocusChanged(m_accHolder, child); }
