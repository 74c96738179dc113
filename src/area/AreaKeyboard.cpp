// Keys of the area window while it has the keyboard focus: each key is looked
// up in the key table and its action run; keys without an entry do nothing.
#include "area/AreaWnd.h"

#include "area/AreaKeyTable.h"
#include "area/AreaKinds.h"
#include "area/ItemFocus.h"
#include "area/host/AreaCommandIds.h"

#include <algorithm>

using namespace korv::area;

namespace {

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

void CAreaWnd::OnKeyDown(WPARAM key) {
    const int action = korv::FindKeyAction(static_cast<int>(key), KeyDown(VK_CONTROL), korv::KindBit(m_cfg.kind));
    if (action >= 0) RunKeyAction(action);
}

void CAreaWnd::OnKillFocus() { Repaint(true); }

void CAreaWnd::RunKeyAction(int action) {
    const bool items = korv::IsItemsArea(m_cfg);
    const bool rss = m_cfg.kind == L"rss";
    switch (action) {
        case korv::kKeyHelp:
            OpenHelpFile();
            break;
        case korv::kKeyRename:
            if (items && m_selection.size() == 1)
                BeginRenameItem(*m_selection.begin());
            else
                BeginRename(-1);
            break;
        case korv::kKeyRefresh:
            if (korv::IsAgendaArea(m_cfg))
                StartAgendaRefresh();
            else if (korv::IsMirrorArea(m_cfg))
                RequestMirrorDiff();
            else if (rss)
                StartRssRefresh();
            else if (items)
                RefreshPortal();
            break;
        case korv::kKeyStartStop:
            if (korv::IsMirrorArea(m_cfg))
                MirrorCommand(MirrorEngineState() == 1 ? kMirrorPause : kMirrorStart);
            else
                OnTimerWidgetCommand(kTimerWidgetStartStop);
            break;
        case korv::kKeyLap:
            OnTimerWidgetCommand(kTimerWidgetLap);
            break;
        case korv::kKeyReset:
            OnTimerWidgetCommand(kTimerWidgetReset);
            break;
        case korv::kKeyDifferences:
            MirrorCommand(kMirrorDifferences);
            break;
        case korv::kKeyDayView:
        case korv::kKeyWeekView:
        case korv::kKeyMonthView:
            OnAgendaViewCommand(kAgendaDay + action - korv::kKeyDayView);
            break;
        case korv::kKeyPreviousPeriod:
            OnAgendaViewCommand(kAgendaPrevious);
            break;
        case korv::kKeyNextPeriod:
            OnAgendaViewCommand(kAgendaNext);
            break;
        case korv::kKeyToday:
            OnAgendaViewCommand(kAgendaToday);
            break;
        case korv::kKeyLineDown:
        case korv::kKeyLineUp:
            ScrollWidgetList(action == korv::kKeyLineDown ? 1 : -1, false, false);
            break;
        case korv::kKeyPageDown:
        case korv::kKeyPageUp:
            ScrollWidgetList(action == korv::kKeyPageDown ? 1 : -1, true, false);
            break;
        case korv::kKeyListStart:
        case korv::kKeyListEnd:
            ScrollWidgetList(action == korv::kKeyListEnd ? 1 : -1, false, true);
            break;
        case korv::kKeyOpen:
            if (rss) {
                if (m_hoverRssRow >= 0) OpenRssItem(m_hoverRssRow);
            } else if (items) {
                OpenSelectedItems();
            }
            break;
        case korv::kKeyRemove:
            if (rss) {
                if (m_hoverRssRow >= 0) HideRssItems({m_hoverRssRow});
            } else if (items) {
                RemoveSelected();
            }
            break;
        case korv::kKeySelectAll:
            SelectAllItems();
            break;
        case korv::kKeyUndo:
            if (m_host.callbacks.undo) m_host.callbacks.undo();
            break;
        case korv::kKeyNextArea:
            if (m_host.callbacks.nextArea) m_host.callbacks.nextArea(KeyDown(VK_SHIFT) ? -1 : 1);
            break;
        case korv::kKeyMenu:
            // The menu comes with WM_CONTEXTMENU at (-1, -1) when the key is released.
            break;
        case korv::kKeyFocusLeft:
            MoveItemFocus(-1, 0, false);
            break;
        case korv::kKeyFocusRight:
            MoveItemFocus(1, 0, false);
            break;
        case korv::kKeyFocusUp:
            MoveItemFocus(0, -1, false);
            break;
        case korv::kKeyFocusDown:
            MoveItemFocus(0, 1, false);
            break;
        case korv::kKeyFocusFirst:
            MoveItemFocus(-1, 0, true);
            break;
        case korv::kKeyFocusLast:
            MoveItemFocus(1, 0, true);
            break;
    }
}

void CAreaWnd::OpenSelectedItems() {
    // Opening may re-read the items; the indices are those of the key press.
    const std::set<int> selected = m_selection;
    for (const int index : selected)
        OpenItem(index);
}

void CAreaWnd::SelectAllItems() {
    m_selection.clear();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        m_selection.insert(i);
    Repaint(true);
}

void CAreaWnd::MoveItemFocus(int dx, int dy, bool toEnd) {
    if (!korv::IsItemsArea(m_cfg) || m_items.empty() || RolledUpNow()) return;
    const int target = korv::ItemFocusTarget(LayoutItems().cells, FocusedItemIndex(), dx, dy, toEnd);
    if (target < 0) return;
    m_focusIndex = target;
    m_selection = {target};
    EnsureItemVisible(target);
    Repaint(true);
    RaiseAccFocus(AccTabCount() + target);
}

int CAreaWnd::AccTabCount() const {
    if (TabStripHeight() == 0 || RolledUpNow()) return 0;
    return static_cast<int>(m_cfg.tabs.size());
}

void CAreaWnd::ScrollWidgetList(int direction, bool page, bool toEnd) {
    if (korv::IsAgendaArea(m_cfg)) {
        const int step = Scale(page ? 120 : 36);
        m_agendaScroll = std::clamp(m_agendaScroll + direction * step, 0, std::max(0, m_agendaScrollMax));
        Repaint(false);
    } else if (korv::IsMirrorArea(m_cfg)) {
        const int maximum = std::max(0, m_mirrorScrollMax);
        const int step = page ? std::max(Scale(40), maximum > 0 ? Scale(120) : 0) : Scale(34);
        m_mirrorScroll = std::clamp(m_mirrorScroll + direction * step, 0, maximum);
        Repaint(false);
    } else if (m_cfg.kind == L"rss") {
        const RECT list = RssListRect();
        int step = Scale(48);
        if (toEnd)
            step = RssContentHeight();
        else if (page)
            step = std::max(static_cast<int>(list.bottom - list.top) - Scale(20), Scale(40));
        ScrollRssList(direction * step);
    }
}
