// Opening an item of the active tab (groups launch, scripts run, everything
// else goes to the shell and into the usage history) and the hand-off of the
// settings dialog's result (and of the countdown's set-time dialog) into the live area.
#include "area/AreaWnd.h"

#include "area/AreaReveal.h"
#include "area/AreaWidgetHost.h"
#include "area/BackgroundImageCache.h"
#include "area/SettingsCarry.h"
#include "core/Log.h"
#include "core/Popups.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "mirror/ui/MirrorCompareDlg.h"
#include "core/config/MirrorAreaOptions.h"

namespace {

constexpr int kOpenFailedToastMs = 6000;

}  // namespace

void CAreaWnd::OpenItem(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_view.Items().size()) return;
    const korv::AreaItem item = m_view.Items()[static_cast<size_t>(index)];
    if (item.group) {
        LaunchGroup(index);
        return;
    }
    // The runner asks about a downloaded script, the shell may show windows
    // of its own: either is a modal loop.
    ModalLoop loop(*this);
    if (item.script) {
        // Without a runner nothing can start the script: that is a failure, not a start.
        const std::wstring error =
            m_host.runScript ? m_host.runScript(item.path, Hwnd()) : std::wstring(L"Kein Script-Ausführer vorhanden");
        if (error.empty()) return;
        korv::Log::Write(korv::Log::kWarn, L"Script nicht gestartet: " + item.path + L" (" + error + L")");
        fw::ShowMessageBox(Hwnd(), fw::FormatText(korv::Tr(329), {item.label, error}), korv::Tr(321),
                           MB_ICONWARNING | MB_OK);
        return;
    }
    if (!korv::ShellOpen({Hwnd(), L"open", item.path})) {
        const DWORD error = GetLastError();
        korv::Log::Write(korv::Log::kWarn, L"Öffnen fehlgeschlagen: " + item.path);
        korv::ShowToast(korv::OpenFailureText(item.label, error), L"", {}, kOpenFailedToastMs);
        return;
    }
    if (m_host.callbacks.recordUsage) m_host.callbacks.recordUsage({item.path});
}

void CAreaWnd::OpenItemsByPath(const std::vector<std::wstring>& paths) {
    // Each open may run a modal loop in which the items are read anew: an
    // index taken before it may name another item by then. The window stays
    // until the last has been opened.
    fw::ModalDepth::Scope busy(m_busy);
    for (const std::wstring& path : paths) {
        const std::vector<korv::AreaItem>& items = m_view.Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].path == path) {
                OpenItem(static_cast<int>(i));
                break;
            }
    }
}

void CAreaWnd::ShowSettings() {
    if (!Hwnd()) return;
    ModalLoop loop(*this);
    korv::AreaCfg copy = m_cfg;
    std::wstring kindFolder;
    if (m_cfg.kind == L"notes") kindFolder = m_host.notesFolder + L"\\" + m_cfg.id;
    if (m_cfg.kind == L"mirror") kindFolder = korv::DefaultMirrorStateFolder(m_host.linksFolder);
    const bool ok = m_host.runSettingsDialog && m_host.runSettingsDialog(copy, Hwnd(), kindFolder);
    if (ok) ApplyEditedSettings(copy);
}

void CAreaWnd::SetCountdownTime() {
    if (!Hwnd() || m_cfg.kind != L"countdown") return;
    fw::ModalDepth::Scope busy(m_busy);
    const bool wasModal = std::exchange(m_modal, true);
    korv::AreaCfg copy = m_cfg;
    const bool ok = m_host.runCountdownTimeDialog && m_host.runCountdownTimeDialog(copy, Hwnd());
    m_modal = wasModal;
    if (!ok) return;
    // The same step as after the settings dialog: the countdown takes the time
    // fields and starts anew when mode, duration or target changed.
    m_widgets->Widget().OnSettingsApplied(copy);
    Repaint(true);
    ReportChange();
}

void CAreaWnd::OpenMirrorCompare(int pairIndex, korv::MirrorEngine* engine) {
    if (!Hwnd() || m_cfg.mirror.mirrorPairs.empty()) return;
    HideTooltip();
    ModalLoop loop(*this);
    korv::CMirrorCompareDlg dialog(
        m_cfg.mirror.mirrorPairs,
        korv::MirrorOptionsFromAreaCfg(m_cfg, korv::DefaultMirrorStateFolder(m_host.linksFolder)), engine, pairIndex,
        Hwnd());
    dialog.Run();
}

void CAreaWnd::ApplyEditedSettings(const korv::AreaCfg& edited) {
    const korv::CarriedSettings carried = korv::CarryBackSettings(m_cfg, edited);
    m_background.reset();
    m_reveal->ForgetFadeIn();
    ApplyOpacity();
    if (carried.onTopChanged) RestorePlacement(true);
    if (carried.iconSizeChanged) {
        m_view.SetScrollRow(0);
        ReadPortal();
        ClampScroll();
    }
    // The widget takes the rest of its kind's settings and starts again with
    // them, without a stop; its next tick repaints.
    if (m_cfg.kind != L"items") {
        m_widgets->Widget().OnSettingsApplied(edited);
        m_widgets->SetDisplayKey({});
        StartWidget();
    }
    Repaint(true);
    ReportChange();
}
