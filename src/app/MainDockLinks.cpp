// The docking pass: which shown areas are docked one below the other, the
// docked edges each area paints, and the link strips across visible gaps.
#include "app/DesktopHost.h"
#include "app/MainWnd.h"
#include "area/AreaWnd.h"
#include "fw/Dpi.h"

namespace korv {

void CMainWnd::UpdateDockLinks(const CAreaWnd* moving, const RECT* movingRect) {
    std::vector<CAreaWnd*> shown;
    std::vector<DockArea> areas;
    for (const auto& w : m_windows.Live()) {
        if (!w->Hwnd() || !IsWindowVisible(w->Hwnd())) continue;
        DockArea a;
        if (w.get() == moving && movingRect) {
            a.rect = *movingRect;
        } else {
            GetWindowRect(w->Hwnd(), &a.rect);
        }
        a.dpi = fw::DpiOf(w->Hwnd());
        shown.push_back(w.get());
        areas.push_back(a);
    }
    const DockLayout layout = ComputeDockLayout(areas, m_hotkeys.Peeking());
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->SetDockedEdges(layout.dockedTop[i], layout.dockedBottom[i]);
    if (layout.strips.empty()) {
        DestroyDockLinks();
        return;
    }
    m_dockLinks.Update(layout.strips, dhost::FindDesktopHost());
}

void CMainWnd::DestroyDockLinks() { m_dockLinks.DestroyAll(); }

}  // namespace korv
