/*
 * Rolls an area up to its title bar and down again, and opens, fades in or lifts it while the
 * cursor rests on it. Timers drive the hover part: opening arms a collapse check and a reveal arms
 * a leave check, and both go on until the cursor has left and nothing holds the area. A hover
 * opening leaves cfg.rolledUp set and moves the docked areas for the time being, whereas
 * ToggleRollUp makes the change lasting. The flags m_hoverExpanded, m_hoverFadedIn and
 * m_hoverRaised record what has to be undone.
 */
#include "area/AreaReveal.h"

#include "area/AreaSizing.h"
#include "area/AreaWnd.h"
#include "area/CursorSeam.h"
#include "areahost/AreaMessages.h"

using namespace korv::area;

void AreaReveal::CollapseToTitle() {
    // The direction of the last opening decides how the rectangle shrinks, so it is read before it
    // is reset.
    const RECT r = korv::CollapsedRect(m_area.WindowRect(), m_expandedUpward, m_area.TitleBarHeight());
    m_expandedUpward = false;
    m_area.MoveToScreenRect(r.left, r.top, r.right - r.left, korv::RectHeight(r));
}

void AreaReveal::ExpandFromTitle() {
    const RECT r0 = m_area.WindowRect();
    m_expandedUpward = false;
    RECT work{};
    bool known = false;
    const korv::MonitorLayout screens = korv::ReadMonitors(m_area.m_host.desktop);
    // The monitors from the desktop port go first; Windows is asked when the port yields none. If
    // no work area is found either way, ExpandedRect gets a null pointer.
    if (!screens.monitors.empty()) {
        known = korv::NearestWorkArea(r0, screens.monitors, screens.workAreas, &work);
    } else {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        known = GetMonitorInfoW(MonitorFromRect(&r0, MONITOR_DEFAULTTONEAREST), &info) != FALSE;
        work = info.rcWork;
    }
    const korv::ExpandedPlacement placed = korv::ExpandedRect(r0, m_area.m_expandedHeight, known ? &work : nullptr);
    m_expandedUpward = placed.upward;
    m_area.MoveToScreenRect(placed.rect.left, placed.rect.top, placed.rect.right - placed.rect.left,
                            korv::RectHeight(placed.rect));
}

void AreaReveal::MoveHoverPushed(int dy) {
    // Window handles are kept instead of pointers and looked up anew, so an area closed in the
    // meantime is skipped.
    for (const HWND w : m_hoverMovedWindows)
        if (CAreaWnd* area = CAreaWnd::AreaOfWindow(w)) area->MoveBy(0, dy, false);
}

void AreaReveal::ToggleRollUp() {
    CAreaWnd& a = m_area;
    if (!a.Hwnd()) return;
    korv::AreaCfg& cfg = a.m_cfg;
    const RECT r0 = a.WindowRect();
    const std::vector<CAreaWnd*> stack = a.DockedStack();
    const bool wasHoverExpanded = m_hoverExpanded;
    // An area open by hover still has cfg.rolledUp set. The toggle then takes the unroll branch
    // but skips ExpandFromTitle, as the window already has its full size: it just stays open.
    if (wasHoverExpanded) {
        m_hoverExpanded = false;
        a.Disarm(kTimerAutoCollapse);
        a.m_expandedHeight = korv::RectHeight(r0);
    }
    if (cfg.rolledUp) {
        cfg.rolledUp = false;
        if (!wasHoverExpanded) ExpandFromTitle();
    } else {
        a.m_expandedHeight = korv::RectHeight(r0);
        cfg.rolledUp = true;
        CollapseToTitle();
    }
    const RECT r1 = a.WindowRect();
    if (r1.bottom != r0.bottom) {
        // The docked areas follow the bottom edge. Rolling up from 300 to 30 pixels with the top
        // at 100 moves the bottom from 400 to 130, so they shift by -270. If the area grew upwards
        // the bottom stays put, and so do they.
        for (CAreaWnd* area : stack)
            if (area && area->Hwnd()) area->MoveBy(0, r1.bottom - r0.bottom, true);
    } else if (wasHoverExpanded) {
        // Unrolled for good while open by hover: where the opening pushed the
        // areas below becomes their place.
        for (const HWND w : m_hoverMovedWindows) {
            if (CAreaWnd* area = CAreaWnd::AreaOfWindow(w)) {
                area->SyncGeometryToConfig();
                area->ReportChange();
            }
        }
    }
    m_hoverMovedWindows.clear();
    a.SyncGeometryToConfig();
    InvalidateRect(a.Hwnd(), nullptr, TRUE);
    a.ReportChange();
    a.NotifyDockLinks(nullptr);
}

void AreaReveal::ArmAutoExpand() {
    if (m_area.RolledUpNow() && !m_area.m_raised) m_area.Arm(kTimerAutoExpand, 400);
}

void AreaReveal::AutoExpand() {
    CAreaWnd& a = m_area;
    a.Disarm(kTimerAutoExpand);
    // Checked again, because the state may have changed and the cursor may have gone since the
    // timer was armed.
    if (!a.m_cfg.rolledUp || m_hoverExpanded || a.m_raised || !IsCursorOver()) return;
    const RECT r0 = a.WindowRect();
    m_hoverMovedWindows.clear();
    for (CAreaWnd* area : a.DockedStack())
        if (area && area->Hwnd()) m_hoverMovedWindows.push_back(area->Hwnd());
    m_hoverExpanded = true;
    ExpandFromTitle();
    const RECT r1 = a.WindowRect();
    // Moves the same windows that AutoCollapse later moves back. Their new places aren't written
    // to the configuration unless ToggleRollUp keeps the area open.
    if (r1.bottom != r0.bottom) MoveHoverPushed(r1.bottom - r0.bottom);
    a.NotifyDockLinks(nullptr);
    InvalidateRect(a.Hwnd(), nullptr, TRUE);
    a.Arm(kTimerAutoCollapse, 150);
}

void AreaReveal::AutoCollapseCheck() {
    if (!m_hoverExpanded) {
        m_area.Disarm(kTimerAutoCollapse);
        return;
    }
    // While the area is held or under the cursor the timer stays armed, and the next tick asks
    // again.
    if (!IsHeld() && !IsCursorOver()) AutoCollapse();
}

void AreaReveal::AutoCollapse() {
    CAreaWnd& a = m_area;
    a.Disarm(kTimerAutoCollapse);
    if (!m_hoverExpanded) return;
    const RECT r0 = a.WindowRect();
    m_hoverExpanded = false;
    CollapseToTitle();
    const RECT r1 = a.WindowRect();
    if (r1.bottom != r0.bottom) MoveHoverPushed(r1.bottom - r0.bottom);
    m_hoverMovedWindows.clear();
    a.NotifyDockLinks(nullptr);
    a.m_view.EditSelection().clear();
    InvalidateRect(a.Hwnd(), nullptr, TRUE);
}

bool AreaReveal::IsCursorOver() const {
    const HWND self = m_area.Hwnd();
    if (!self) return false;
    // Looks at the window actually under the cursor, so another window covering the area there
    // counts as having left it.
    const HWND w = korv::WindowUnderCursor();
    return w && (w == self || IsChild(self, w));
}

// Reasons to stay open or in front although the cursor has left. The left button counts wherever
// it is pressed, which covers drags that lead out of the area.
bool AreaReveal::IsHeld() const {
    return m_area.m_modal || m_area.IsRenaming() || m_area.IsDropHover() || m_area.IsDragInside() || m_area.m_pressed ||
           korv::LeftButtonDown();
}

bool AreaReveal::MayFadeIn() const {
    // An alpha of 255 leaves nothing to fade in. Areas of the kind "items" also need the hover
    // reveal switched on.
    return !m_hoverFadedIn && m_area.ConfiguredAlpha() <= 254 && (m_area.m_cfg.kind != L"items" || m_hoverReveal);
}

bool AreaReveal::MayHoverRaise() const { return !m_hoverRaised && !m_area.m_cfg.onTop && !m_area.m_raised; }

void AreaReveal::ArmHoverReveal() {
    if (MayFadeIn() || MayHoverRaise()) m_area.Arm(kTimerHoverReveal, 350);
}

void AreaReveal::HoverRevealStart() {
    CAreaWnd& a = m_area;
    // Coming to the front re-parents the window, which takes it from under a
    // drag for a moment: a drop then finds no target. The reveal waits, still
    // armed, until the drag has gone.
    if (a.IsDragInside()) return;
    a.Disarm(kTimerHoverReveal);
    if (!IsCursorOver()) return;
    const bool fade = MayFadeIn();
    const bool raise = MayHoverRaise();
    if (!raise) {
        if (!fade) return;
        m_hoverFadedIn = true;
        a.FadeTo(500);
        a.Arm(kTimerHoverLeave, 100);
        return;
    }
    m_hoverRaised = true;
    // To the front at its present translucency; the fade to full opacity follows.
    const int alpha = a.m_currentAlpha < 0 ? a.EffectiveAlpha() : a.m_currentAlpha;
    a.Raise(alpha);
    // Raise has renewed the layered style, so the alpha must be set again before a fade can go on
    // from it.
    a.SetAlpha(alpha);
    if (fade) {
        m_hoverFadedIn = true;
        a.FadeTo(500);
    }
    a.Arm(kTimerHoverLeave, 100);
}

void AreaReveal::HoverLeaveCheck() {
    CAreaWnd& a = m_area;
    if (IsCursorOver() || IsHeld()) return;
    a.Disarm(kTimerHoverLeave);
    const bool wasFaded = m_hoverFadedIn;
    const bool wasRaised = m_hoverRaised;
    // Both flags are cleared before the calls below, because EffectiveAlpha would otherwise still
    // give the faded-in value.
    m_hoverFadedIn = false;
    m_hoverRaised = false;
    // If the area was raised or set on top in the meantime, its place in front no longer belongs
    // to the hover and stays.
    if (wasRaised && !a.m_raised && !a.m_cfg.onTop) {
        // Keeps the alpha on screen across the new placement. With 255 shown and 120 as the
        // resting value, the area is put back at 255 and then fades to 120 instead of jumping.
        const int e = a.m_currentAlpha < 0 ? a.EffectiveAlpha() : a.m_currentAlpha;
        a.RestorePlacement(false);
        if (wasFaded && e != a.EffectiveAlpha()) {
            a.SetAlpha(e);
            a.FadeTo(250);
        } else {
            a.ApplyOpacity();
        }
    } else if (wasFaded) {
        a.FadeTo(250);
    }
}

void AreaReveal::SetHoverReveal(bool on) {
    if (on == m_hoverReveal) return;
    m_hoverReveal = on;
    if (!on) {
        // A pending reveal of an embedded or free area may still be due to a raise.
        if (m_area.m_cfg.onTop || m_area.m_raised) m_area.Disarm(kTimerHoverReveal);
        if (m_area.m_cfg.kind == L"items" && m_hoverFadedIn) {
            m_hoverFadedIn = false;
            // A hover raise still in force needs the leave timer to be undone, so the timer is
            // stopped just when there was a fade alone.
            if (!m_hoverRaised) m_area.Disarm(kTimerHoverLeave);
        }
    }
    m_area.ApplyOpacity();
}
