// Moving and sizing without a system frame: the non-client hit test, grid
// snapping, minimum sizes, the docked stack that follows a move, and the
// operations that keep an area on the monitors.
#include "area/AreaWnd.h"

#include "area/AreaReveal.h"
#include "area/AreaSizing.h"
#include "area/AreaWidgetHost.h"
#include "areahost/DesktopPort.h"
#include "core/DesktopHelpers.h"

#include <algorithm>

// Takes screen coordinates and keeps the z-order and activation as they are. It moves only the
// window; the record in m_cfg stays behind until SyncGeometryToConfig runs.
bool CAreaWnd::MoveToScreenRect(int left, int top, int width, int height) {
    if (!Hwnd()) return false;
    POINT origin{left, top};
    // SetWindowPos places a child relative to its parent's client area, so the origin is
    // converted. The style test matters because GetParent also returns the owner of a popup, whose
    // position stays in screen coordinates.
    if (HWND parent = GetParent(Hwnd()); parent && (GetWindowLongPtrW(Hwnd(), GWL_STYLE) & WS_CHILD))
        ScreenToClient(parent, &origin);
    return SetWindowPos(Hwnd(), nullptr, origin.x, origin.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

// With save false only the window moves and the caller must sync the record later, as
// OnExitSizeMove does for the docked stack.
void CAreaWnd::MoveBy(int dx, int dy, bool save) {
    if (!Hwnd() || (dx == 0 && dy == 0)) return;
    const RECT r = WindowRect();
    MoveToScreenRect(r.left + dx, r.top + dy, korv::RectWidth(r), korv::RectHeight(r));
    if (!save) return;
    SyncGeometryToConfig();
    ReportChange();
}

// Copies the live window into the record and returns the stored height. A rolled-up window is only
// as tall as its title bar, so m_expandedHeight keeps its last value then and m_cfg.h never
// shrinks to the bar. Unrolled, a window of 90 with a minimum of 120 is stored as 120.
int CAreaWnd::SyncGeometryToConfig() {
    if (!Hwnd()) return m_cfg.h;
    const RECT r = WindowRect();
    if (!RolledUpNow()) m_expandedHeight = std::max(korv::RectHeight(r), MinHeight());
    m_cfg.x = r.left;
    m_cfg.w = korv::RectWidth(r);
    m_cfg.h = m_expandedHeight;
    // Rolled up after opening upward by hover: the title bar goes back to the bottom.
    m_cfg.y = m_cfg.rolledUp && m_reveal->IsExpandedUpward() ? r.bottom - TitleBarHeight() : r.top;
    return m_cfg.h;
}

RECT CAreaWnd::WindowRect() const {
    RECT r{};
    if (Hwnd()) GetWindowRect(Hwnd(), &r);
    return r;
}

// Uses the expanded height even while rolled up, so the monitor checks judge the room the area
// needs when open.
RECT CAreaWnd::StoredRect() const { return RECT{m_cfg.x, m_cfg.y, m_cfg.x + m_cfg.w, m_cfg.y + m_expandedHeight}; }

// Works from the stored rectangle, not from where the window is now. A caller that has moved the
// window must sync first, and one that wants the fitted place recorded must sync again afterwards.
void CAreaWnd::FitToMonitors() {
    if (!Hwnd()) return;
    m_reveal->ForgetUpward();
    const korv::MonitorLayout screens = korv::ReadMonitors(m_host.desktop);
    const RECT r = korv::ClampRectToWorkAreas(StoredRect(), screens.monitors, screens.workAreas, screens.primary);
    // The position was fitted for the full height, but a rolled-up window still gets only its
    // title bar's height.
    MoveToScreenRect(r.left, r.top, korv::RectWidth(r), RolledUpNow() ? TitleBarHeight() : korv::RectHeight(r));
    // The desktop's window may have moved under an area that kept its place in it.
    OnMovedOnScreen();
}

// True as soon as clamping would change the rectangle at all, so an area that is only partly
// outside counts too.
bool CAreaWnd::IsOffScreen() const {
    const RECT r = StoredRect();
    const korv::MonitorLayout screens = korv::ReadMonitors(m_host.desktop);
    const RECT fitted = korv::ClampRectToWorkAreas(r, screens.monitors, screens.workAreas, screens.primary);
    return !EqualRect(&r, &fitted);
}

bool CAreaWnd::RefitIfOffScreen() {
    if (!Hwnd() || !IsOffScreen()) return false;
    FitToMonitors();
    return true;
}

bool CAreaWnd::ClampAndSave() {
    if (!RefitIfOffScreen()) return false;
    // The refit moved the window only; without this the record would keep the place outside the
    // monitors.
    SyncGeometryToConfig();
    ReportChange();
    return true;
}

void CAreaWnd::ResetPosition() {
    if (!Hwnd()) return;
    const korv::MonitorLayout screens = korv::ReadMonitors(m_host.desktop);
    // Also covers an empty monitor list, where index 0 is already out of range.
    if (screens.primary >= screens.monitors.size()) return;
    // Work areas are matched to monitors by index, so they are used only when both lists have the
    // same length; otherwise the full monitor rectangle serves.
    const RECT work = screens.workAreas.size() == screens.monitors.size() ? screens.workAreas[screens.primary]
                                                                          : screens.monitors[screens.primary];
    // Goes into the record before the call because FitToMonitors reads its target from there.
    // Width and height are kept.
    m_cfg.x = work.left + Scale(60);
    m_cfg.y = work.top + Scale(60);
    FitToMonitors();
    SyncGeometryToConfig();
    ReportChange();
    Flash();
}

// Centres the title bar, not the whole area, on the point: with a width of 300 and a bar of 26,
// the point (500, 400) gives x 350 and y 387, before fitting to the monitors.
void CAreaWnd::MoveCentredOn(POINT screen) {
    if (!Hwnd()) return;
    m_cfg.x = screen.x - m_cfg.w / 2;
    m_cfg.y = screen.y - TitleBarHeight() / 2;
    FitToMonitors();
    SyncGeometryToConfig();
    ReportChange();
    Flash();
}

void CAreaWnd::SetLeftWidth(int left, int width, bool save) {
    if (!Hwnd() || width <= 0) return;
    const RECT r = WindowRect();
    // Nothing to do also means nothing to report, even when save is set.
    if (left == r.left && width == korv::RectWidth(r)) return;
    MoveToScreenRect(left, r.top, width, korv::RectHeight(r));
    if (!save) return;
    SyncGeometryToConfig();
    ReportChange();
}

void CAreaWnd::SetDockedEdges(bool above, bool below) {
    if (above == m_dockedAbove && below == m_dockedBelow) return;
    m_dockedAbove = above;
    m_dockedBelow = below;
    if (Hwnd()) InvalidateRect(Hwnd(), nullptr, FALSE);
}

int CAreaWnd::MinHeight() const {
    const int cell = m_cfg.kind == L"items" ? CellHeight() : 0;
    return TitleBarHeight() + korv::MinContentHeight(m_cfg.kind, cell, static_cast<int>(m_cfg.tabs.size()), Dpi());
}

// Fixed parts plus whole rows, with at least one row for an empty tab. Unscaled, two tabs and
// three rows of 80 give 26 + 4 + 4 + 24 + 240 = 298. Other kinds have no rows to count and answer
// with their minimum.
int CAreaWnd::ContentHeight() {
    if (m_cfg.kind != L"items") return MinHeight();
    const korv::GridLayout& layout = LayoutItems();
    const int strip = m_cfg.tabs.size() >= 2 ? Scale(24) : 0;
    return Scale(26) + Scale(4) + Scale(4) + strip + std::max(1, layout.rowsUsed) * layout.cellHeight;
}

CAreaWnd* CAreaWnd::AreaOfWindow(HWND w) {
    // The handle may have gone, or been given to another window since.
    if (!w || !IsWindow(w)) return nullptr;
    return dynamic_cast<CAreaWnd*>(fw::Window::FromHwnd(w));
}

std::vector<CAreaWnd*> CAreaWnd::DockedStack() const {
    if (!m_host.callbacks.dockedBelow) return {};
    return m_host.callbacks.dockedBelow(this);
}

// A null rectangle is the end of a drag: the callback then gets null for the area as well.
void CAreaWnd::NotifyDockLinks(const RECT* proposed) {
    if (!m_host.callbacks.updateDockLinks) return;
    m_host.callbacks.updateDockLinks(proposed ? this : nullptr, proposed);
}

LRESULT CAreaWnd::OnNcHitTest(POINT screen) {
    POINT p = screen;
    ScreenToClient(Hwnd(), &p);
    RECT client{};
    GetClientRect(Hwnd(), &client);
    korv::HitFrame f;
    f.client = SIZE{client.right, client.bottom};
    f.collapsed = RolledUpNow();
    f.titleBar = TitleBarRect();
    f.titleButtons = TitleButtonCount();
    f.dpi = Dpi();
    return korv::HitTestArea(f, p);
}

void CAreaWnd::OnNcLButtonDblClk(WPARAM hit, POINT) {
    if (hit == HTCAPTION) BeginRename(-1);
}

bool CAreaWnd::OnNcRButtonUp(WPARAM hit, POINT screen) {
    if (hit != HTCAPTION) return false;
    OnContextMenu(screen);
    return true;
}

// Runs for each step of a drag. The first step captures the docked stack, and later steps reuse it
// until OnExitSizeMove clears it. Window handles are kept instead of pointers, because an area may
// be destroyed during the drag; AreaOfWindow then yields null and it is skipped.
void CAreaWnd::OnMoving(RECT& proposed) {
    if (!m_moveInProgress) {
        m_moveInProgress = true;
        m_moveStack.clear();
        for (CAreaWnd* area : DockedStack())
            if (area && area != this && area->Hwnd()) m_moveStack.push_back(area->Hwnd());
    }
    // Snapping comes first so that the stack follows the snapped position. The window itself has
    // not moved yet: standing at 100 with a snapped left of 120, it gives the stack a dx of 20.
    proposed = korv::SnapMovingRect(proposed, gridSize);
    const RECT current = WindowRect();
    const int dx = proposed.left - current.left;
    const int dy = proposed.top - current.top;
    if (!m_moveStack.empty() && (dx != 0 || dy != 0)) {
        for (const HWND w : m_moveStack) {
            CAreaWnd* area = AreaOfWindow(w);
            if (!area) continue;
            const RECT r = area->WindowRect();
            area->MoveToScreenRect(r.left + dx, r.top + dy, korv::RectWidth(r), korv::RectHeight(r));
        }
    }
    NotifyDockLinks(&proposed);
}

void CAreaWnd::OnSizing(int edge, RECT& proposed) {
    const int minHeight = RolledUpNow() ? TitleBarHeight() : MinHeight();
    proposed = korv::ApplySizingRules(proposed, edge, gridSize, Scale(korv::kMinAreaWidth), minHeight);
}

void CAreaWnd::OnSize(int cx, int cy) {
    // A minimised window reports a size of zero, which leaves nothing to lay out.
    if (cx <= 0 || cy <= 0) return;
    ClampScroll();
    LayoutTitleControls();
    if (m_cfg.kind != L"items") m_widgets->Widget().OnLayout(BodyRect());
    // Paints at once instead of waiting for the next WM_PAINT, so the content keeps up while the
    // edge is dragged.
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_NOERASE | RDW_INVALIDATE);
}

// Ends a drag or resize: records the result, pulls the area back onto the monitors if needed,
// takes the stack along, and only then reports and realigns.
void CAreaWnd::OnExitSizeMove() {
    const RECT r0 = WindowRect();
    // Must come before RefitIfOffScreen, which judges the stored rectangle and would otherwise
    // test the place before the drag.
    SyncGeometryToConfig();
    if (RefitIfOffScreen()) {
        const RECT r1 = WindowRect();
        const int dx = r1.left - r0.left;
        const int dy = r1.top - r0.top;
        if (dx != 0 || dy != 0) {
            // The stack gets the same correction, so it stays attached: an area pulled from -40 to
            // 0 shifts each of them by 40.
            for (const HWND w : m_moveStack)
                if (CAreaWnd* area = AreaOfWindow(w)) area->MoveBy(dx, dy, false);
        }
        SyncGeometryToConfig();
    }
    // Needed even without a correction, since OnMoving moved these windows without touching their
    // records.
    for (const HWND w : m_moveStack) {
        CAreaWnd* area = AreaOfWindow(w);
        if (!area) continue;
        area->SyncGeometryToConfig();
        area->ReportChange();
    }
    // Read before the reset below. Only OnMoving sets the flag, so a pure resize hands false to
    // alignStack.
    const bool moved = m_moveInProgress;
    m_moveStack.clear();
    m_moveInProgress = false;
    ClampScroll();
    ReportChange();
    if (m_host.callbacks.alignStack) m_host.callbacks.alignStack(this, moved);
    NotifyDockLinks(nullptr);
    OnMovedOnScreen();
}

void CAreaWnd::OnMovedOnScreen() { m_widgets->Widget().OnMoved(); }

void CAreaWnd::OnDpiChanged(const RECT& suggested) {
    // The record follows with the next move, resize or roll-up.
    MoveToScreenRect(suggested.left, suggested.top, korv::RectWidth(suggested), korv::RectHeight(suggested));
    InvalidateRect(Hwnd(), nullptr, TRUE);
}

LRESULT CAreaWnd::OnGeometry(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lp);
            info->ptMinTrackSize.x = Scale(korv::kMinAreaWidth);
            // The same lower bounds as in OnSizing; the two have to agree, or a rolled-up area
            // could not stay as low as its title bar.
            info->ptMinTrackSize.y = RolledUpNow() ? TitleBarHeight() : MinHeight();
            return 0;
        }
        case WM_MOVING:
            // The handler changes the system's rectangle in place, and returning TRUE makes the
            // system use it. The same holds for WM_SIZING.
            OnMoving(*reinterpret_cast<RECT*>(lp));
            return TRUE;
        case WM_SIZING:
            OnSizing(static_cast<int>(wp), *reinterpret_cast<RECT*>(lp));
            return TRUE;
        case WM_SIZE: {
            const LRESULT result = fw::Window::OnMessage(msg, wp, lp);
            OnSize(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
            return result;
        }
        case WM_EXITSIZEMOVE: {
            OnExitSizeMove();
            return fw::Window::OnMessage(msg, wp, lp);
        }
        case WM_DPICHANGED:
            OnDpiChanged(*reinterpret_cast<const RECT*>(lp));
            return 0;
        default:
            return fw::Window::OnMessage(msg, wp, lp);
    }
}
