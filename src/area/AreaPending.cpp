// Handlers whose behaviour comes with later work on the area: mouse,
// keyboard, rename and search, drops, portals, widgets and accessibility.
// Each does the least its message needs until then.
#include "area/AreaWnd.h"


// Named calls of the mouse handling whose behaviour comes with later work.
void CAreaWnd::MirrorCommand(int) {}
void CAreaWnd::OnAgendaViewCommand(int) {}
void CAreaWnd::OnTimerWidgetCommand(int) {}

LRESULT CAreaWnd::OnMouseActivate(WPARAM wp, LPARAM lp) { return fw::Window::OnMessage(WM_MOUSEACTIVATE, wp, lp); }
void CAreaWnd::OnMouseLeave() { HideTooltip(); }

bool CAreaWnd::OnSetCursor(WPARAM, LPARAM) {
    ArmHoverReveal();
    return false;
}

void CAreaWnd::OnPrivateMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == korv::area::kMsgPortalChanged) OnPortalChanged();
    if (msg == korv::area::kMsgRenameDone) OnRenameDone(wp == 1);
    if (msg == korv::area::kMsgSearchEscape) OnSearchEscape();
    if (msg == korv::area::kMsgGroupLaunched) OnGroupLaunched(lp);
}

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
void CAreaWnd::OpenHelpFile() {
    if (m_host.openHelp) m_host.openHelp();
}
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

// Named calls of the context menu and the settings hand-off: the widget
// controls and the widgets' own state and commands.
void CAreaWnd::OnSnippetKeywordChange() {}
int CAreaWnd::SnippetItemHitTest(POINT) { return -1; }
int CAreaWnd::HitTestRssRow(POINT) { return -1; }
int CAreaWnd::MirrorPairHitTest(POINT) { return -1; }
void CAreaWnd::FillWidgetMenuFacts(korv::AreaMenuFacts&, int, int, int) {}
void CAreaWnd::InsertSnippetItem(int) {}
void CAreaWnd::SnippetItemCommand(int, int) {}
void CAreaWnd::SaveSnippetAsNote(int) {}
void CAreaWnd::ToggleRssRead(int) {}
void CAreaWnd::ToggleRssStar(int) {}
void CAreaWnd::CopyRssItemToClipboard(int) {}
void CAreaWnd::MarkVisibleRssRead() {}
void CAreaWnd::UndoRssHide() {}
void CAreaWnd::ClearRssDismissed() {}
void CAreaWnd::ShowRssErrors() {}
int CAreaWnd::RssShownRowCount() const { return 0; }
int CAreaWnd::RssMatchingItemCount() const { return 0; }
void CAreaWnd::MirrorPairCommand(int) {}
void CAreaWnd::ApplyMirrorModel(bool) {}
void CAreaWnd::CopySystemSummary() {}
void CAreaWnd::ResetAgendaView() {}
void CAreaWnd::ResetSnippetView() {}
void CAreaWnd::ResetFeedView() {}
void CAreaWnd::ApplyNotePanelOptions() {}
