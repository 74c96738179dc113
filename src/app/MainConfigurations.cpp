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

constexpr int kConfigurationToastMs = 3000;
constexpr int kDesktopFailureToastMs = 4000;

bool ListHoldsArea(const CMainWnd::AreaWindowList& list, const std::wstring& id) {
    return std::any_of(list.begin(), list.end(), [&](const auto& w) { return w->Config().id == id; });
}

}  // namespace

const CMainWnd::AreaWindowList* CMainWnd::ParkedWindows(const std::wstring& profileId) const {
    auto it = m_parkedWnds.find(profileId);
    return it == m_parkedWnds.end() ? nullptr : &it->second;
}

void CMainWnd::SwitchConfiguration(const std::wstring& id, bool bindDesktop) {
    if (m_config.FindProfile(id) && id != m_config.activeProfile) {
        if (m_startMenuMode) SetStartMenuMode(false);
        m_undo.Clear();
        const std::wstring oldId = m_config.activeProfile;
        m_config.SwitchProfile(id);
        ActivateConfigurationAreas(oldId);
        Log::Write(Log::kInfo, L"Konfiguration gewechselt: " + m_config.ActiveProfileName());
        RefreshHub();
    }
    if (bindDesktop) BindDesktopToConfiguration();
    SaveConfig();
}

void CMainWnd::ActivateConfigurationAreas(const std::wstring& oldId) {
    AreaWindowList keep;
    AreaWindowList rest;
    for (auto& w : m_areaWnds) {
        const AreaCfg* area = m_config.FindArea(w->Config().id);
        (area && area->allConfigs && !area->hidden ? keep : rest).push_back(std::move(w));
    }
    m_areaWnds.clear();

    if (!oldId.empty()) {
        for (const auto& w : rest)
            if (w->Hwnd()) ShowWindow(w->Hwnd(), SW_HIDE);
        AreaWindowList replaced = std::exchange(m_parkedWnds[oldId], std::move(rest));
        for (auto& w : replaced)
            RetireAreaWindow(std::move(w));
    } else {
        for (auto& w : rest)
            RetireAreaWindow(std::move(w));
    }
    m_areaWnds = std::move(keep);

    auto parked = m_parkedWnds.find(m_config.activeProfile);
    if (parked == m_parkedWnds.end() || m_allHidden) {
        if (parked != m_parkedWnds.end()) {
            AreaWindowList gone = std::move(parked->second);
            m_parkedWnds.erase(parked);
            for (auto& w : gone)
                RetireAreaWindow(std::move(w));
        }
        for (const AreaCfg& area : m_config.areas)
            if (!FindAreaWnd(area.id)) CreateAreaWnd(area);
    } else {
        AreaWindowList stored = std::move(parked->second);
        m_parkedWnds.erase(parked);
        for (auto& w : stored) {
            const AreaCfg* area = m_config.FindArea(w->Config().id);
            if (!area || area->hidden || ListHoldsArea(m_areaWnds, area->id)) {
                RetireAreaWindow(std::move(w));
            } else {
                m_areaWnds.push_back(std::move(w));
            }
        }
        for (const AreaCfg& area : m_config.areas)
            if (!FindAreaWnd(area.id)) CreateAreaWnd(area);
        for (const auto& w : m_areaWnds) {
            w->gridSize = m_config.grid;
            w->itemsAlpha = m_config.itemsAlpha;
            w->otherAlpha = m_config.otherAlpha;
            w->ApplyOpacity();
            w->SetHoverReveal(m_config.itemsHover);
            w->FitToMonitors();
            w->SetRaised(m_peeking);
            if (w->Hwnd()) ShowWindow(w->Hwnd(), SW_SHOWNA);
        }
        RefreshVirtualPortals();
    }
    if (HWND host = dhost::FindDesktopHost()) dhost::SetDesktopIconsAlpha(host, 255);
    m_backdrop.Reset();
    // No strip may go on joining windows that were just parked.
    UpdateDockLinks(nullptr, nullptr);
    Log::Write(Log::kInfo, L"Bereiche der Konfiguration aktiviert: " + std::to_wstring(m_areaWnds.size()));
}

void CMainWnd::OnSelectConfiguration(UINT cmd) {
    const size_t n = cmd - kCmdConfigurationFirst;
    if (n >= m_config.profiles.size()) return;
    SwitchConfiguration(m_config.profiles[n].id, true);
    ShowToast(fw::FormatText(Tr(288), {m_config.ActiveProfileName()}), L"", {}, kConfigurationToastMs);
}

bool CMainWnd::PromptName(const std::wstring& caption, std::wstring& name) {
    SetForegroundWindow(Hwnd());
    CNameDlg dialog(Hwnd(), caption, name);
    if (dialog.Run() != IDOK || dialog.Name().empty()) return false;
    name = dialog.Name();
    return true;
}

void CMainWnd::NewConfiguration(bool duplicate) {
    m_config.EnsureDefaultProfile();
    std::wstring name = duplicate ? fw::FormatText(Tr(285), {m_config.ActiveProfileName()})
                                  : fw::FormatText(Tr(284), {static_cast<int64_t>(m_config.profiles.size() + 1)});
    if (!PromptName(Tr(286), name)) return;
    const std::wstring id = m_config.AddProfile(name, duplicate);
    SwitchConfiguration(id, true);
    ShowToast(fw::FormatText(Tr(288), {m_config.ActiveProfileName()}), L"", {}, kConfigurationToastMs);
}

void CMainWnd::OnRenameConfiguration() {
    std::wstring name = m_config.ActiveProfileName();
    if (!PromptName(Tr(286), name) || !m_config.RenameProfile(m_config.activeProfile, name)) return;
    SaveConfig();
    RefreshHub();
    ShowToast(fw::FormatText(Tr(553), {m_config.ActiveProfileName()}), L"", {}, kConfigurationToastMs);
}

void CMainWnd::OnDeleteConfiguration() {
    if (m_config.profiles.size() < 2) return;
    const std::wstring question = fw::FormatText(Tr(289), {m_config.ActiveProfileName()});
    if (fw::ShowMessageBox(Hwnd(), question, Tr(0), MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    if (m_startMenuMode) SetStartMenuMode(false);
    m_undo.Clear();
    const std::wstring oldId = m_config.activeProfile;
    if (!m_config.DeleteProfile(oldId)) return;
    AreaWindowList all = std::move(m_areaWnds);
    m_areaWnds.clear();
    for (auto& w : all)
        RetireAreaWindow(std::move(w));
    if (auto parked = m_parkedWnds.find(oldId); parked != m_parkedWnds.end()) {
        AreaWindowList gone = std::move(parked->second);
        m_parkedWnds.erase(parked);
        for (auto& w : gone)
            RetireAreaWindow(std::move(w));
    }
    ActivateConfigurationAreas(L"");
    BindDesktopToConfiguration();
    SaveConfig();
    RefreshHub();
    ShowToast(fw::FormatText(Tr(288), {m_config.ActiveProfileName()}), L"", {}, kConfigurationToastMs);
}

void CMainWnd::OnProfileOrganize() {
    if (m_configOrgOpen) return;
    m_configOrgOpen = true;
    SetForegroundWindow(Hwnd());
    CConfigOrgDlg dialog(
        m_config,
        [this](const std::wstring& from, const std::wstring& to, const std::vector<std::wstring>& ids, bool move) {
            return TransferAreasUi(from, to, ids, move);
        },
        Hwnd());
    dialog.Run();
    m_configOrgOpen = false;
}

int CMainWnd::TransferAreasUi(const std::wstring& from, const std::wstring& to, const std::vector<std::wstring>& ids,
                              bool move) {
    if (from == to || ids.empty() || !m_config.ProfileAreas(from) || !m_config.ProfileAreas(to)) return -1;
    const std::vector<std::wstring> moved = m_config.TransferAreas(from, to, ids, move);
    if (moved.empty()) return -1;
    SyncAreaWindows();
    SaveConfig();
    const int count = static_cast<int>(moved.size());
    Log::Write(Log::kInfo, (move ? L"Bereiche verschoben: " : L"Bereiche kopiert: ") + std::to_wstring(count));
    PushUndo(Tr(move ? 918 : 917), [this, from, to, moved, move] {
        if (move) {
            m_config.TransferAreas(to, from, moved, true);
        } else if (std::vector<AreaCfg>* target = m_config.ProfileAreas(to)) {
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
    if (m_desktopFlowRunning) return;
    const std::wstring id = dhost::CurrentDesktopId();
    if (id.empty() || id == m_lastDesktopId) return;
    m_lastDesktopId = id;
    auto bound = m_config.desktopProfiles.find(id);
    if (bound == m_config.desktopProfiles.end() || !m_config.FindProfile(bound->second)) {
        OnNewVirtualDesktop(id);
    } else if (bound->second != m_config.activeProfile) {
        SwitchConfiguration(bound->second, false);
    }
}

void CMainWnd::BindDesktopToConfiguration() {
    if (!m_lastDesktopId.empty()) m_config.desktopProfiles[m_lastDesktopId] = m_config.activeProfile;
}

void CMainWnd::OnNewVirtualDesktop(const std::wstring& desktopId) {
    m_desktopFlowRunning = true;
    std::vector<VDesktop> desktops;
    std::wstring current;
    dhost::ListDesktops(desktops, current);
    std::wstring name = Tr(935);
    const int index = FindDesktopIndex(desktops, desktopId);
    if (index >= 0) name = DesktopDisplayName(desktops[static_cast<size_t>(index)], index);

    SetForegroundWindow(Hwnd());
    m_config.EnsureDefaultProfile();
    // The dialog reads a copy: nothing else may change the list under it, but
    // its modal loop runs the main window's other messages.
    const std::vector<Profile> profiles = m_config.profiles;
    CNewDesktopDlg dialog(Hwnd(), name, m_config.activeProfile, &profiles);
    if (dialog.Run() == IDOK) {
        dhost::SetDesktopName(desktopId, dialog.Name());
        if (dialog.CreateNew()) {
            SwitchConfiguration(m_config.AddProfile(dialog.Name(), false), true);
            ShowToast(fw::FormatText(Tr(288), {m_config.ActiveProfileName()}), L"", {}, kConfigurationToastMs);
        } else {
            const std::wstring before = m_config.activeProfile;
            SwitchConfiguration(dialog.ChosenId(), true);
            if (dialog.ChosenId() != before)
                ShowToast(fw::FormatText(Tr(288), {m_config.ActiveProfileName()}), L"", {}, kConfigurationToastMs);
        }
        for (const auto& w : m_areaWnds)
            if (w->Hwnd()) InvalidateRect(w->Hwnd(), nullptr, FALSE);
    } else {
        BindDesktopToConfiguration();
        SaveConfig();
    }
    m_desktopFlowRunning = false;
}

void CMainWnd::OnNewVirtualDesktopMsg() {
    if (!dhost::NewDesktop()) ShowToast(Tr(942), L"", {}, kDesktopFailureToastMs);
}

}  // namespace korv
