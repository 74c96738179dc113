// Handlers whose behaviour comes with later work on the area: mouse,
// keyboard, rename and search, the context menu, drops, portals, widgets and
// accessibility. Each does the least its message needs until then.
#include "area/AreaWnd.h"

void CAreaWnd::ShowSettings() {}

// Named calls of the mouse handling whose behaviour comes with later work.
void CAreaWnd::OpenItem(int) {}
void CAreaWnd::StartDrag() {}
void CAreaWnd::MirrorCommand(int) {}
void CAreaWnd::OnAgendaViewCommand(int) {}
void CAreaWnd::OnTimerWidgetCommand(int) {}

void CAreaWnd::OnContextMenu(POINT) {}

void CAreaWnd::OnCommand(WPARAM, LPARAM) {}
LRESULT CAreaWnd::OnMouseActivate(WPARAM wp, LPARAM lp) { return fw::Window::OnMessage(WM_MOUSEACTIVATE, wp, lp); }
void CAreaWnd::OnMouseLeave() { HideTooltip(); }

bool CAreaWnd::OnSetCursor(WPARAM, LPARAM) {
    ArmHoverReveal();
    return false;
}

void CAreaWnd::OnPrivateMessage(UINT msg, WPARAM wp, LPARAM) {
    if (msg == kMsgPortalChanged) OnPortalChanged();
    if (msg == CRenameEdit::kMsgRenameDone) OnRenameDone(wp == 1);
    if (msg == CSearchEdit::kMsgSearchEscape) OnSearchEscape();
}

bool CAreaWnd::RegisterDropTarget() { return true; }
void CAreaWnd::RevokeDropTarget() {}
void CAreaWnd::StartWidget() {}
void CAreaWnd::StopWidget() {}
void CAreaWnd::PaintWidgetBody(HDC, const RECT&, const korv::AreaPaintColors&) {}

// Accessible children of the widget kinds and invoking them; the news,
// agenda, mirror and desktops widgets fill them in from their own state.
void CAreaWnd::AppendRssAccChildren(std::vector<acc::AccChild>&) {}
void CAreaWnd::AppendAgendaAccChildren(std::vector<acc::AccChild>&) {}
void CAreaWnd::AppendMirrorAccChildren(std::vector<acc::AccChild>&) {}
void CAreaWnd::AppendDesktopAccChildren(std::vector<acc::AccChild>&) {}
bool CAreaWnd::IsRssGroupRow(int) const { return false; }
void CAreaWnd::ToggleRssGroup(int) {}
void CAreaWnd::OnAgendaItemClick(int) {}
void CAreaWnd::OnDesktopRowClick(int) {}

// Named calls of the keyboard and the search boxes into the help file and the
// widgets; the agenda, news, mirror and snippets widgets fill them in.
void CAreaWnd::OpenHelpFile() {}
void CAreaWnd::StartAgendaRefresh() {}
void CAreaWnd::StartRssRefresh() {}
void CAreaWnd::RequestMirrorDiff() {}
int CAreaWnd::MirrorEngineState() const { return 0; }
RECT CAreaWnd::RssListRect() const { return RECT{}; }
int CAreaWnd::RssContentHeight() const { return 0; }
void CAreaWnd::ScrollRssList(int) {}
void CAreaWnd::OpenRssItem(int) {}
void CAreaWnd::HideRssItems(const std::vector<int>&) {}
void CAreaWnd::RebuildRssList() {}
void CAreaWnd::OnSnippetSearchChange() {}
