// Handlers whose behaviour comes with later work on the area: mouse,
// keyboard, rename and search, the context menu, drops, portals, widgets and
// accessibility. Each does the least its message needs until then.
#include "area/AreaWnd.h"

void CAreaWnd::BeginRename(int) {}
void CAreaWnd::ShowSettings() {}

// Named calls of the mouse handling whose behaviour comes with later work.
void CAreaWnd::OpenItem(int) {}
void CAreaWnd::ToggleFeedSearch() {}
void CAreaWnd::MirrorCommand(int) {}
void CAreaWnd::OnAgendaViewCommand(int) {}
void CAreaWnd::OnTimerWidgetCommand(int) {}

void CAreaWnd::OnKeyDown(WPARAM) {}
void CAreaWnd::OnKillFocus() { InvalidateRect(Hwnd(), nullptr, TRUE); }
void CAreaWnd::OnContextMenu(POINT) {}

LRESULT CAreaWnd::OnGetObject(WPARAM wp, LPARAM lp) { return fw::Window::OnMessage(WM_GETOBJECT, wp, lp); }
void CAreaWnd::OnCommand(WPARAM, LPARAM) {}
LRESULT CAreaWnd::OnMouseActivate(WPARAM wp, LPARAM lp) { return fw::Window::OnMessage(WM_MOUSEACTIVATE, wp, lp); }
void CAreaWnd::OnMouseLeave() { HideTooltip(); }

bool CAreaWnd::OnSetCursor(WPARAM, LPARAM) {
    ArmHoverReveal();
    return false;
}

void CAreaWnd::OnPrivateMessage(UINT msg, WPARAM, LPARAM) {
    if (msg == kMsgPortalChanged) OnPortalChanged();
}

void CAreaWnd::StartWidget() {}
void CAreaWnd::StopWidget() {}
void CAreaWnd::PaintWidgetBody(HDC, const RECT&, const korv::AreaPaintColors&) {}
