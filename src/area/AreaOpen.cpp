// Opening an item of the active tab (groups launch, scripts run, everything
// else goes to the shell and into the usage history) and the hand-off of the
// settings dialog's result (and of the countdown's set-time dialog) into the live area.
#include "area/AreaWnd.h"

#include "area/AreaReveal.h"
#include "area/AreaWidgetHost.h"
#include "area/BackgroundImageCache.h"
#include "area/SettingsCarry.h"
#include "core/Log.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"

void CAreaWnd::OpenItem(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_view.Items().size()) return;
    const korv::AreaItem item = m_view.Items()[static_cast<size_t>(index)];
    if (item.group) {
        LaunchGroup(index);
        return;
    }
    if (item.script) {
        const std::wstring error = m_host.runScript ? m_host.runScript(item.path, Hwnd()) : std::wstring();
        if (error.empty()) return;
        korv::Log::Write(korv::Log::kWarn, L"Script nicht gestartet: " + item.path + L" (" + error + L")");
        fw::ModalDepth::Scope busy(m_busy);
        fw::ShowMessageBox(Hwnd(), fw::FormatText(korv::Tr(329), {item.label, error}), korv::Tr(321),
                           MB_ICONWARNING | MB_OK);
        return;
    }
    if (!korv::ShellOpen({Hwnd(), L"open", item.path})) {
        korv::Log::Write(korv::Log::kWarn, L"Öffnen fehlgeschlagen: " + item.path);
        return;
    }
    if (m_host.callbacks.recordUsage) m_host.callbacks.recordUsage({item.path});
}

void CAreaWnd::ShowSettings() {
    if (!Hwnd()) return;
    fw::ModalDepth::Scope busy(m_busy);
    const bool wasModal = std::exchange(m_modal, true);
    korv::AreaCfg copy = m_cfg;
    const std::wstring notesFolder = m_cfg.kind == L"notes" ? m_host.notesFolder + L"\\" + m_cfg.id : std::wstring();
    const bool ok = m_host.runSettingsDialog && m_host.runSettingsDialog(copy, Hwnd(), notesFolder);
    if (ok) ApplyEditedSettings(copy);
    m_modal = wasModal;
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
    // The widget takes the rest of its kind's settings and starts again with them.
    if (m_cfg.kind != L"items") m_widgets->Widget().OnSettingsApplied(edited);
    Repaint(true);
    ReportChange();
}
