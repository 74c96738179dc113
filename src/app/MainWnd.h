// The one hidden main window "KorvalaMsg": it owns the configuration, the
// tray icon, the undo stack, the hooks and everything else long-lived, and
// receives the tray notifications, commands, private messages, hotkeys and
// timers that drive the program. Start and Shutdown run in fixed orders.
// UI thread only.
//
// Several steps and handlers belong to parts of the program that come later;
// each is a named member function that does nothing yet.
#pragma once

#include "app/DesktopBackdrop.h"
#include "app/KeyboardHook.h"
#include "app/MouseHook.h"
#include "app/RetiredWindows.h"
#include "app/UndoStack.h"
#include "core/config/Config.h"
#include "fw/MessageWindow.h"
#include "fw/PostedPayloads.h"
#include "fw/TrayIcon.h"

#include <cstddef>
#include <functional>
#include <string>

namespace korv {

constexpr wchar_t kMainWindowTitle[] = L"KorvalaMsg";
constexpr wchar_t kMainWindowClass[] = L"KorvMainWnd";

// What the main window does to the system beyond its own windows, so that
// tests can run it without touching the registry or starting processes.
struct MainWndSeams {
    // SetAutostart when empty.
    std::function<bool(bool on)> setAutostart;
    // Starts a process with that command line; CreateProcessW when empty.
    std::function<bool(const std::wstring& commandLine)> startProcess;
};

class CMainWnd : public fw::MessageWindow {
public:
    explicit CMainWnd(MainWndSeams seams = {});
    ~CMainWnd() override;

    // False when the window could not be created; Shutdown still runs then.
    bool Start();
    void Shutdown();
    // Saves "config.json"; a failure is logged each time and shown once until
    // a save succeeds again.
    void SaveConfig();

    void PushUndo(std::wstring label, std::function<void()> restore);
    void Undo();

    // The posting side of the messages that carry an area id (area windows,
    // the hub): the id travels as a token, never as a pointer.
    bool PostDeleteArea(const std::wstring& areaId);
    bool PostHideArea(const std::wstring& areaId);
    bool PostAreaAction(WPARAM action, const std::wstring& areaId);

    void AddTrayIcon();
    LRESULT OnTrayNotify(WPARAM wp, LPARAM lp);

    Config& GetConfig() { return m_config; }
    const std::wstring& DataDir() const { return m_dataDir; }
    const std::wstring& ConfigPath() const { return m_configPath; }
    const UndoStack& Undos() const { return m_undo; }
    const fw::TrayIcon& Tray() const { return m_tray; }
    RetiredWindows& Retired() { return m_retired; }
    // Area-id payloads posted and not yet handled.
    size_t OutstandingAreaPayloads() const;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnDestroy() override;

private:
    // Payloads whose messages will never be handled any more.
    void ClosePayloads();
    // Messages: the taskbar's restart message first, then the message map.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
    void OnCommand(UINT id);
    void OnTimer(UINT_PTR id);
    LRESULT OnSettingChange(WPARAM flags, LPARAM section);
    LRESULT OnDisplayChange(WPARAM wp, LPARAM lp);
    void OnTaskbarCreated();
    void OnExit();
    void OnRestart();
    void OnToggleAutostart();
    void OnRerunSetup();
    void OnCrashTest();
    void OnUndoMsg();
    void OnDeleteAreaMsg(LPARAM token);
    void OnHideAreaMsg(LPARAM token);
    void OnAreaAction(WPARAM action, LPARAM token);
    void OnRefreshVirtualPortals();
    void OnDrainRetired();

    // Timers of this window's own
    void ExplorerRestartTick();
    void DisplayChangeTick();
    void TrayHoverTick();
    void StartMenuWatchTick();

    // Steps of Start and Shutdown
    void LoadConfiguration();
    void ApplyNewerConfigRule();
    void ApplyLogLevel();
    void ChooseConfigurationForDesktop();
    void CreateInitialAreaWindows();
    void StartKeyboardHook();
    void UnregisterHotkeys();
    bool SetAutostartValue(bool on);

    // Not built yet: area windows and their management
    void SetAreaWindowFolders();
    void CreateAreaWnd(const AreaCfg& area);
    void DestroyAreaWindows();
    void FitAreaWindowsToMonitors();
    bool PointInShownArea(POINT pt) const;
    void StartNew(const wchar_t* kind);
    void StartNewFromDesktop();
    bool DeleteArea(const std::wstring& areaId);
    void DuplicateArea(const std::wstring& areaId);
    void HideArea(const std::wstring& areaId, bool hide);
    void HideAllAreas(bool hide);
    void RestoreAreas();
    void RefreshVirtualPortals();
    void OnDropRubberBand();
    void OnDesktopMouseDown(WPARAM x, LPARAM y);
    void OnDesktopMouseUp();
    void OnRubberBandDone();
    // Not built yet: first run, intro, help
    void ApplySetupWizard();
    void ShowIntro(int step);
    void CloseIntroHint();
    void OnGettingStarted();
    void OnHelp();
    void OnDiagnoseMissingIcons();
    // Not built yet: dock links, configurations, arrangements, looks, settings
    void DestroyDockLinks();
    void BindDesktopToConfiguration();
    void CheckVirtualDesktop();
    void OnSelectConfiguration(int index);
    void NewConfiguration(bool duplicate);
    void OnRenameConfiguration();
    void OnDeleteConfiguration();
    void OnProfileOrganize();
    void OnNewVirtualDesktopMsg();
    void OnNewAll();
    void OnSaveFile();
    void OnLoadFile();
    void ApplyLayoutToAll(int preset);
    void ApplyLookToSimilar(const std::wstring& areaId);
    void SetLayoutAsDefault(const std::wstring& areaId);
    void ChooseOpacity(bool itemsAreas);
    void ChooseBackground();
    void OpenSettings(int page);
    // Not built yet: rules, notes, snippets, search and hub, entry index
    bool StartRulesEngine();
    void StopRulesEngine();
    void ApplyConfigToRules();
    void RulesTick();
    void OnRuleEvents();
    void OnRules();
    void MigrateNoteTexts();
    void NotesHousekeeping();
    void OpenQuickNote(bool fromClipboard, const std::wstring& text);
    void OnClipboardToNote();
    void OnBackupNotes();
    void CreateSnippetExpander();
    void DestroySnippetExpander();
    void InstallSnippetHook();
    void StopSnippetExpander();
    void OnSnippetExpand(WPARAM entry, LPARAM typed);
    void OpenHub();
    void OnSearch();
    void PreloadEntryIndex();
    void ShutdownEntryIndex();
    // Not built yet: hotkeys, peek and start-menu mode
    void RegisterPeekHotkey();
    void RegisterSearchHotkey();
    void RegisterAreaFocusHotkey();
    void RegisterSnippetHotkey();
    void RegisterQuickNoteHotkey();
    void OnHotKey(WPARAM id);
    void OnPeekDown();
    void OnPeekUp();
    void PeekHoldTick();
    void SetPeek(bool on);
    void OnToggleStartMenuMode();
    void OnStartMenuModeOff();
    void SetStartMenuMode(bool on);

    MainWndSeams m_seams;

    Config m_config;
    std::wstring m_dataDir;
    std::wstring m_configPath;
    bool m_saveFailureShown = false;
    bool m_shutDown = false;

    UndoStack m_undo;
    fw::TrayIcon m_tray;
    // Area windows taken out of use while one of their modal loops still runs.
    RetiredWindows m_retired;
    bool m_allHidden = false;
    std::wstring m_lastDesktopId;
    bool m_virtualPortalRefreshPosted = false;

    DesktopBackdrop m_backdrop;
    MouseHook m_mouseHook;
    KeyboardHook m_keyboardHook;
    bool m_keyboardHookRunning = false;
    bool m_peeking = false;
    bool m_startMenuMode = false;
    bool m_buttonLatch = false;
    int m_explorerWaitTicks = 0;

    // One registry per message that carries an area id.
    fw::PostedPayloads<std::wstring> m_deleteAreaIds;
    fw::PostedPayloads<std::wstring> m_hideAreaIds;
    fw::PostedPayloads<std::wstring> m_areaActionIds;
};

}  // namespace korv
