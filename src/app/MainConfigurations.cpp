// The main window's side of configurations: switching between them while the
// windows of the one left behind wait hidden for its return, creating,
// duplicating, renaming and deleting them, moving or copying areas between
// them, and binding them to the Windows virtual desktops.
#include "app/AppMessages.h"
#include "app/DesktopHost.h"
#include "app/MainWnd.h"
#include "app/NameDlg.h"
#include "app/NewDesktopDlg.h"
#include "area/AreaWnd.h"
#include "core/DesktopHelpers.h"
#include "core/ErrorText.h"
#include "core/Log.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "dialogs/main/ConfigOrgDlg.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace korv {

namespace {

// Switches the set of area windows on screen to match the active configuration and keeps
// configurations tied to virtual desktops. A switch first changes the active profile in the store,
// then ActivateConfigurationAreas parks the old windows and brings back or creates the new ones,
// and the result is saved last. Menu commands bind the current desktop to the configuration they
// choose, while a desktop change follows a binding already there or asks the user for one. Flags
// guard the flows that run dialogs, because their message loops can call back into this code.
constexpr int kConfigurationToastMs = 3000;
constexpr int kDesktopFailureToastMs = 6000;
constexpr int kTextNoVirtualDesktops = 1005;

}  // namespace

// An unknown id or the one already active skips the switch, but the desktop can still be bound.
// This lets the desktop dialog confirm the current configuration through the same call.
void CMainWnd::SwitchConfiguration(const std::wstring& id, bool bindDesktop) {
    if (m_store.config.FindProfile(id) && id != m_store.config.activeProfile) {
        if (m_hotkeys.InStartMenuMode()) m_hotkeys.SetStartMenuMode(false);
        // Undo steps write into the areas of whichever configuration is active when they run. One
        // left over from before the switch would put the old areas into the new configuration.
        m_undo.Clear();
        const std::wstring oldId = m_store.config.activeProfile;
        m_store.config.SwitchProfile(id);
        ActivateConfigurationAreas(oldId);
        Log::Write(Log::kInfo, L"Konfiguration gewechselt: " + m_store.config.ActiveProfileName());
        RefreshHub();
    }
    if (bindDesktop) BindDesktopToConfiguration();
    SaveConfig();
}

// Expects the active profile in the store to be the new one already. The old id names the
// configuration to park the windows under; an empty one says it no longer exists, so its windows
// are retired.
void CMainWnd::ActivateConfigurationAreas(const std::wstring& oldId) {
    AreaWindowList keep;
    AreaWindowList rest;
    for (auto& w : m_windows.TakeLive()) {
        // This looks the window's area up in the new configuration. An area shown in all
        // configurations keeps its window, so it stays on screen through the switch.
        const AreaCfg* area = m_store.config.FindArea(w->Config().id);
        (area && area->allConfigs && !area->hidden ? keep : rest).push_back(std::move(w));
    }

    if (!oldId.empty()) {
        // Parked windows still exist, so they have to be hidden here or they would stay on the
        // desktop.
        for (const auto& w : rest)
            if (w->Hwnd()) ShowWindow(w->Hwnd(), SW_HIDE);
        m_windows.Park(oldId, std::move(rest));
    } else {
        m_windows.Retire(std::move(rest));
    }
    for (auto& w : keep)
        m_windows.Add(std::move(w));

    // While all areas are hidden, parked windows are given up too, since the other branch ends by
    // showing the live windows.
    if (!m_windows.HasParked(m_store.config.activeProfile) || m_allHidden) {
        m_windows.Retire(m_windows.Unpark(m_store.config.activeProfile));
        for (const AreaCfg& area : m_store.config.areas)
            if (!FindAreaWnd(area.id)) CreateAreaWnd(area);
    } else {
        for (auto& w : m_windows.Unpark(m_store.config.activeProfile)) {
            const AreaCfg* area = m_store.config.FindArea(w->Config().id);
            // The configuration may have changed while its windows were parked. A window is
            // retired if its area is gone or hidden, or if a kept window already shows the same
            // area, which would otherwise appear twice.
            if (!area || area->hidden || FindAreaWnd(area->id)) {
                m_windows.Retire(std::move(w));
            } else {
                m_windows.Add(std::move(w));
            }
        }
        // Covers areas that have no parked window, such as one moved into this configuration while
        // another was active.
        for (const AreaCfg& area : m_store.config.areas)
            if (!FindAreaWnd(area.id)) CreateAreaWnd(area);
        // Settings may have changed while these windows were parked, so they receive the current
        // values before they are shown. SW_SHOWNA shows them without taking the focus.
        for (const auto& w : m_windows.Live()) {
            w->gridSize = m_store.config.grid;
            w->itemsAlpha = m_store.config.itemsAlpha;
            w->otherAlpha = m_store.config.otherAlpha;
            w->ApplyOpacity();
            w->SetHoverReveal(m_store.config.itemsHover);
            w->FitToMonitors();
            w->SetRaised(m_hotkeys.Peeking());
            if (w->Hwnd()) ShowWindow(w->Hwnd(), SW_SHOWNA);
        }
        RefreshVirtualPortals();
    }
    if (HWND host = dhost::FindDesktopHost()) dhost::SetDesktopIconsAlpha(host, 255);
    m_backdrop.Reset();
    // No strip may go on joining windows that were just parked.
    UpdateDockLinks(nullptr, nullptr);
    Log::Write(Log::kInfo, L"Bereiche der Konfiguration aktiviert: " + std::to_wstring(m_windows.Live().size()));
}

void CMainWnd::OnSelectConfiguration(UINT cmd) {
    // The menu position is the distance from the first command: first + 2 selects profiles[2]. A
    // smaller command wraps to a huge unsigned number and fails the range check below.
    const size_t n = cmd - kCmdConfigurationFirst;
    if (n >= m_store.config.profiles.size()) return;
    SwitchConfiguration(m_store.config.profiles[n].id, true);
    ShowToast(fw::FormatText(Tr(288), {m_store.config.ActiveProfileName()}), L"", {}, kConfigurationToastMs);
}

// The name goes in as the suggestion and comes back changed on success alone. Cancelling or
// leaving the field empty returns false.
bool CMainWnd::PromptName(const std::wstring& caption, std::wstring& name) {
    SetForegroundWindow(Hwnd());
    CNameDlg dialog(Hwnd(), caption, name);
    if (dialog.Run() != IDOK || dialog.Name().empty()) return false;
    name = dialog.Name();
    return true;
}

void CMainWnd::NewConfiguration(bool duplicate) {
    // The default profile has to exist before the count is taken. With one profile the suggested
    // name gets the number 2.
    m_store.config.EnsureDefaultProfile();
    std::wstring name = duplicate ? fw::FormatText(Tr(285), {m_store.config.ActiveProfileName()})
                                  : fw::FormatText(Tr(284), {static_cast<int64_t>(m_store.config.profiles.size() + 1)});
    if (!PromptName(Tr(286), name)) return;
    const std::wstring id = m_store.config.AddProfile(name, duplicate);
    SwitchConfiguration(id, true);
    ShowToast(fw::FormatText(Tr(288), {m_store.config.ActiveProfileName()}), L"", {}, kConfigurationToastMs);
}

void CMainWnd::OnRenameConfiguration() {
    std::wstring name = m_store.config.ActiveProfileName();
    if (!PromptName(Tr(286), name) || !m_store.config.RenameProfile(m_store.config.activeProfile, name)) return;
    SaveConfig();
    RefreshHub();
    ShowToast(fw::FormatText(Tr(553), {m_store.config.ActiveProfileName()}), L"", {}, kConfigurationToastMs);
}

void CMainWnd::OnDeleteConfiguration() {
    // The last configuration cannot be deleted, so there is a remaining one to switch to.
    if (m_store.config.profiles.size() < 2) return;
    const std::wstring question = fw::FormatText(Tr(289), {m_store.config.ActiveProfileName()});
    if (fw::ShowMessageBox(Hwnd(), question, Tr(0), MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    if (m_hotkeys.InStartMenuMode()) m_hotkeys.SetStartMenuMode(false);
    m_undo.Clear();
    const std::wstring oldId = m_store.config.activeProfile;
    if (!m_store.config.DeleteProfile(oldId)) return;
    // All live windows are retired, even those of areas shown in all configurations; the call
    // below then builds the new set from nothing.
    m_windows.Retire(m_windows.TakeLive());
    m_windows.Retire(m_windows.Unpark(oldId));
    ActivateConfigurationAreas(L"");
    // The current desktop was bound to the deleted configuration or to none, so it now gets the
    // one that took its place.
    BindDesktopToConfiguration();
    SaveConfig();
    RefreshHub();
    ShowToast(fw::FormatText(Tr(288), {m_store.config.ActiveProfileName()}), L"", {}, kConfigurationToastMs);
}

void CMainWnd::OnProfileOrganize() {
    if (m_configOrgOpen) return;
    m_configOrgOpen = true;
    SetForegroundWindow(Hwnd());
    CConfigOrgDlg dialog(
        m_store.config,
        [this](const std::wstring& from, const std::wstring& to, const std::vector<std::wstring>& ids, bool move) {
            return TransferAreasUi(from, to, ids, move);
        },
        Hwnd());
    dialog.Run();
    m_configOrgOpen = false;
}

// Returns the number of areas transferred, or -1 when nothing was done, so the dialog can tell the
// two apart.
int CMainWnd::TransferAreasUi(const std::wstring& from, const std::wstring& to, const std::vector<std::wstring>& ids,
                              bool move) {
    if (from == to || ids.empty() || !m_store.config.ProfileAreas(from) || !m_store.config.ProfileAreas(to)) return -1;
    const std::vector<std::wstring> moved = m_store.config.TransferAreas(from, to, ids, move);
    if (moved.empty()) return -1;
    SyncAreaWindows();
    SaveConfig();
    const int count = static_cast<int>(moved.size());
    Log::Write(Log::kInfo, (move ? L"Bereiche verschoben: " : L"Bereiche kopiert: ") + std::to_wstring(count));
    PushUndo(Tr(move ? 918 : 917), [this, from, to, moved, move] {
        // A move is undone by moving the same ids back. A copy is undone by deleting the copies
        // from the target, whose ids TransferAreas returned; the originals stay untouched.
        if (move) {
            m_store.config.TransferAreas(to, from, moved, true);
        } else if (std::vector<AreaCfg>* target = m_store.config.ProfileAreas(to)) {
            const std::unordered_set<std::wstring> copies(moved.begin(), moved.end());
            std::erase_if(*target, [&](const AreaCfg& a) { return copies.count(a.id) != 0; });
        }
        SyncAreaWindows();
        SaveConfig();
    });
    return count;
}

// ---------------------------------------------------------------------------
// Virtual desktops

void CMainWnd::CheckVirtualDesktop() {
    // Returns before the new id is recorded, so a desktop change during the dialog is picked up by
    // the next check after it closes.
    if (m_desktopFlowRunning) return;
    const std::wstring id = dhost::CurrentDesktopId();
    if (id.empty() || id == m_lastDesktopId) return;
    m_lastDesktopId = id;
    auto bound = m_store.config.desktopProfiles.find(id);
    // A binding to a configuration that has since been deleted counts as no binding, and the user
    // is asked again.
    if (bound == m_store.config.desktopProfiles.end() || !m_store.config.FindProfile(bound->second)) {
        OnNewVirtualDesktop(id);
    } else if (bound->second != m_store.config.activeProfile) {
        // The binding was just read from the map, so it need not be written again.
        SwitchConfiguration(bound->second, false);
    }
}

void CMainWnd::BindDesktopToConfiguration() {
    // Does nothing until a first desktop id is known, which keeps an empty key out of the map.
    if (!m_lastDesktopId.empty()) m_store.config.desktopProfiles[m_lastDesktopId] = m_store.config.activeProfile;
}

void CMainWnd::OnNewVirtualDesktop(const std::wstring& desktopId) {
    m_desktopFlowRunning = true;
    std::vector<VDesktop> desktops;
    std::wstring current;
    dhost::ListDesktops(desktops, current);
    std::wstring name = Tr(935);
    const int index = FindDesktopIndex(desktops, desktopId);
    // If the desktop is not in the list, the general name set above stays as the suggestion.
    if (index >= 0) name = DesktopDisplayName(desktops[static_cast<size_t>(index)], index);

    SetForegroundWindow(Hwnd());
    m_store.config.EnsureDefaultProfile();
    // The dialog reads a copy: nothing else may change the list under it, but
    // its modal loop runs the main window's other messages.
    const std::vector<Profile> profiles = m_store.config.profiles;
    CNewDesktopDlg dialog(Hwnd(), name, m_store.config.activeProfile, &profiles);
    if (dialog.Run() == IDOK) {
        dhost::SetDesktopName(desktopId, dialog.Name());
        if (dialog.CreateNew()) {
            SwitchConfiguration(m_store.config.AddProfile(dialog.Name(), false), true);
            ShowToast(fw::FormatText(Tr(288), {m_store.config.ActiveProfileName()}), L"", {}, kConfigurationToastMs);
        } else {
            // Remembered before the switch, so the toast appears only if the configuration really
            // changed.
            const std::wstring before = m_store.config.activeProfile;
            SwitchConfiguration(dialog.ChosenId(), true);
            if (dialog.ChosenId() != before)
                ShowToast(fw::FormatText(Tr(288), {m_store.config.ActiveProfileName()}), L"", {},
                          kConfigurationToastMs);
        }
        for (const auto& w : m_windows.Live())
            if (w->Hwnd()) InvalidateRect(w->Hwnd(), nullptr, FALSE);
    } else {
        // Cancelling still binds the desktop to the active configuration; otherwise the same
        // question would return on each visit.
        BindDesktopToConfiguration();
        SaveConfig();
    }
    m_desktopFlowRunning = false;
}

void CMainWnd::OnNewVirtualDesktopMsg() {
    // Without virtual desktops the keys would do nothing, and nothing would
    // tell the user why.
    std::vector<VDesktop> desktops;
    std::wstring current;
    std::wstring reason;
    if (!dhost::ListDesktops(desktops, current)) {
        Log::Write(Log::kWarn, L"Neuer Desktop nicht angelegt: keine virtuellen Desktops");
        reason = Tr(kTextNoVirtualDesktops);
    } else if (!dhost::NewDesktop()) {
        // Read before the log is written, because writing the log may itself change the last
        // error.
        const DWORD error = GetLastError();
        Log::Write(Log::kWarn, L"Neuer Desktop nicht angelegt: SendInput, Fehler " + std::to_wstring(error));
        reason = Win32ErrorSentence(error);
    } else {
        return;
    }
    ShowToast(std::wstring(Tr(942)) + L" " + reason, L"", {}, kDesktopFailureToastMs);
}

}  // namespace korv
