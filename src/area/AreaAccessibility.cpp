// The area as an accessibility source: its tabs, then its items or the
// entries of its widget, built anew for every question a reader asks; and the
// hand-over of its providers to UI Automation.
#include "area/AccProviders.h"
#include "area/AreaKinds.h"
#include "area/AreaWnd.h"
#include "core/Texts.h"
#include "fw/FormatText.h"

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

std::vector<acc::AccChild> CAreaWnd::BuildAccChildren() {
    std::vector<acc::AccChild> children;
    if (!Hwnd() || !IsWindow(Hwnd()) || RolledUpNow()) return children;
    if (AccTabCount() >= 1) {
        RECT client{};
        GetClientRect(Hwnd(), &client);
        const std::vector<RECT> rects = TabRects();
        for (size_t i = 0; i < rects.size() && i < m_cfg.tabs.size(); ++i) {
            acc::AccChild tab;
            tab.kind = acc::kAccTab;
            tab.name = m_cfg.tabs[i].title;
            tab.selected = static_cast<int>(i) == m_cfg.activeTab;
            tab.selectable = true;
            SetAccChildRect(tab, rects[i], client);
            children.push_back(std::move(tab));
        }
    }
    if (m_cfg.kind == L"items")
        AppendItemAccChildren(children);
    else if (m_cfg.kind == L"rss")
        AppendRssAccChildren(children);
    else if (korv::IsMirrorArea(m_cfg))
        AppendMirrorAccChildren(children);
    else if (korv::IsDesktopsArea(m_cfg))
        AppendDesktopAccChildren(children);
    else if (korv::IsAgendaArea(m_cfg))
        AppendAgendaAccChildren(children);
    return children;
}

void CAreaWnd::AppendItemAccChildren(std::vector<acc::AccChild>& children) {
    const RECT body = BodyRect();
    if (m_items.empty()) {
        if (m_cfg.ActiveTabOrEmpty().portal.empty()) {
            acc::AccChild hint;
            hint.kind = acc::kAccText;
            hint.name = korv::Tr(196);
            SetAccChildRect(hint, body, body);
            children.push_back(std::move(hint));
        }
        return;
    }
    children.reserve(children.size() + m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) {
        korv::AreaItem& item = m_items[i];
        EnsureItemName(item);
        acc::AccChild child;
        child.selected = m_selection.count(static_cast<int>(i)) != 0;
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
        SetAccChildRect(child, ItemRect(static_cast<int>(i)), body);
        children.push_back(std::move(child));
    }
}

LRESULT CAreaWnd::OnGetObject(WPARAM wp, LPARAM lp) {
    const LRESULT result = acc::GetRootProvider(m_accHolder, this, Hwnd(), wp, lp);
    // Other object ids get the system's standard handling.
    return result != 0 ? result : fw::Window::OnMessage(WM_GETOBJECT, wp, lp);
}

void CAreaWnd::RaiseAccFocus(int child) { acc::RaiseFocusChanged(m_accHolder, child); }
