// Rolling up to the title bar, opening on hover (upward near the bottom of the
// work area), hover reveal (raise and fade in while the cursor rests), the
// frame flash, keyboard focus and the area's timer dispatch.
#include "area/AreaWnd.h"

#include "area/AreaSizing.h"
#include "area/AreaWidgetHost.h"
#include "area/CursorSeam.h"
#include "widgets/CountdownSettings.h"

// The id goes into m_armedTimers only when StartTimer succeeds, so a failed start leaves no
// record. Without a window nothing happens.
void CAreaWnd::Arm(UINT_PTR id, UINT ms) {
    if (Hwnd() && StartTimer(id, ms)) m_armedTimers.insert(id);
}

// The id is erased even when the window is already gone, so no record outlasts its timer.
// Disarming an id that isn't armed changes nothing in the record.
void CAreaWnd::Disarm(UINT_PTR id) {
    if (Hwnd()) StopTimer(id);
    m_armedTimers.erase(id);
}

// Keeps the edge the area was opened from: CollapsedRect needs m_expandedUpward as the opening
// left it, so the flag is reset only after the rectangle is computed. Resetting it first would
// send an area opened upward to its top edge.
void CAreaWnd::CollapseToTitle() {
    const RECT r = korv::CollapsedRect(WindowRect(), m_expandedUpward, TitleBarHeight());
    m_expandedUpward = false;
    MoveToScreenRect(r.left, r.top, r.right - r.left, korv::RectHeight(r));
}

// Opens to m_expandedHeight, around the rolled-up window's current place. The direction is chosen
// afresh on each opening and kept in m_expandedUpward, because CollapseToTitle needs it to return
// the title bar to the same spot.
void CAreaWnd::ExpandFromTitle() {
    const RECT r0 = WindowRect();
    m_expandedUpward = false;
    RECT work{};
    bool known = false;
    const korv::MonitorLayout screens = korv::ReadMonitors(m_host.desktop);
    // With no monitors in the layout that was read, Windows is asked directly. If neither way
    // yields a work area, ExpandedRect gets null and opens downward.
    if (!screens.monitors.empty()) {
        known = korv::NearestWorkArea(r0, screens.monitors, screens.workAreas, &work);
    } else {
        MONITORINFO info{};
        // GetMonitorInfoW fails unless cbSize is set first.
        info.cbSize = sizeof(info);
        known = GetMonitorInfoW(MonitorFromRect(&r0, MONITOR_DEFAULTTONEAREST), &info) != FALSE;
        work = info.rcWork;
    }
    const korv::ExpandedPlacement placed = korv::ExpandedRect(r0, m_expandedHeight, known ? &work : nullptr);
    m_expandedUpward = placed.upward;
    MoveToScreenRect(placed.rect.left, placed.rect.top, placed.rect.right - placed.rect.left,
                     korv::RectHeight(placed.rect));
}

// Shifts the areas recorded by AutoExpand. Each handle is turned back into an area at the moment
// of use, so one deleted while this area was open is skipped instead of being reached through a
// dead pointer.
void CAreaWnd::MoveHoverPushed(int dy) {
    for (const HWND w : m_hoverMovedWindows)
        if (CAreaWnd* area = AreaOfWindow(w)) area->MoveBy(0, dy, false);
}

// Switches the lasting rolled-up state. An area open by hover still has m_cfg.rolledUp set, so
// toggling it then clears the flag and leaves the window open as it stands.
void CAreaWnd::ToggleRollUp() {
    if (!Hwnd()) return;
    const RECT r0 = WindowRect();
    // Taken before this window changes size, so it lists the areas docked to the old rectangle.
    const std::vector<CAreaWnd*> stack = DockedStack();
    const bool wasHoverExpanded = m_hoverExpanded;
    if (wasHoverExpanded) {
        // Ends the hover opening before the switch. Were the flag and timer left, the next check
        // with the cursor away would collapse an area that was just opened for good.
        m_hoverExpanded = false;
        Disarm(korv::area::kTimerAutoCollapse);
        m_expandedHeight = korv::RectHeight(r0);
    }
    if (m_cfg.rolledUp) {
        m_cfg.rolledUp = false;
        if (!wasHoverExpanded) ExpandFromTitle();
    } else {
        // The open height has to be saved before CollapseToTitle shrinks the window, as
        // ExpandFromTitle reads it later.
        m_expandedHeight = korv::RectHeight(r0);
        m_cfg.rolledUp = true;
        CollapseToTitle();
    }
    const RECT r1 = WindowRect();
    // The stack follows the bottom edge: if it goes from 500 to 230, the docked areas move by
    // -270. An opening upward leaves the bottom where it was, so nothing below moves.
    if (r1.bottom != r0.bottom) {
        for (CAreaWnd* area : stack)
            if (area && area->Hwnd()) area->MoveBy(0, r1.bottom - r0.bottom, true);
    } else if (wasHoverExpanded) {
        // Unrolled for good while open by hover: where the opening pushed the
        // areas below becomes their place.
        for (const HWND w : m_hoverMovedWindows) {
            if (CAreaWnd* area = AreaOfWindow(w)) {
                area->SyncGeometryToConfig();
                if (area->m_host.callbacks.areaChanged) area->m_host.callbacks.areaChanged(area->m_cfg);
            }
        }
    }
    m_hoverMovedWindows.clear();
    SyncGeometryToConfig();
    InvalidateRect(Hwnd(), nullptr, TRUE);
    if (m_host.callbacks.areaChanged) m_host.callbacks.areaChanged(m_cfg);
    NotifyDockLinks(nullptr);
}

// The cursor has to rest for 400 ms first. A raised area isn't opened by hover.
void CAreaWnd::ArmAutoExpand() {
    if (RolledUpNow() && !m_raised) Arm(korv::area::kTimerAutoExpand, 400);
}

// Disarming first makes the repeating timer fire once. The conditions are tested again because the
// state or the cursor may have changed during the wait.
void CAreaWnd::AutoExpand() {
    Disarm(korv::area::kTimerAutoExpand);
    if (!m_cfg.rolledUp || m_hoverExpanded || m_raised || !IsCursorOver()) return;
    const RECT r0 = WindowRect();
    // The stack is recorded before the window grows, so AutoCollapse later moves back the same
    // windows that were pushed, even if the docking has changed by then.
    m_hoverMovedWindows.clear();
    for (CAreaWnd* area : DockedStack())
        if (area && area->Hwnd()) m_hoverMovedWindows.push_back(area->Hwnd());
    m_hoverExpanded = true;
    ExpandFromTitle();
    const RECT r1 = WindowRect();
    if (r1.bottom != r0.bottom) MoveHoverPushed(r1.bottom - r0.bottom);
    NotifyDockLinks(nullptr);
    InvalidateRect(Hwnd(), nullptr, TRUE);
    // From here the cursor is polled every 150 ms until AutoCollapseCheck finds it gone.
    Arm(korv::area::kTimerAutoCollapse, 150);
}

// While the cursor is over the area or something holds it, the timer simply keeps running and the
// question is asked again at the next tick.
void CAreaWnd::AutoCollapseCheck() {
    if (!m_hoverExpanded) {
        Disarm(korv::area::kTimerAutoCollapse);
        return;
    }
    if (!IsHeld() && !IsCursorOver()) AutoCollapse();
}

// Reverses AutoExpand: the bottom edge's change is now negative when the area had opened downward,
// so the pushed windows go back by the same distance. The list is cleared only after that move.
void CAreaWnd::AutoCollapse() {
    Disarm(korv::area::kTimerAutoCollapse);
    if (!m_hoverExpanded) return;
    const RECT r0 = WindowRect();
    m_hoverExpanded = false;
    CollapseToTitle();
    const RECT r1 = WindowRect();
    if (r1.bottom != r0.bottom) MoveHoverPushed(r1.bottom - r0.bottom);
    m_hoverMovedWindows.clear();
    NotifyDockLinks(nullptr);
    m_selection.clear();
    InvalidateRect(Hwnd(), nullptr, TRUE);
}

// Child windows count as the area. Another window lying over it does not, even if the cursor is
// inside the area's rectangle.
bool CAreaWnd::IsCursorOver() const {
    if (!Hwnd()) return false;
    const HWND w = korv::WindowUnderCursor();
    return w && (w == Hwnd() || IsChild(Hwnd(), w));
}

// Reasons to stay open or raised after the cursor has left. A rename index of -2 means no rename,
// so -1 holds the area too. The left button counts wherever it is down, which covers drags that
// leave the window.
bool CAreaWnd::IsHeld() const {
    return m_modal || m_renameIndex != -2 || m_dropHover || m_pressed || korv::LeftButtonDown();
}

// At an alpha of 255 there is nothing to fade in, hence the limit of 254.
bool CAreaWnd::MayFadeIn() const {
    return !m_hoverFadedIn && ConfiguredAlpha() <= 254 && (m_cfg.kind != L"items" || m_hoverReveal);
}

bool CAreaWnd::MayHoverRaise() const { return !m_hoverRaised && !m_cfg.onTop && !m_raised; }

void CAreaWnd::ArmHoverReveal() {
    if (MayFadeIn() || MayHoverRaise()) Arm(korv::area::kTimerHoverReveal, 350);
}

// Both answers are taken before any flag is set, since setting m_hoverRaised or m_hoverFadedIn
// would turn them false. The leave timer is armed in either case, because only HoverLeaveCheck
// undoes the reveal.
void CAreaWnd::HoverRevealStart() {
    Disarm(korv::area::kTimerHoverReveal);
    if (!IsCursorOver()) return;
    const bool fade = MayFadeIn();
    const bool raise = MayHoverRaise();
    if (!raise) {
        if (!fade) return;
        m_hoverFadedIn = true;
        FadeTo(500);
        Arm(korv::area::kTimerHoverLeave, 100);
        return;
    }
    m_hoverRaised = true;
    // To the front at its present translucency; the fade to full opacity follows.
    const int a = m_currentAlpha < 0 ? EffectiveAlpha() : m_currentAlpha;
    Raise(a);
    SetAlpha(a);
    if (fade) {
        m_hoverFadedIn = true;
        FadeTo(500);
    }
    Arm(korv::area::kTimerHoverLeave, 100);
}

void CAreaWnd::HoverLeaveCheck() {
    if (IsCursorOver() || IsHeld()) return;
    Disarm(korv::area::kTimerHoverLeave);
    // The flags are copied and then cleared, so RestorePlacement and EffectiveAlpha below already
    // run with the hover state ended.
    const bool wasFaded = m_hoverFadedIn;
    const bool wasRaised = m_hoverRaised;
    m_hoverFadedIn = false;
    m_hoverRaised = false;
    if (wasRaised && !m_raised && !m_cfg.onTop) {
        const int e = m_currentAlpha < 0 ? EffectiveAlpha() : m_currentAlpha;
        RestorePlacement(false);
        // The fade back starts from the alpha on screen: at 255 with a resting value of 180, the
        // window is set to 255 again after being put back and then fades for 250 ms.
        if (wasFaded && e != EffectiveAlpha()) {
            SetAlpha(e);
            FadeTo(250);
        } else {
            ApplyOpacity();
        }
    } else if (wasFaded) {
        FadeTo(250);
    }
}

void CAreaWnd::SetHoverReveal(bool on) {
    if (on == m_hoverReveal) return;
    m_hoverReveal = on;
    if (!on) {
        // A pending reveal of an embedded or free area may still be due to a raise.
        if (m_cfg.onTop || m_raised) Disarm(korv::area::kTimerHoverReveal);
        if (m_cfg.kind == L"items" && m_hoverFadedIn) {
            m_hoverFadedIn = false;
            // A raised area keeps its leave timer, as HoverLeaveCheck still has to put it back in
            // place.
            if (!m_hoverRaised) Disarm(korv::area::kTimerHoverLeave);
        }
    }
    ApplyOpacity();
}

void CAreaWnd::Flash() {
    if (!Hwnd()) return;
    // Eight steps at 160 ms make the flash last about 1.3 seconds. Calling again during a flash
    // starts the count over.
    m_flashCounter = 8;
    Arm(korv::area::kTimerFlash, 160);
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CAreaWnd::FlashStep() {
    if (m_flashCounter > 0) --m_flashCounter;
    if (m_flashCounter == 0) Disarm(korv::area::kTimerFlash);
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CAreaWnd::FocusArea() {
    if (!Hwnd()) return;
    const HWND foreground = GetForegroundWindow();
    const DWORD self = GetCurrentThreadId();
    const DWORD other = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    if (other && other != self && AttachThreadInput(self, other, TRUE)) {
        // The focus can only be set while this thread shares the foreground's input state.
        ::SetFocus(Hwnd());
        // Detached at once, or the two threads would go on sharing one input state.
        AttachThreadInput(self, other, FALSE);
    } else {
        ::SetFocus(Hwnd());
    }
    const int count = static_cast<int>(m_items.size());
    if (m_cfg.kind == L"items" && count > 0 && (m_focusIndex < 0 || m_focusIndex >= count)) m_focusIndex = 0;
    Flash();
    InvalidateRect(Hwnd(), nullptr, TRUE);
    RaiseAccFocus(GetFocusedChild());
}

void CAreaWnd::ApplyCountdownSettings(const korv::AreaCfg& edited) { korv::ApplyCountdownSettings(m_cfg, edited); }

void CAreaWnd::OnNcMouseMove(WPARAM, POINT) {
    ArmHoverReveal();
    ArmAutoExpand();
    RestartHoverDelay();
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    // Windows drops a leave request once it has been reported, so it is renewed on each move.
    track.dwFlags = TME_NONCLIENT | TME_LEAVE;
    track.hwndTrack = Hwnd();
    TrackMouseEvent(&track);
}

// Only the tooltip ends here. The cursor may just have passed from the title bar into the client
// area, so the raise and the opening are left to their polling timers.
void CAreaWnd::OnNcMouseLeave() { HideTooltip(); }

void CAreaWnd::OnTimer(UINT_PTR id) {
    switch (id) {
        case korv::area::kTimerHoverLeave:
            HoverLeaveCheck();
            break;
        case korv::area::kTimerAutoExpand:
            AutoExpand();
            break;
        case korv::area::kTimerAutoCollapse:
            AutoCollapseCheck();
            break;
        case korv::area::kTimerHoverText:
            ShowHoverTextAtCursor();
            break;
        case korv::area::kTimerFlash:
            FlashStep();
            break;
        case korv::area::kTimerHoverReveal:
            HoverRevealStart();
            break;
        case korv::area::kTimerFade:
            FadeStep();
            break;
        case korv::area::kTimerPortalRefresh:
            OnPortalTimer();
            break;
        case korv::area::kTimerArrangement:
            ApplyPendingPlacements();
            break;
        // Ids not handled above belong to the widget.
        default:
            m_widgets->Widget().OnTimer(id);
            break;
    }
}
