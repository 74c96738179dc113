// Handlers whose behaviour comes with later work on the area: geometry and
// docking, roll-up and hover, hover texts, mouse, keyboard, rename and search,
// the context menu, drops, portals, widgets and accessibility. Each does the
// least its message needs until then.
#include "area/AreaWnd.h"

void CAreaWnd::RefreshPortal() { ReadPortal(); }
void CAreaWnd::BeginRename(int) {}
void CAreaWnd::ShowSettings() {}
void CAreaWnd::FocusArea() {}
void CAreaWnd::Flash() {}
void CAreaWnd::FitToMonitors() {}
bool CAreaWnd::ClampAndSave() { return false; }
void CAreaWnd::MoveCentredOn(POINT) {}
void CAreaWnd::ResetPosition() {}
void CAreaWnd::SetLeftWidth(int, int, bool) {}
bool CAreaWnd::IsOffScreen() const { return false; }

void CAreaWnd::SetDockedEdges(bool above, bool below) {
    if (above == m_dockedAbove && below == m_dockedBelow) return;
    m_dockedAbove = above;
    m_dockedBelow = below;
    if (Hwnd()) InvalidateRect(Hwnd(), nullptr, FALSE);
}

LRESULT CAreaWnd::OnNcHitTest(POINT) { return HTCLIENT; }
void CAreaWnd::OnNcLButtonDblClk(WPARAM, POINT) {}
void CAreaWnd::OnNcMouseMove(WPARAM, POINT) {}
void CAreaWnd::OnNcRButtonUp(WPARAM, POINT) {}
void CAreaWnd::OnNcMouseLeave() { HideTooltip(); }
void CAreaWnd::OnMouseInput(UINT, WPARAM, LPARAM) {}
void CAreaWnd::OnKeyDown(WPARAM) {}
void CAreaWnd::OnKillFocus() { InvalidateRect(Hwnd(), nullptr, TRUE); }
void CAreaWnd::OnContextMenu(POINT) {}

LRESULT CAreaWnd::OnGeometry(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SIZE) {
        ClampScroll();
        InvalidateRect(Hwnd(), nullptr, FALSE);
        return 0;
    }
    return fw::Window::OnMessage(msg, wp, lp);
}

void CAreaWnd::OnTimer(UINT_PTR id) {
    switch (id) {
        case kTimerFade:
            FadeStep();
            break;
        case kTimerHoverText:
            StopTimer(kTimerHoverText);
            break;
        default:
            StopTimer(id);
            break;  // a timer of work not here yet
    }
}

LRESULT CAreaWnd::OnGetObject(WPARAM wp, LPARAM lp) { return fw::Window::OnMessage(WM_GETOBJECT, wp, lp); }
void CAreaWnd::OnCommand(WPARAM, LPARAM) {}
LRESULT CAreaWnd::OnMouseActivate(WPARAM wp, LPARAM lp) { return fw::Window::OnMessage(WM_MOUSEACTIVATE, wp, lp); }
void CAreaWnd::OnMouseLeave() { HideTooltip(); }
bool CAreaWnd::OnSetCursor(WPARAM, LPARAM) { return false; }
void CAreaWnd::OnPrivateMessage(UINT, WPARAM, LPARAM) {}
void CAreaWnd::UpdateHoverText() {}

void CAreaWnd::HideTooltip() {
    if (Hwnd()) StopTimer(kTimerHoverText);
    if (m_hoverPopup) DestroyWindow(m_hoverPopup);
    m_hoverPopup = nullptr;
}

bool CAreaWnd::RegisterDropTarget() { return true; }
void CAreaWnd::RevokeDropTarget() {}
void CAreaWnd::ReadPortal() { ReadItemsFromTab(); }
void CAreaWnd::StartPortalWatch() {}
void CAreaWnd::StopPortalWatch() {}
void CAreaWnd::StartWidget() {}
void CAreaWnd::StopWidget() {}
void CAreaWnd::PaintWidgetBody(HDC, const RECT&, const korv::AreaPaintColors&) {}

int CAreaWnd::MinHeight() const { return TitleBarHeight(); }

int CAreaWnd::ContentHeight() {
    if (m_cfg.kind != L"items") return 0;
    const korv::GridLayout& layout = LayoutItems();
    return TitleBarHeight() + TabStripHeight() + Scale(8) + layout.rowsUsed * layout.cellHeight;
}
