// Left button, move and wheel: what a press, a release and a double click
// hit, the item selection, press and release pairing of widget buttons, the
// start of a drag, wheel scrolling and the cursor.
#include "area/AreaWnd.h"

#include "area/AreaKinds.h"
#include "area/AreaWidgetHost.h"
#include "area/CursorSeam.h"
#include "areahost/AreaCommandIds.h"
#include "core/GroupFile.h"
#include "core/Log.h"

#include <windowsx.h>

namespace {

// The remove mark at the right end of a group member row, at 96 dpi.
constexpr int kMemberRemoveWidth = 18;
// A full notch of the wheel as Windows reports it.
constexpr int kWheelNotch = 120;

bool Contains(const RECT& r, POINT p) { return PtInRect(&r, p) != FALSE; }

}  // namespace

int CAreaWnd::HitTestTab(POINT client) {
    const std::vector<RECT> tabs = TabRects();
    for (size_t i = 0; i < tabs.size(); ++i)
        if (Contains(tabs[i], client)) return static_cast<int>(i);
    return -1;
}

bool CAreaWnd::IsHistoryTab() const { return m_cfg.kind == L"items" && m_cfg.ActiveTabOrEmpty().IsUsagePortal(); }

// Choosing the tab that is already active ends here, so its items are not read again and no change
// is reported. The new index must be set before ShowActiveTabAnew, which works from the record.
void CAreaWnd::SelectTab(int index) {
    if (index < 0 || index >= static_cast<int>(m_cfg.tabs.size()) || index == m_cfg.activeTab) return;
    m_cfg.activeTab = index;
    ShowActiveTabAnew();
    if (Hwnd()) InvalidateRect(Hwnd(), nullptr, TRUE);
    ReportChange();
}

void CAreaWnd::ToggleAllConfigs() {
    m_cfg.allConfigs = !m_cfg.allConfigs;
    ReportChange();
    if (Hwnd()) InvalidateRect(Hwnd(), nullptr, FALSE);
    UpdateHoverText();
}

void CAreaWnd::OnMouseInput(UINT msg, WPARAM wp, LPARAM lp) {
    // The coordinates are signed, as points can be negative on a screen left of or above the main
    // one. For the wheel they are screen coordinates, for the other messages client ones;
    // OnMouseWheel does the conversion.
    const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    const UINT keys = GET_KEYSTATE_WPARAM(wp);
    switch (msg) {
        case WM_LBUTTONDOWN:
            OnLButtonDown(keys, p);
            break;
        case WM_LBUTTONUP:
            OnLButtonUp(keys, p);
            break;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(keys, p);
            break;
        case WM_MOUSEMOVE:
            OnMouseMove(keys, p);
            break;
        case WM_MOUSEWHEEL:
            OnMouseWheel(keys, GET_WHEEL_DELTA_WPARAM(wp), p);
            break;
    }
}

// Press, release, double click, move and cursor all ask this same question. They have to agree, or
// a press would go to the button pairing and its release elsewhere.
bool CAreaWnd::UsesWidgetButtons() const {
    // The placeholder's set-up button is the area's, whatever the widget pairs.
    return m_widgets->Widget().UsesButtons() || korv::ShowsSetupPlaceholder(m_cfg);
}

// Tries the targets in order and stops at the first that takes the press: widget buttons, the
// widget itself, tabs, the remove mark of a group member, hover buttons, then items. Only a press
// that gets as far as an item sets m_pressed, which a later drag or release depends on.
void CAreaWnd::OnLButtonDown(UINT keys, POINT p) {
    HideTooltip();
    if (Hwnd()) ::SetFocus(Hwnd());
    korv::Widget& widget = m_widgets->Widget();
    if (UsesWidgetButtons()) {
        m_widgets->Press(p);
        Repaint(false);
        // The widget hears of the press even when a button was hit, and its answer does not matter
        // here.
        widget.OnMouse(WM_LBUTTONDOWN, p, keys);
        return;
    }
    if (widget.OnMouse(WM_LBUTTONDOWN, p, keys)) return;
    const int tab = HitTestTab(p);
    korv::Log::Write(korv::Log::kDebug,
                     L"Klick " + std::to_wstring(p.x) + L"," + std::to_wstring(p.y) + L" Tab " + std::to_wstring(tab));
    if (tab >= 0) {
        SelectTab(tab);
        return;
    }
    if (m_cfg.kind != L"items") return;
    const ItemButton member = GroupMemberAt(p);
    // Only the right end of the row removes the member. With right at 300 and 96 dpi, that is x
    // from 282 on; a press further left goes on to the checks below.
    if (member.item >= 0 && p.x >= GroupMemberRect(member.item, member.button).right - Scale(kMemberRemoveWidth)) {
        const korv::AreaItem& group = m_view.Items()[static_cast<size_t>(member.item)];
        // group refers into the view's items, so it must not be used after ReadPortal. The items
        // are read anew only if the file could be changed.
        if (korv::RemoveFromGroupFile(group.path, group.members[static_cast<size_t>(member.button)].path)) ReadPortal();
        Repaint(true);
        return;
    }
    const ItemButton hover = HoverButtonAt(p);
    // A press on an item but beside its buttons passes through to the selection below.
    if (hover.item >= 0 && hover.button != korv::kNoHoverButton) {
        // A copy: every action below may read the items anew.
        const std::wstring path = m_view.Items()[static_cast<size_t>(hover.item)].path;
        if (hover.button == korv::kRemoveButton) {
            // In a usage list the item is not the area's to remove; its usage is forgotten
            // instead, if the host offers that.
            if (IsHistoryTab()) {
                if (m_host.callbacks.forgetUsage) m_host.callbacks.forgetUsage({path});
            } else {
                // RemoveSelected takes what is selected, so the selection is first narrowed to
                // this item. Without that, other selected items would go and this one might stay.
                m_view.SetSelection({hover.item});
                RemoveSelected();
                Repaint(true);
            }
        } else if (hover.button == korv::kRunButton) {
            OpenItem(hover.item);
            if (m_startMenuMode && m_host.callbacks.endStartMenuMode) m_host.callbacks.endStartMenuMode();
        } else if (m_host.callbacks.editScript) {
            // Lives until the end of this block and so spans the callback.
            ModalLoop loop(*this);
            m_host.callbacks.editScript(path);
        }
        return;
    }
    const int index = HitTestItem(p);
    const bool ctrl = (keys & MK_CONTROL) != 0;
    // A press on empty space clears the selection, but with Ctrl held it is kept, so a near miss
    // does not lose what was gathered.
    if (index < 0) {
        if (ctrl) return;
        m_view.EditSelection().clear();
        Repaint(true);
        return;
    }
    m_view.SetFocusIndex(index);
    std::set<int>& selection = m_view.EditSelection();
    if (ctrl) {
        // Ctrl toggles: erase returns 0 when the item was not selected, and then it is added.
        if (!selection.erase(index)) selection.insert(index);
    } else if (!selection.count(index)) {
        // Reached only for an item outside the selection. A press on one already selected keeps
        // them all so they can be dragged together; OnLButtonUp narrows to one if no drag came.
        // With 1, 2 and 3 selected, pressing 2 keeps all three and releasing leaves 2.
        selection = {index};
    }
    m_pressed = true;
    m_pressPoint = p;
    Repaint(true);
}

// Title buttons act on the release alone, wherever the press was. True means the release is used
// up, even if the button's callback is not set. The last argument makes the answer depend on the
// area being a news area.
bool CAreaWnd::OnTitleButtonRelease(POINT p) {
    switch (korv::TitleButtonAt(TitleBarRect(), p, Dpi(), m_cfg.kind == L"rss")) {
        case korv::TitleButton::None:
            return false;
        case korv::TitleButton::RollUp:
            ToggleRollUp();
            break;
        case korv::TitleButton::OnTop:
            ToggleOnTop();
            break;
        case korv::TitleButton::AllConfigs:
            ToggleAllConfigs();
            break;
        case korv::TitleButton::Hide:
            if (m_host.callbacks.hideArea) m_host.callbacks.hideArea(m_cfg.id);
            break;
        case korv::TitleButton::Settings:
            ShowSettings();
            break;
        case korv::TitleButton::Search:
            ToggleFeedSearch();
            break;
    }
    return true;
}

void CAreaWnd::OnLButtonUp(UINT keys, POINT p) {
    if (OnTitleButtonRelease(p)) return;
    korv::Widget& widget = m_widgets->Widget();
    if (UsesWidgetButtons()) {
        // A negative result means the release completed no button; the widget then gets it as a
        // plain mouse event.
        const int command = m_widgets->Release(p);
        Repaint(false);
        if (command >= 0)
            OnWidgetButtonClick(command);
        else
            widget.OnMouse(WM_LBUTTONUP, p, keys);
        return;
    }
    if (widget.OnMouse(WM_LBUTTONUP, p, keys)) return;
    // Read and cleared in one step, so that whichever way the rest goes, one press counts for one
    // release.
    const bool pressed = std::exchange(m_pressed, false);
    // In this mode a single click opens the item and ends the mode, where otherwise a double click
    // is needed.
    if (m_startMenuMode && m_cfg.kind == L"items" && pressed) {
        const int index = HitTestItem(p);
        if (index >= 0) {
            OpenItem(index);
            if (m_host.callbacks.endStartMenuMode) m_host.callbacks.endStartMenuMode();
        }
        return;
    }
    // Still set only if no drag has started, since OnMouseMove clears it first. Here the selection
    // kept by the press shrinks to the item under the pointer.
    if (pressed && !(keys & MK_CONTROL)) {
        const int index = HitTestItem(p);
        if (index >= 0 && m_view.Selection().size() > 1) {
            m_view.SetSelection({index});
            Repaint(true);
        }
    }
}

void CAreaWnd::OnWidgetButtonClick(int id) {
    // The set-up button belongs to the area even though it is paired along with the widget's own.
    if (id == korv::area::kSetupButton)
        ShowSettings();
    else
        m_widgets->Widget().OnButton(id);
}

void CAreaWnd::OnLButtonDblClk(UINT keys, POINT p) {
    // The release that follows a double click must not be taken for a click on an item.
    m_pressed = false;
    if (UsesWidgetButtons()) {
        // Windows sends the double click in place of the second press. Handing it on as a press
        // lets two quick clicks on a button count as two.
        OnLButtonDown(0, p);
        return;
    }
    if (m_widgets->Widget().OnMouse(WM_LBUTTONDBLCLK, p, keys)) return;
    const int tab = HitTestTab(p);
    if (tab >= 0) {
        BeginRename(tab);
        return;
    }
    const int index = HitTestItem(p);
    if (index < 0) return;
    OpenItem(index);
    if (m_startMenuMode && m_host.callbacks.endStartMenuMode) m_host.callbacks.endStartMenuMode();
}

// Windows sends one WM_MOUSELEAVE for each request and then stops tracking, so the request is
// renewed on moves that may leave a mark to clear.
void CAreaWnd::TrackLeave() {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = Hwnd();
    TrackMouseEvent(&track);
}

void CAreaWnd::OnMouseMove(UINT keys, POINT p) {
    RestartHoverDelay();
    korv::Widget& widget = m_widgets->Widget();
    if (UsesWidgetButtons()) {
        // Hover tells whether the mark changed; repainting on every move is avoided that way, here
        // and for the items below.
        if (m_widgets->Hover(p)) Repaint(false);
        TrackLeave();
    }
    if (m_cfg.kind != L"items") {
        widget.OnMouse(WM_MOUSEMOVE, p, keys);
    } else {
        const ItemButton member = GroupMemberAt(p);
        if (m_view.SetGroupHover(member)) Repaint(false);
        const ItemButton hover = HoverButtonAt(p);
        if (m_view.SetHover(hover)) Repaint(false);
        if (member.item >= 0 || hover.item >= 0) TrackLeave();
    }
    SetDropHover(false);
    ArmHoverReveal();
    ArmAutoExpand();
    // A drag starts only beyond the system's threshold in either direction. With a threshold of 4,
    // a shift of 4 pixels is still a click and 5 is a drag.
    if (m_pressed && (keys & MK_LBUTTON) &&
        (std::abs(p.x - m_pressPoint.x) > GetSystemMetrics(SM_CXDRAG) ||
         std::abs(p.y - m_pressPoint.y) > GetSystemMetrics(SM_CYDRAG))) {
        // Cleared before the drag begins, so that further moves don't start a second one and the
        // release is not taken for a click.
        m_pressed = false;
        StartDrag();
    }
}

void CAreaWnd::OnMouseWheel(UINT, int delta, POINT p) {
    if (m_cfg.kind != L"items") {
        POINT client = p;  // the wheel reports screen coordinates
        ScreenToClient(Hwnd(), &client);
        m_widgets->Widget().OnWheel(delta, client);
        return;
    }
    // Turning the wheel towards the user gives a negative delta but moves down the list, hence the
    // negative divisor: -120 adds one row, 240 goes back two. The result may lie outside the list
    // until ClampScroll brings it back.
    m_view.SetScrollRow(m_view.ScrollRow() + delta / -kWheelNotch);
    ClampScroll();
    Repaint(true);
}

LRESULT CAreaWnd::OnMouseActivate(WPARAM wp, LPARAM lp) {
    // This message carries no position, so the pointer is asked for it. The low word of lp is the
    // hit-test code.
    POINT p = korv::CursorScreenPos();
    ScreenToClient(Hwnd(), &p);
    // MA_NOACTIVATE leaves the window in the background but still lets the click through to it.
    if (m_widgets->Widget().KeepsForeground(LOWORD(lp), p)) return MA_NOACTIVATE;
    return fw::Window::OnMessage(WM_MOUSEACTIVATE, wp, lp);
}

void CAreaWnd::OnMouseLeave() {
    HideTooltip();
    // Every hover mark goes in one pass; the pressed button stays.
    const bool items = m_view.ClearHoverMarks();
    // Kept in a variable of its own: called inside the condition, it would be skipped whenever an
    // item mark had already been cleared.
    const bool button = m_widgets->ClearHover();
    if (items || button) Repaint(false);
    m_widgets->Widget().OnMouseLeave();
}

// True means the cursor has been set here; false leaves the choice to the default handling. Areas
// of items, rolled-up areas and points outside the client area take the default.
bool CAreaWnd::OnSetCursor(WPARAM, LPARAM lp) {
    // The high word names the mouse message behind this one, so presses don't arm the reveal. It
    // is done before the early return, and so for every kind of area.
    if (HIWORD(lp) == WM_MOUSEMOVE) ArmHoverReveal();
    if (LOWORD(lp) != HTCLIENT || m_cfg.kind == L"items" || RolledUpNow()) return false;
    POINT p = korv::CursorScreenPos();
    ScreenToClient(Hwnd(), &p);
    korv::Widget& widget = m_widgets->Widget();
    // Buttons are tested only while they are in use; over one the hand is shown without asking the
    // widget.
    const bool onButton = UsesWidgetButtons() && m_widgets->HitTestButton(p) >= 0;
    if (!onButton && !widget.WantsHandCursor(p)) return false;
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return true;
}
