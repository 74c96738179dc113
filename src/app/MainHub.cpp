// The hub: its rows, the callbacks behind its buttons, the display menu it
// opens, and what follows once it has closed (a new area, the settings, or a
// command of the display menu).
#include "app/AppMessages.h"
#include "app/ConfigurationMenu.h"
#include "app/MainWnd.h"
#include "area/AreaWnd.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "dialogs/main/HubDlg.h"
#include "fw/FormatText.h"

namespace korv {

namespace {

// Runs the hub as a modal dialog on the stack and hands it callbacks into the main window, so its
// buttons act on areas while it is still open. Its rows come from the configuration, with the
// state of the area's window added where there is one. A new area, the settings or a menu command
// wait until the dialog has returned, and at most one of them follows.
constexpr int kPositionToastMs = 3000;

}  // namespace

void CMainWnd::OpenHub() {
    if (m_hubOpen) return;
    m_hubOpen = true;
    StopTimer(kTimerTrayHover);
    // The start-menu mode holds the area windows in front, so it ends before the hub comes up.
    if (m_hotkeys.InStartMenuMode()) m_hotkeys.SetStartMenuMode(false);
    SetForegroundWindow(Hwnd());

    CHubDlg hub([this] { return BuildHubItems(); }, [this](const std::wstring& id) { ShowAreaFromHub(id); },
                [this](const std::wstring& id) { return DeleteArea(id); }, Hwnd());
    hub.bringToPointer = [this](const std::wstring& id) { BringAreaToPointer(id); };
    hub.resetPosition = [this](const std::wstring& id) { ResetAreaPosition(id); };
    hub.hide = [this](const std::wstring& id) { HideArea(id, true); };
    // Hands the chosen command back to the hub instead of running it here, inside the hub's modal
    // loop.
    hub.moreMenu = [this](HWND anchor) -> UINT {
        fw::PopupMenu menu;
        FillDisplayMenu(menu);
        POINT at{};
        GetCursorPos(&at);
        return menu.TrackCommand(anchor, at, TPM_RIGHTBUTTON);
    };
    // Points to a local object, so it is valid only during Run and is cleared right after.
    // RefreshHub tests it and does nothing when no hub is open.
    m_hub = &hub;
    const INT_PTR result = hub.Run();
    m_hub = nullptr;
    m_hubOpen = false;

    if (result == IDOK && !hub.Kind().empty()) {
        StartNew(hub.Kind().c_str());
    } else if (hub.SettingsRequested()) {
        OpenSettings(0);
    } else if (hub.MoreCommand() != 0) {
        // Runs once the hub's own loop is gone.
        PostMessageW(Hwnd(), WM_COMMAND, hub.MoreCommand(), 0);
    }
}

void CMainWnd::RefreshHub() {
    if (m_hub && m_hub->Hwnd()) m_hub->RefreshList();
}

std::vector<HubItem> CMainWnd::BuildHubItems() const {
    std::vector<HubItem> rows;
    for (const AreaCfg& area : m_store.config.areas) {
        // A hidden area is listed without a window lookup, and a row without a window is never
        // marked as off screen.
        const CAreaWnd* wnd = area.hidden ? nullptr : FindAreaWnd(area.id);
        rows.push_back(HubItem{area.id, area.title, area.kind, area.hidden, wnd && wnd->IsOffScreen()});
    }
    return rows;
}

void CMainWnd::ShowAreaFromHub(const std::wstring& areaId) {
    const AreaCfg* area = m_store.config.FindArea(areaId);
    // Unhiding comes first so that the window lookup below can find the area. If there is still no
    // window, nothing more happens.
    if (area && area->hidden) HideArea(areaId, false);
    if (CAreaWnd* wnd = FindAreaWnd(areaId)) {
        wnd->ClampAndSave();
        wnd->BringToFront();
        wnd->Flash();
    }
}

void CMainWnd::BringAreaToPointer(const std::wstring& areaId) {
    CAreaWnd* wnd = FindAreaWnd(areaId);
    if (!wnd) return;
    POINT at{};
    GetCursorPos(&at);
    wnd->MoveCentredOn(at);
    if (const AreaCfg* area = m_store.config.FindArea(areaId))
        ShowToast(fw::FormatText(Tr(562), {area->title}), L"", {}, kPositionToastMs);
}

void CMainWnd::ResetAreaPosition(const std::wstring& areaId) {
    CAreaWnd* wnd = FindAreaWnd(areaId);
    if (!wnd) return;
    wnd->ResetPosition();
    if (const AreaCfg* area = m_store.config.FindArea(areaId))
        ShowToast(fw::FormatText(Tr(563), {area->title}), L"", {}, kPositionToastMs);
}

void CMainWnd::FillDisplayMenu(fw::PopupMenu& menu) {
    // Runs before the submenu's title and entries are built, since both are read from the
    // configuration.
    m_store.config.EnsureDefaultProfile();
    menu.AddSubmenu(ConfigurationMenuTitle(m_store.config), BuildConfigurationMenu(m_store.config));
    const bool noWindows = m_windows.Live().empty();
    menu.AddItem(kCmdHideAll, Tr(295), false, m_allHidden);
    menu.AddItem(kCmdOpacityItems, Tr(248), noWindows, false);
    menu.AddItem(kCmdOpacityOthers, Tr(250), noWindows, false);
    menu.AddItem(kCmdBackground, Tr(290));
    menu.AddSeparator();
    menu.AddItem(kCmdHelp, Tr(544));
}

}  // namespace korv
