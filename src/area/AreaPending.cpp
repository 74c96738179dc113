// Handlers whose behaviour comes with later work on the area: mouse,
// keyboard, rename and search, drops, portals, widgets and accessibility.
// Each does the least its message needs until then.
#include "area/AreaWnd.h"

#include "area/AreaHandOffs.h"

void CAreaWnd::BeginRename(int) {}

// Named calls of the mouse handling whose behaviour comes with later work.
void CAreaWnd::StartDrag() {}
void CAreaWnd::ToggleFeedSearch() {}
void CAreaWnd::MirrorCommand(int) {}
void CAreaWnd::OnAgendaViewCommand(int) {}
void CAreaWnd::OnTimerWidgetCommand(int) {}

void CAreaWnd::OnKeyDown(WPARAM) {}
void CAreaWnd::OnKillFocus() { InvalidateRect(Hwnd(), nullptr, TRUE); }

LRESULT CAreaWnd::OnGetObject(WPARAM wp, LPARAM lp) { return fw::Window::OnMessage(WM_GETOBJECT, wp, lp); }
LRESULT CAreaWnd::OnMouseActivate(WPARAM wp, LPARAM lp) { return fw::Window::OnMessage(WM_MOUSEACTIVATE, wp, lp); }
void CAreaWnd::OnMouseLeave() { HideTooltip(); }

bool CAreaWnd::OnSetCursor(WPARAM, LPARAM) {
    ArmHoverReveal();
    return false;
}

void CAreaWnd::OnPrivateMessage(UINT msg, WPARAM, LPARAM lp) {
    if (msg == kMsgPortalChanged) OnPortalChanged();
    if (msg == kMsgGroupLaunched) OnGroupLaunched(lp);
}

bool CAreaWnd::RegisterDropTarget() { return true; }
void CAreaWnd::RevokeDropTarget() {}
void CAreaWnd::StartWidget() {}
void CAreaWnd::StopWidget() {}
void CAreaWnd::PaintWidgetBody(HDC, const RECT&, const korv::AreaPaintColors&) {}

// Named calls of the context menu and the settings hand-off: the rename edit,
// the title and widget controls and the widgets' own state and commands.
void CAreaWnd::BeginRenameItem(int) {}
void CAreaWnd::OnSearchChange() {}
void CAreaWnd::OnSnippetSearchChange() {}
void CAreaWnd::OnSnippetKeywordChange() {}
int CAreaWnd::SnippetItemHitTest(POINT) { return -1; }
int CAreaWnd::HitTestRssRow(POINT) { return -1; }
int CAreaWnd::MirrorPairHitTest(POINT) { return -1; }
void CAreaWnd::FillWidgetMenuFacts(korv::AreaMenuFacts&, int, int, int) {}
void CAreaWnd::InsertSnippetItem(int) {}
void CAreaWnd::SnippetItemCommand(int, int) {}
void CAreaWnd::SaveSnippetAsNote(int) {}
void CAreaWnd::OpenRssItem(int) {}
void CAreaWnd::HideRssItems(const std::vector<int>&) {}
void CAreaWnd::ToggleRssRead(int) {}
void CAreaWnd::ToggleRssStar(int) {}
void CAreaWnd::CopyRssItemToClipboard(int) {}
void CAreaWnd::MarkVisibleRssRead() {}
void CAreaWnd::UndoRssHide() {}
void CAreaWnd::ClearRssDismissed() {}
void CAreaWnd::ShowRssErrors() {}
void CAreaWnd::StartRssRefresh() {}
int CAreaWnd::RssShownRowCount() const { return 0; }
int CAreaWnd::RssMatchingItemCount() const { return 0; }
void CAreaWnd::StartAgendaRefresh() {}
void CAreaWnd::MirrorPairCommand(int) {}
void CAreaWnd::ApplyMirrorModel(bool) {}
void CAreaWnd::CopySystemSummary() {}
void CAreaWnd::ResetAgendaView() {}
void CAreaWnd::ResetSnippetView() {}
void CAreaWnd::ResetFeedView() {}
void CAreaWnd::ApplyNotePanelOptions() {}

// Calls into the settings dialog, the script runner, the notes glue and the
// system-information widget, which come with their own work.
namespace korv {
bool RunAreaSettingsDlg(AreaCfg&, HWND, const std::wstring&) { return false; }
std::wstring RunScript(const AreaItem&) { return {}; }
std::wstring MarkdownLinkList(const std::vector<std::wstring>&) { return {}; }
bool SystemToolExists(const std::wstring&) { return false; }
void OpenSystemTool(const std::wstring&) {}
}  // namespace korv
