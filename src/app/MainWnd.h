// The one hidden main window "KorvalaMsg": it owns the configuration, the
// tray icon, the undo stack, the hooks and everything else long-lived, and
// receives the tray notifications, commands, private messages, hotkeys and
// timers that drive the program. Start and Shutdown run in fixed orders.
// UI thread only.
#pragma once

#include "app/AreaWindowSet.h"
#include "app/ConfigStore.h"
#include "app/DesktopBackdrop.h"
#include "app/DockLinks.h"
#include "app/HotkeyService.h"
#include "app/MouseHook.h"
#include "app/SearchSources.h"
#include "app/UndoStack.h"
#include "areahost/AreaHost.h"
#include "core/Hotkey.h"
#include "core/Looks.h"
#include "core/config/Config.h"
#include "dialogs/main/HubDlg.h"
#include "dialogs/main/SearchItem.h"
#include "dialogs/main/SettingsRecords.h"
#include "fw/MessageWindow.h"
#include "fw/PopupMenu.h"
#include "fw/PostedPayloads.h"
#include "fw/TrayIcon.h"
#include "notes/store/NoteReminders.h"
#include "rules/RuleHost.h"
#include "rules/ui/RuleUiEnv.h"
#include "snippets/SnippetGlue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CAreaWnd;

namespace korv {

class CRubberBandWnd;
struct Note;

constexpr wchar_t kMainWindowTitle[] = L"KorvalaMsg";
constexpr wchar_t kMainWindowClass[] = L"KorvMainWnd";

// What the main window does to the system beyond its own windows, so that
// tests can run it without touching the registry or starting processes.
struct MainWndSeams {
    // SetAutostart when empty.
    std::function<bool(bool on)> setAutostart;
    // Starts a process with that command line; CreateProcessW when empty.
    std::function<bool(const std::wstring& commandLine)> startProcess;
    // The user's UI language; GetUserDefaultUILanguage when empty.
    std::function<LANGID()> uiLanguage;
    // The screen rectangle of the tray icon; Shell_NotifyIconGetRect when empty.
    std::function<bool(HWND window, RECT& rect)> trayIconRect;
    // False: the window runs as when its rules engine could not start.
    bool rulesEngine = true;
    // What the text-expansion hook asks of the system; empty members use the system's own.
    ExpanderSystem snippetKeys;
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

    // The id of the new undo step.
    uint64_t PushUndo(std::wstring label, std::function<void()> restore);
    void Undo();
    // Undoes that step alone, wherever it stands; nothing when it is gone.
    void UndoStep(uint64_t id);

    // The posting side of the messages that carry an area id (area windows,
    // the hub): the id travels as a token, never as a pointer.
    bool PostDeleteArea(const std::wstring& areaId);
    bool PostHideArea(const std::wstring& areaId);
    bool PostAreaAction(WPARAM action, const std::wstring& areaId);

    void AddTrayIcon();
    LRESULT OnTrayNotify(WPARAM wp, LPARAM lp);

    Config& GetConfig() { return m_store.config; }
    const std::wstring& DataDir() const { return m_store.DataDir(); }
    const std::wstring& ConfigPath() const { return m_store.Path(); }
    const UndoStack& Undos() const { return m_undo; }
    const fw::TrayIcon& Tray() const { return m_tray; }
    RetiredWindows& Retired() { return m_windows.Retired(); }
    // Area-id payloads posted and not yet handled.
    size_t OutstandingAreaPayloads() const;

    using AreaWindowList = AreaWindowSet::List;
    const AreaWindowList& AreaWindows() const { return m_windows.Live(); }
    // The first window of the active configuration showing that area, or null.
    CAreaWnd* FindAreaWnd(const std::wstring& areaId) const { return m_windows.Find(areaId); }
    // Successful and failed saves of "config.json" since the start.
    int SaveCount() const { return m_store.SaveCount(); }
    // The rules engine; null before the start and when it could not start.
    korv::RuleHost* Rules() const { return m_rules.get(); }
    // The batch toast's Undo: puts the files of those rule actions back.
    void UndoRuleActions(const std::vector<int>& ids);
    // A fresh environment for one rules dialog; its callbacks hold only this
    // window (app/MainRuleEnv.cpp).
    RuleUiEnv MakeRuleEnv();
    bool AllHidden() const { return m_allHidden; }
    bool Peeking() const { return m_hotkeys.Peeking(); }
    bool InStartMenuMode() const { return m_hotkeys.InStartMenuMode(); }
    bool SearchOpen() const { return m_searchOpen; }
    // The search's rows are built or its notes read in the background.
    bool SearchBusy() const { return m_searchSources.Busy(); }
    bool QuickNoteOpen() const { return m_quickNoteOpen; }
    bool ReminderAlertOpen() const { return m_reminderAlertOpen; }
    bool HubOpen() const { return m_hubOpen; }
    const Hotkey& PeekHotkey() const { return m_hotkeys.PeekHotkey(); }
    const DockLinkWindows& DockLinks() const { return m_dockLinks; }
    CRubberBandWnd* RubberBand() const { return m_rubberBand.get(); }
    // The snippet picker and text expansion (MainSnippets.cpp).
    SnippetGlue& Snippets() { return *m_snippets; }

    // Configurations (MainConfigurations.cpp)
    void SwitchConfiguration(const std::wstring& id, bool bindDesktop);
    // The number of areas transferred, or -1.
    int TransferAreasUi(const std::wstring& from, const std::wstring& to, const std::vector<std::wstring>& ids,
                        bool move);
    bool PromptName(const std::wstring& caption, std::wstring& name);
    // The hidden windows kept for a configuration that is not active.
    const AreaWindowList* ParkedWindows(const std::wstring& profileId) const { return m_windows.Parked(profileId); }
    const std::wstring& LastDesktopId() const { return m_lastDesktopId; }
    // Arrangements (MainArrangements.cpp)
    void OnRestoreStarter();
    std::vector<AreaCfg> BuildStarterLayout(uint64_t tick);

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
    void RunUndo(std::optional<UndoEntry> entry);
    void OnDeleteAreaMsg(LPARAM token);
    void OnHideAreaMsg(LPARAM token);
    void OnAreaAction(WPARAM action, LPARAM token);
    void OnRefreshVirtualPortals();
    void OnDrainRetired();

    // Timers of this window's own
    void ExplorerRestartTick();
    void DisplayChangeTick();
    void TrayHoverTick();

    // Steps of Start and Shutdown
    void LoadConfiguration();
    void ApplyLogLevel();
    void ChooseConfigurationForDesktop();
    void CreateInitialAreaWindows();
    bool SetAutostartValue(bool on);

    // Area windows and their management (MainAreas.cpp)
    // What every area window gets of the program at its creation.
    AreaHost MakeAreaHost();
    void CreateAreaWnd(const AreaCfg& area, AreaOrigin origin = AreaOrigin::kStored);
    void RetireAreaWindows(const std::wstring& areaId);
    void FitAreaWindowsToMonitors();
    bool PointInShownArea(POINT pt) const;
    void StartNew(const wchar_t* kind);
    void StartNewFromDesktop();
    bool DesktopPressBlocked() const;
    void BeginDesktopRubberBand(POINT at);
    void CreateNewArea(const RECT& frame, const std::wstring& kind);
    bool DeleteArea(const std::wstring& areaId);
    void DuplicateArea(const std::wstring& areaId);
    void HideArea(const std::wstring& areaId, bool hide);
    void HideAllAreas(bool hide);
    void FocusNextArea(int direction);
    void RestoreAreas();
    void RefreshAreasFromConfig();
    void SyncAreaWindows();
    void RefreshVirtualPortals();
    void RequestPortalRefresh();
    void OnDropRubberBand();
    void OnDesktopMouseDown(WPARAM x, LPARAM y);
    void OnDesktopMouseUp();
    void OnRubberBandDone();
    // Area callbacks (MainCallbacks.cpp)
    AreaCallbacks MakeAreaCallbacks();
    void OnAreaChanged(const AreaCfg& record);
    void OnItemsDropped(const std::wstring& areaId, const std::wstring& sourceId, int tab,
                        const std::vector<std::wstring>& paths);
    void OnHoverRevealChanged(bool on);
    // The strings by value: the dialog's loop may rebuild the area items they came from.
    void RunEntryDialog(std::wstring scriptPath, std::wstring areaId, int tab);
    bool RunNewEntryDialog(const std::wstring& scriptPath, std::vector<std::wstring>& results);
    void OnDropIntoGroup(const std::wstring& groupFile, const std::vector<std::wstring>& paths);
    uint64_t PushItemsRestore(const std::wstring& label, const std::wstring& areaId, int tab,
                              const ClearedItems& cleared);
    void OnFirstRemoval();
    void OnItemsUsed(const std::vector<std::wstring>& paths);
    void OnRemoveFromHistory(const std::vector<std::wstring>& paths);
    std::vector<CAreaWnd*> StackBelow(const CAreaWnd* area) const;
    void AlignStack(const CAreaWnd* area, bool fromTop);
    std::vector<std::pair<std::wstring, std::wstring>> OtherNotesAreas(const std::wstring& ownId) const;
    void OnNoteDeleted(const std::wstring& areaId, const std::wstring& noteId, const std::wstring& title);
    void SaveAsNote(const std::wstring& title, const std::wstring& text);
    bool SaveAsSnippet(const std::wstring& title, const std::wstring& text);
    // A note or snippet handed to another area, through that area's widget.
    bool AddNoteToArea(const std::wstring& areaId, const Note& note);
    void RestoreNoteFromTrash(const std::wstring& areaId, const std::wstring& noteId);
    bool AddSnippetToArea(CAreaWnd& area, const std::wstring& title, const std::wstring& text);
    // Dock links (MainDockLinks.cpp)
    void UpdateDockLinks(const CAreaWnd* moving, const RECT* movingRect);
    void DestroyDockLinks();
    // First run, intro, help and diagnostics (MainFirstRun.cpp)
    void ApplySetupWizard();
    void AddDownloadsTab();
    void ShowIntro(int step);
    void CloseIntroHint();
    // The tray icon's screen rectangle, or the notification area's.
    bool TrayIconPlace(RECT& place) const;
    bool TrayIconRect(RECT& rect) const;
    void OnGettingStarted();
    void OnHelp();
    void OnDiagnoseMissingIcons();
    // Configurations and virtual desktops (MainConfigurations.cpp)
    void ActivateConfigurationAreas(const std::wstring& oldId);
    void BindDesktopToConfiguration();
    void CheckVirtualDesktop();
    void OnNewVirtualDesktop(const std::wstring& desktopId);
    void OnSelectConfiguration(UINT cmd);
    void NewConfiguration(bool duplicate);
    void OnRenameConfiguration();
    void OnDeleteConfiguration();
    void OnProfileOrganize();
    void OnNewVirtualDesktopMsg();
    // Arrangement files, backups and the starter layout (MainArrangements.cpp)
    // The backup of the current areas: true with its path, or with an empty
    // path when there are no areas; false when it could not be written.
    bool WriteBackup(std::wstring& path);
    // After a failed backup: whether the user lets the operation go on.
    bool ConfirmWithoutBackup(const std::wstring& path);
    void PushAreasRestore(const std::wstring& label, std::vector<AreaCfg> before);
    void OnNewAll();
    void OnSaveFile();
    void OnLoadFile();
    // Looks across areas (MainLooks.cpp)
    void ApplyLayoutToAll(const Layout& layout);
    void ApplyLookToSimilar(const std::wstring& areaId);
    void SetLayoutAsDefault(const std::wstring& areaId);
    void ChooseOpacity(bool itemsAreas);
    void ChooseBackground();
    void ApplyAlphasToAreaWindows();
    // Settings (MainSettings.cpp)
    void OpenSettings(int page);
    SettingsActions MakeSettingsActions();
    void ApplySettings(const SettingsValues& values);
    // The areas, shown and parked, take the UI language in force now: their
    // texts are made anew and they repaint.
    void RetextAreas();
    // Stores the value only when the registry took it.
    bool StoreAutostart(bool on);
    // Rules (MainRules.cpp)
    bool StartRulesEngine();
    void StopRulesEngine();
    void ApplyConfigToRules();
    void RulesTick();
    void OnRuleEvents();
    void OnRules();
    // The area item menu's "create rule": the editor for a rule for that file.
    void OnNewRuleFromItem(const std::wstring& path);
    void ShowRemovalToasts();
    void ShowBatchNotice();
    // Notes glue (MainNotes.cpp)
    void MigrateNoteTexts();
    // The notes areas of the active configuration that have a window: (id, title).
    std::vector<std::pair<std::wstring, std::wstring>> NotesAreas() const;
    std::wstring PreferredNoteArea(const std::vector<std::pair<std::wstring, std::wstring>>& areas) const;
    bool SaveCapturedNote(const std::wstring& areaId, const std::wstring& text, const std::wstring& source);
    // The title, or the id when it is empty or the area is gone.
    std::wstring NoteAreaLabel(const std::wstring& areaId) const;
    void NotesHousekeeping();
    // Names at start the texts a failed save at an earlier end kept.
    void AnnounceKeptNoteTexts();
    // The Windows session ends: everything saved on exit is saved, without a question.
    LRESULT OnQueryEndSession();
    void OnEndSession(bool ending);
    void OpenQuickNote(bool captureSource, const std::wstring& text);
    void OnClipboardToNote();
    void OnBackupNotes();
    void ShowReminderAlert(const NoteReminder& reminder);
    void FinishReminder(const NoteReminder& reminder, int64_t now, CAreaWnd* area);
    // Snippets (MainSnippets.cpp)
    void CreateSnippetExpander();
    void DestroySnippetExpander();
    void InstallSnippetHook();
    void StopSnippetExpander();
    // lParam: the token of the hook's match.
    void OnSnippetExpand(WPARAM, LPARAM token);
    // Search and hub (MainSearch.cpp, MainHub.cpp)
    void OpenHub();
    void OnSearch();
    // The notes of the live notes areas, read and kept up to date in the background.
    void KeepNotesSearchable();
    SearchSnapshot TakeSearchItems();
    std::vector<SearchItem> SearchNotes(const std::wstring& query) const;
    std::vector<HubItem> BuildHubItems() const;
    void ShowAreaFromHub(const std::wstring& areaId);
    void BringAreaToPointer(const std::wstring& areaId);
    void ResetAreaPosition(const std::wstring& areaId);
    void FillDisplayMenu(fw::PopupMenu& menu);
    // The open hub's list after a change to the areas.
    void RefreshHub();
    void ShutdownEntryIndex();
    // What the hotkeys, the peek and the start-menu mode do here (MainHotkeys.cpp).
    HotkeyService::Hooks HotkeyHooks();
    // The snippet picker of hotkey 4 (MainSnippets.cpp).
    void ShowSnippetPicker();

    MainWndSeams m_seams;
    // Set when the program is about to quit; stopping widgets then ask nothing.
    bool m_ending = false;

    // The configuration with its file and its save.
    ConfigStore m_store;
    // The global hotkeys with the peek and the start-menu mode.
    HotkeyService m_hotkeys;
    bool m_shutDown = false;

    UndoStack m_undo;
    fw::TrayIcon m_tray;
    // Live, parked and retired area windows.
    AreaWindowSet m_windows;
    bool m_allHidden = false;
    // A rebuild asked for while an area window ran a modal loop.
    bool m_restorePending = false;
    std::unique_ptr<CRubberBandWnd> m_rubberBand;
    RECT m_pendingFrame{};
    bool m_typeDialogOpen = false;
    bool m_hubOpen = false;
    // The hub while it runs, for the refreshes of its list.
    CHubDlg* m_hub = nullptr;
    bool m_searchOpen = false;
    // The search's rows and notes, made ready in the background.
    SearchSources m_searchSources;
    bool m_settingsOpen = false;
    bool m_quickNoteOpen = false;
    bool m_reminderAlertOpen = false;
    NoteReminderIndex m_reminders;
    // Reminder (NoteKey) to the time before which it is not shown again.
    std::map<std::wstring, int64_t> m_snoozes;
    std::unique_ptr<SnippetGlue> m_snippets;
    bool m_entryDialogOpen = false;
    bool m_helpOpen = false;
    bool m_configOrgOpen = false;
    bool m_wizardOpen = false;
    // The hint at the tray icon of the introduction's last step.
    HWND m_introHint = nullptr;
    struct HoldWatch {
        bool running = false;
        POINT start{};
        uint64_t startTick = 0;
    } m_hold;
    DockLinkWindows m_dockLinks;
    std::wstring m_lastDesktopId;
    // The new-desktop dialog runs: the desktop watch waits.
    bool m_desktopFlowRunning = false;
    bool m_virtualPortalRefreshPosted = false;
    std::unique_ptr<korv::RuleHost> m_rules;
    // The executor's proposals at the last rules tick: a rise shows a toast.
    size_t m_lastProposalCount = 0;

    DesktopBackdrop m_backdrop;
    MouseHook m_mouseHook;
    int m_explorerWaitTicks = 0;

    // One registry per message that carries an area id.
    fw::PostedPayloads<std::wstring> m_deleteAreaIds;
    fw::PostedPayloads<std::wstring> m_hideAreaIds;
    fw::PostedPayloads<std::wstring> m_areaActionIds;
};

}  // namespace korv
