// Opening an item of the active tab (groups launch, scripts run, everything
// else goes to the shell and into the usage history) and the hand-off of the
// settings dialog's result into the live area.
#include "area/AreaWnd.h"

#include "area/AreaHandOffs.h"
#include "area/BackgroundImageCache.h"
#include "area/SettingsCarry.h"
#include "core/ShellOpen.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"

void CAreaWnd::OpenItem(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return;
    const korv::AreaItem item = m_items[static_cast<size_t>(index)];
    if (item.group) {
        LaunchGroup(index);
        return;
    }
    if (item.script) {
        const std::wstring error = korv::StartScript(item);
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
    if (callbacks.recordUsage) callbacks.recordUsage({item.path});
}

void CAreaWnd::ShowSettings() {
    if (!Hwnd()) return;
    fw::ModalDepth::Scope busy(m_busy);
    const bool wasModal = std::exchange(m_modal, true);
    korv::AreaCfg copy = m_cfg;
    const std::wstring notesFolder = m_cfg.kind == L"notes" ? NotesFolder() + L"\\" + m_cfg.id : std::wstring();
    const bool ok = korv::RunSettingsDialog(copy, Hwnd(), notesFolder);
    if (ok) ApplyEditedSettings(copy);
    m_modal = wasModal;
}

void CAreaWnd::ApplyEditedSettings(const korv::AreaCfg& edited) {
    const korv::CarriedSettings carried = korv::CarryBackSettings(m_cfg, edited);
    m_background.reset();
    m_hoverFadedIn = false;
    ApplyOpacity();
    if (carried.onTopChanged) RestorePlacement(true);
    if (carried.iconSizeChanged) {
        m_scrollRow = 0;
        ReadPortal();
        ClampScroll();
    }
    const std::wstring& kind = m_cfg.kind;
    if (kind == L"agenda") {
        ResetAgendaView();
        StartWidget();
    } else if (kind == L"notes") {
        ApplyNotePanelOptions();
    } else if (kind == L"snippets") {
        ResetSnippetView();
    } else if (kind == L"mirror") {
        ApplyMirrorModel(false);
    } else if (kind != L"items") {
        if (kind == L"countdown") ApplyCountdownSettings(edited);
        ResetFeedView();
        StartWidget();
    }
    Repaint(true);
    if (callbacks.areaChanged) callbacks.areaChanged(m_cfg);
}
