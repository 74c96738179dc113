// The main window's side of the settings dialog: the values from the
// configuration, the data actions as callbacks, and after OK the changed
// values applied in a fixed order, saved and reported before the chosen
// after-close action runs.
#include "app/MainWnd.h"

#include "app/SettingsChanges.h"
#include "area/AreaWnd.h"
#include "core/Log.h"
#include "core/Looks.h"
#include "core/Popups.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "dialogs/main/SettingsDlg.h"

#include <utility>

namespace korv {

namespace {

constexpr wchar_t kVersionText[] = L"1.4.6";
constexpr int kSettingsSavedToastMs = 2500;
constexpr int kAutostartFailedToastMs = 6000;

}  // namespace

// The flag keeps a second dialog from opening while Run is still active, and it also tells the
// snippet picker that the dialog is up. Leaving with anything but OK discards the values.
void CMainWnd::OpenSettings(int page) {
    if (m_settingsOpen) return;
    m_settingsOpen = true;
    SetForegroundWindow(Hwnd());
    CSettingsDlg dialog(SettingsValuesFrom(m_store.config), MakeSettingsActions(), Hwnd());
    dialog.SetStartTab(page);
    const INT_PTR result = dialog.Run();
    m_settingsOpen = false;
    if (result != IDOK) return;
    // Taken from the dialog before the values are applied, and run last, so that an action such as
    // a restart finds the new settings already saved.
    const std::function<void()> pending = dialog.PendingAction();
    ApplySettings(dialog.Values());
    if (pending) pending();
}

SettingsActions CMainWnd::MakeSettingsActions() {
    SettingsActions a;
    a.applyLayoutToAll = [this](const std::wstring& id) { ApplyLayoutToAll(LayoutOrDefault(id)); };
    a.saveArrangement = [this] { OnSaveFile(); };
    a.loadArrangement = [this] { OnLoadFile(); };
    a.checkMissingIcons = [this] { OnDiagnoseMissingIcons(); };
    a.openLog = [this] {
        ShellOpenRequest request;
        request.owner = Hwnd();
        request.verb = L"open";
        request.path = m_store.DataDir() + L"\\app.log";
        ShellOpen(request);
    };
    a.resetEverything = [this] { OnNewAll(); };
    a.restoreStarterLayout = [this] { OnRestoreStarter(); };
    a.runSetupWizard = [this] { OnRerunSetup(); };
    a.restart = [this] { OnRestart(); };
    a.dataFolder = m_store.DataDir();
    a.versionText = kVersionText;
    return a;
}

void CMainWnd::ApplySettings(const SettingsValues& v) {
    // Compared once before anything is written, since the lines below overwrite the old values the
    // comparison needs.
    const SettingsChanges changed = CompareSettings(m_store.config, v);
    if (changed.language) {
        m_store.config.language = v.language;
        // The language is switched before the areas fetch their texts again, and the toasts at the
        // end come out in it too.
        SetUiLanguage(v.language);
        RetextAreas();
    }
    // StoreAutostart runs only when the value changed. On failure it leaves the configuration as
    // it was, and the result is kept until the end so that the other settings are still applied
    // and saved.
    const bool autostartFailed = changed.autostart && !StoreAutostart(v.autostart);
    if (changed.peekHotkey) {
        // The hotkey calls here take no argument, so the new value has to be in the configuration
        // before the call.
        m_store.config.peekHotkey = v.peekHotkey;
        m_hotkeys.RestartPeek();
    }
    if (changed.searchHotkey) {
        m_store.config.searchHotkey = v.searchHotkey;
        m_hotkeys.RegisterSearchHotkey();
    }
    if (changed.focusHotkey) {
        m_store.config.focusHotkey = v.focusHotkey;
        m_hotkeys.RegisterAreaFocusHotkey();
    }
    if (changed.snippetHotkey) {
        m_store.config.snippetHotkey = v.snippetHotkey;
        m_hotkeys.RegisterSnippetHotkey();
    }
    if (changed.noteHotkey) {
        m_store.config.noteHotkey = v.noteHotkey;
        m_hotkeys.RegisterQuickNoteHotkey();
    }
    // No call follows here because SaveConfig below installs the snippet hook again with the
    // updated configuration.
    if (changed.expansion) {
        m_store.config.snippetExpand = v.snippetExpand;
        m_store.config.snippetExpandExclude = v.snippetExpandExclude;
    }
    // Stored without a comparison, as nothing has to be restarted or redrawn for it.
    m_store.config.defaultLayout = v.defaultLayout;
    // Every area window, shown or parked, as when an area's menu switches it.
    if (changed.itemsHover) OnHoverRevealChanged(v.itemsHover);
    SaveConfig();
    Log::Write(Log::kInfo, L"Einstellungen gespeichert");
    if (autostartFailed) {
        ShowToast(Tr(552), L"", {}, kAutostartFailedToastMs);
    } else {
        ShowToast(Tr(234), L"", {}, kSettingsSavedToastMs);
    }
}

void CMainWnd::RetextAreas() {
    m_windows.ForEach([](CAreaWnd& w) { w.ApplyLanguage(); });
}

}  // namespace korv
