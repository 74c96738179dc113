/*
 * Runs the program's main window from start to end. Start loads the configuration, creates the
 * hidden window and brings up the tray icon, area windows, hotkeys, mouse hook and timers;
 * Shutdown takes them down in a fixed order. In between, messages enter at WindowProc and pass
 * through Dispatch to a handler, with menu commands spread by OnCommand and timer ticks by
 * OnTimer. The shared state is m_store.config, and SaveConfig both writes it and passes it on to
 * the rules engine and the snippet hook. Area ids travel through posted messages as tokens.
 */
#include "app/MainWnd.h"

#include "app/AppMessages.h"
#include "app/AreaDesktopPort.h"
#include "app/Autostart.h"
#include "app/DataDir.h"
#include "app/DesktopHost.h"
#include "app/ProcessValues.h"
#include "core/ProgramPath.h"
#include "app/RubberBand.h"
#include "app/TrayMenu.h"
#include "area/AreaWnd.h"
#include "widgets/Widget.h"
#include "area/GroupLaunch.h"
#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "core/config/ConfigLoad.h"
#include "dialogs/main/EntryIndex.h"
#include "dialogs/main/ScriptRunner.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "fw/PopupMenu.h"
#include "res/Resource.h"
#include "widgets/LoadThreads.h"
#include "widgets/snippets/SnippetsWidget.h"

#include <shellapi.h>

#include <memory>
#include <optional>
#include <utility>

namespace korv {

namespace {

constexpr uint64_t kLogSizeLimit = 0x100000;
// At the 500 ms tick set in OnTaskbarCreated, 20 ticks are a wait of about 10 seconds.
constexpr int kExplorerWaitTickLimit = 20;
constexpr int kSaveFailureToastMs = 10000;
constexpr int kUndoToastMs = 4000;
constexpr int kAutostartFailureToastMs = 6000;
// A shell open that hangs must not keep the program from ending.
constexpr unsigned kGroupLaunchWaitMs = 10000;
constexpr unsigned kLoadThreadsWaitMs = 5000;

// Read through a volatile pointer so that the compiler cannot see the null
// and replace the write with something other than a plain access violation.
volatile int* volatile g_crashTarget = nullptr;

bool StartProcess(const std::wstring& commandLine) {
    // CreateProcessW may write into its command line buffer, so it gets a copy instead of the
    // caller's constant string.
    std::wstring mutableLine = commandLine;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    // Closing the handles does not end the new process; it just gives up this program's hold on
    // it.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// The names are compared exactly, so an empty, unknown or differently capitalised name falls
// through to the info level.
int LogLevelOf(const std::wstring& name) {
    if (name == L"debug") return Log::kDebug;
    if (name == L"warn") return Log::kWarn;
    if (name == L"error") return Log::kError;
    if (name == L"off") return Log::kOff;
    return Log::kInfo;
}

}  // namespace

CMainWnd::CMainWnd(MainWndSeams seams) : m_seams(std::move(seams)), m_hotkeys(*this, m_store.config, HotkeyHooks()) {
    // Seams the caller left empty get the real implementation here, so later code can call both
    // without testing them.
    if (!m_seams.setAutostart) m_seams.setAutostart = [](bool on) { return SetAutostart(on); };
    if (!m_seams.startProcess) m_seams.startProcess = StartProcess;
    // Posted, not called: the last modal loop of the window is still returning.
    m_windows.Retired().SetDrainRequest([this] {
        // Without a window there is nothing to post to, and the request is dropped; the destructor
        // and Shutdown destroy the retired windows themselves.
        if (Hwnd()) PostMessageW(Hwnd(), kMsgDrainRetired, 0, 0);
    });
    CreateSnippetExpander();
}

CMainWnd::~CMainWnd() {
    // The window goes first, so no message can reach the handlers while the members they use are
    // being taken apart.
    Destroy();
    DestroySnippetExpander();
    m_windows.Retired().DestroyAll();
    ClosePayloads();  // also when the window was never made
}

void CMainWnd::OnDestroy() { ClosePayloads(); }

// Can run twice, from OnDestroy and again from the destructor, so closing a payload list must stay
// repeatable.
void CMainWnd::ClosePayloads() {
    m_deleteAreaIds.Close();
    m_hideAreaIds.Close();
    m_areaActionIds.Close();
}

// ---------------------------------------------------------------------------
// Start-up and shutdown

bool CMainWnd::Start() {
    // The data folder comes first because the log, the notes and the configuration all live in it,
    // and the log is opened once the folder has been made.
    m_store.SetDataDir(GetDataDir());
    const std::wstring& dataDir = m_store.DataDir();
    EnsureDirectory(dataDir);

    EnsureDirectory(dataDir + L"\\Notes");
    EnsureDirectory(dataDir + L"\\Links");

    Log::Init(dataDir + L"\\app.log", Log::kInfo, kLogSizeLimit);
    Log::Write(Log::kInfo, L"Start");

    LoadThreads::Instance().Reopen();
    // The language and the log level are read from the configuration, so both are set after it is
    // loaded. Until then the log runs at the info level given above.
    LoadConfiguration();
    MigrateNoteTexts();
    SetUiLanguage(m_store.config.language);
    ApplyLogLevel();

    // The timers and posted messages below need this window. On failure Start returns before any
    // of them, and before the tray icon and area windows exist.
    if (!Create(kMainWindowClass, kMainWindowTitle, Kind::kHiddenTopLevel)) {
        Log::Write(Log::kError, L"Hauptfenster nicht erstellbar, Code " + std::to_wstring(LastError()));
        return false;
    }

    AddTrayIcon();
    // Without an engine the timer is not started, so no idle tick runs each second.
    if (StartRulesEngine()) StartTimer(kTimerRules, 1000);
    // The order matters from here to the area windows: the wizard may change the configuration, a
    // default profile is then ensured, the current virtual desktop selects the profile, and the
    // windows are made from the areas active after that.
    if (!m_store.config.wizardDone) ApplySetupWizard();
    SetAutostartValue(m_store.config.autostart);
    m_store.config.EnsureDefaultProfile();
    ChooseConfigurationForDesktop();
    StartTimer(kTimerVirtualDesktop, 500);
    CreateInitialAreaWindows();
    AnnounceKeptNoteTexts();
    KeepNotesSearchable();
    if (HWND host = dhost::FindDesktopHost()) dhost::SetDesktopIconsAlpha(host, 255);
    m_backdrop.SetPercent(m_store.config.bgDim);
    RemoveOldScriptTempFiles();
    m_hotkeys.Start();
    // A click ends the word that text expansion collects.
    m_mouseHook.Start(Hwnd(), kMsgDesktopMouseDown, kMsgDesktopMouseUp, &SnippetExpander::NotePointerPress);
    StartTimer(kTimerNotes, 5000);
    InstallSnippetHook();

    if (!m_store.config.introShown && !m_store.config.areas.empty()) {
        // Marked and saved before the intro is shown, so a program that ends within the 3 seconds
        // does not show it again at the next start.
        m_store.config.introShown = true;
        SaveConfig();
        StartTimer(kTimerIntro, 3000);
    }
    if (CrashTestArmed()) PostMessageW(Hwnd(), kMsgCrashTest, 0, 0);
    return true;
}

void CMainWnd::LoadConfiguration() {
    m_store.Load([this] { SaveConfig(); });
}

void CMainWnd::ApplyLogLevel() { Log::SetLevel(LogLevelOf(m_store.config.logLevel)); }

void CMainWnd::ChooseConfigurationForDesktop() {
    m_lastDesktopId = dhost::CurrentDesktopId();
    // An empty id means the desktop could not be told apart, and the active configuration stays.
    if (m_lastDesktopId.empty()) return;
    auto bound = m_store.config.desktopProfiles.find(m_lastDesktopId);
    // A binding can outlive its profile. If a desktop points to a profile that FindProfile no
    // longer finds, the desktop is bound anew, as one without a binding is.
    if (bound != m_store.config.desktopProfiles.end() && m_store.config.FindProfile(bound->second)) {
        m_store.config.SwitchProfile(bound->second);
    } else {
        BindDesktopToConfiguration();
    }
}

void CMainWnd::CreateInitialAreaWindows() {
    for (const AreaCfg& area : m_store.config.areas) {
        // A copy, so that rolling an area up for the start does not change the rolledUp value
        // stored in the configuration.
        AreaCfg shown = area;
        if (shown.collapseOnStart) shown.rolledUp = true;
        CreateAreaWnd(shown);
    }
}

bool CMainWnd::SetAutostartValue(bool on) { return m_seams.setAutostart(on); }

void CMainWnd::Shutdown() {
    if (m_shutDown) return;
    // Set before anything stops, because the SaveConfig below would otherwise install the snippet
    // hook again.
    m_shutDown = true;

    // The timer stops before the engine, so no further tick is started on an engine that has
    // stopped watching.
    StopTimer(kTimerRules);
    StopRulesEngine();
    DestroyDockLinks();
    m_mouseHook.Stop();
    m_hotkeys.Stop();
    StopSnippetExpander();
    if (HWND host = dhost::FindDesktopHost()) {
        // The icons are made fully opaque and the desktop host is enabled again, since both belong
        // to Explorer and outlive this program.
        dhost::SetDesktopIconsAlpha(host, 255);
        dhost::ReEnableDesktopHost(host);
    }
    // The windows are retired first and destroyed further down, after the wait for the load
    // threads, so loads still running are given time to end before their windows are freed.
    m_windows.RetireAll();
    // Their widgets cancelled their loads; a fetch step in progress still ends
    // by its own time-out, so the wait is bounded.
    if (!LoadThreads::Instance().Shutdown(kLoadThreadsWaitMs))
        Log::Write(Log::kWarn, L"Ladevorgänge beim Beenden noch aktiv");
    // The message loop has ended, so no modal loop of theirs is left either.
    m_windows.Retired().DestroyAll();
    ShutdownEntryIndex();
    m_searchSources.Stop();
    // The last save comes after the area windows are gone but while the main window still exists.
    SaveConfig();
    CloseIntroHint();
    m_tray.Remove();
    Destroy();
    // Group launches log and use COM until their last member is open; the
    // areas are gone, so their results are freed on their own threads.
    if (!WaitForGroupLaunches(kGroupLaunchWaitMs))
        Log::Write(Log::kWarn, L"Gruppenstart beim Beenden noch nicht fertig");
    Log::Write(Log::kInfo, L"Ende");
}

void CMainWnd::SaveConfig() {
    // Only kFailedFirst brings up the toast, so failures reported with another result do not
    // repeat it at each save. The steps below run whether or not the file was written.
    if (m_store.Save() == ConfigStore::SaveResult::kFailedFirst) ShowToast(Tr(551), L"", {}, kSaveFailureToastMs);
    RequestPortalRefresh();
    ApplyConfigToRules();
    // Every change of the active configuration's areas ends in a save.
    InstallSnippetHook();
}

// ---------------------------------------------------------------------------
// Undo

uint64_t CMainWnd::PushUndo(std::wstring label, std::function<void()> restore) {
    // The returned id lets a toast take back exactly this step later through UndoStep, even when
    // newer steps lie on top of it.
    return m_undo.Push(std::move(label), std::move(restore));
}

void CMainWnd::Undo() { RunUndo(m_undo.Pop()); }

void CMainWnd::UndoStep(uint64_t id) { RunUndo(m_undo.Take(id)); }

// The entry has already left m_undo when it gets here, so the same step cannot run twice. An empty
// one, from an empty stack or an id that is no longer there, ends quietly without a save or a
// toast.
void CMainWnd::RunUndo(std::optional<UndoEntry> entry) {
    if (!entry) return;
    if (entry->restore) entry->restore();
    SaveConfig();
    // Most steps bring areas back or take them away.
    RefreshHub();
    ShowToast(fw::FormatText(Tr(228), {entry->label}), L"", {}, kUndoToastMs);
    Log::Write(Log::kInfo, L"Rückgängig: " + entry->label);
}

void CMainWnd::OnUndoMsg() { Undo(); }

// ---------------------------------------------------------------------------
// Messages that carry an area id

bool CMainWnd::PostDeleteArea(const std::wstring& areaId) {
    // The id is copied to the heap because the message is handled after the caller has returned.
    // The message carries a token, and OnDeleteAreaMsg trades it for the string, which the handler
    // then owns.
    return m_deleteAreaIds.Post(Hwnd(), kMsgDeleteArea, 0, std::make_unique<std::wstring>(areaId));
}

bool CMainWnd::PostHideArea(const std::wstring& areaId) {
    return m_hideAreaIds.Post(Hwnd(), kMsgHideArea, 0, std::make_unique<std::wstring>(areaId));
}

bool CMainWnd::PostAreaAction(WPARAM action, const std::wstring& areaId) {
    return m_areaActionIds.Post(Hwnd(), kMsgAreaAction, action, std::make_unique<std::wstring>(areaId));
}

size_t CMainWnd::OutstandingAreaPayloads() const {
    // Counts the ids of all three kinds that were posted but not yet taken.
    return m_deleteAreaIds.Outstanding() + m_hideAreaIds.Outstanding() + m_areaActionIds.Outstanding();
}

void CMainWnd::OnDeleteAreaMsg(LPARAM token) {
    // A token that yields no string is ignored, so the same message arriving twice deletes at most
    // once.
    if (std::unique_ptr<std::wstring> id = m_deleteAreaIds.Take(token)) DeleteArea(*id);
}

void CMainWnd::OnHideAreaMsg(LPARAM token) {
    if (std::unique_ptr<std::wstring> id = m_hideAreaIds.Take(token)) HideArea(*id, true);
}

void CMainWnd::OnAreaAction(WPARAM action, LPARAM token) {
    std::unique_ptr<std::wstring> id = m_areaActionIds.Take(token);
    if (!id) return;
    switch (action) {
        case kAreaActionDuplicate:
            DuplicateArea(*id);
            break;
        case kAreaActionApplyLookToSimilar:
            ApplyLookToSimilar(*id);
            break;
        case kAreaActionSetLayoutAsDefault:
            SetLayoutAsDefault(*id);
            break;
        default:
            break;
    }
}

void CMainWnd::OnRefreshVirtualPortals() {
    // Cleared before the refresh, so the flag no longer reports a posted message while the refresh
    // itself is running.
    m_virtualPortalRefreshPosted = false;
    RefreshVirtualPortals();
}

void CMainWnd::OnDrainRetired() {
    m_windows.Retired().Drain();
    // A restore that had to wait for busy area windows is made up for here, once the last of them
    // is free.
    if (m_restorePending && !m_windows.AnyBusy()) RestoreAreas();
}

// ---------------------------------------------------------------------------
// Tray icon

void CMainWnd::AddTrayIcon() { m_tray.Add(Hwnd(), kTrayIconId, kMsgTrayNotify, IDI_KORVALA, Tr(0)); }

LRESULT CMainWnd::OnTrayNotify(WPARAM, LPARAM lp) {
    // The event is in the low word of lParam, so the rest is cut off before the comparison.
    const UINT event = LOWORD(lp);
    switch (event) {
        case WM_CONTEXTMENU:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            StopTimer(kTimerTrayHover);
            if (m_hotkeys.InStartMenuMode()) m_hotkeys.SetStartMenuMode(false);
            // Pressing the button already ends the hover timer and the start menu mode, but the
            // menu waits for the release or the context menu event.
            if (event != WM_RBUTTONDOWN) {
                const fw::PopupMenu menu = BuildTrayMenu(m_undo.NewestLabel());
                POINT at{};
                GetCursorPos(&at);
                menu.Track(Hwnd(), at, TPM_RIGHTBUTTON);
            }
            break;
        case WM_MOUSEMOVE:
            // Every movement postpones the hover tick.
            if (!m_hotkeys.InStartMenuMode()) StartTimer(kTimerTrayHover, 1300);
            break;
        case WM_LBUTTONUP:
            OpenHub();
            break;
        default:
            break;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Dispatch

LRESULT CMainWnd::OnMessage(UINT msg, WPARAM wp, LPARAM lp) { return WindowProc(msg, wp, lp); }

LRESULT CMainWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The taskbar message gets its number at run time and so cannot be a case label. A number of 0
    // would mean it was not registered, and without the first test WM_NULL would then count as an
    // Explorer restart.
    if (msg != 0 && msg == TaskbarCreatedMessage()) {
        OnTaskbarCreated();
        return 0;
    }
    return Dispatch(msg, wp, lp);
}

LRESULT CMainWnd::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case kMsgTrayNotify:
            return OnTrayNotify(wp, lp);
        case kMsgPeekDown:
            m_hotkeys.SetPeek(true);
            return 0;
        case kMsgPeekUp:
            m_hotkeys.SetPeek(false);
            return 0;
        case kMsgDeleteArea:
            OnDeleteAreaMsg(lp);
            return 0;
        case kMsgDropRubberBand:
            OnDropRubberBand();
            return 0;
        case kMsgDesktopMouseDown:
            OnDesktopMouseDown(wp, lp);
            return 0;
        case kMsgDesktopMouseUp:
            OnDesktopMouseUp();
            return 0;
        case kMsgRubberBandDone:
            OnRubberBandDone();
            return 0;
        case kMsgCrashTest:
            OnCrashTest();
            return 0;
        case kMsgToggleStartMenuMode:
            m_hotkeys.SetStartMenuMode(!m_hotkeys.InStartMenuMode());
            return 0;
        case kMsgStartMenuModeOff:
            m_hotkeys.SetStartMenuMode(false);
            return 0;
        case kMsgHideArea:
            OnHideAreaMsg(lp);
            return 0;
        case kMsgRefreshVirtualPortals:
            OnRefreshVirtualPortals();
            return 0;
        case kMsgUndo:
            OnUndoMsg();
            return 0;
        case kMsgAreaAction:
            OnAreaAction(wp, lp);
            return 0;
        case kMsgNewVirtualDesktop:
            OnNewVirtualDesktopMsg();
            return 0;
        case kMsgSnippetExpand:
            OnSnippetExpand(wp, lp);
            return 0;
        case kMsgRuleEvents:
            OnRuleEvents();
            return 0;
        case kMsgDrainRetired:
            OnDrainRetired();
            return 0;
        case WM_HOTKEY:
            m_hotkeys.OnHotKey(wp);
            return 0;
        case WM_TIMER:
            OnTimer(wp);
            return 0;
        case WM_SETTINGCHANGE:
            return OnSettingChange(wp, lp);
        case WM_DISPLAYCHANGE:
            return OnDisplayChange(wp, lp);
        case WM_COMMAND:
            OnCommand(LOWORD(wp));
            return 0;
        case WM_MEASUREITEM:
        case WM_DRAWITEM:
            // Items that the popup menu does not recognise as its own go on to the base class.
            if (fw::PopupMenu::HandleOwnerDraw(msg, lp)) return TRUE;
            break;
        case WM_QUERYENDSESSION:
            return OnQueryEndSession();
        case WM_ENDSESSION:
            OnEndSession(wp != FALSE);
            return 0;
        case WM_CLOSE:
            // Someone asks the program to end (taskkill without /f, for one):
            // end it properly instead of letting the default destroy the window
            // under a running program.
            OnExit();
            return 0;
        default:
            break;
    }
    // Messages without a case, and those that left the switch by break, end in the base class.
    return fw::MessageWindow::OnMessage(msg, wp, lp);
}

void CMainWnd::OnCommand(UINT id) {
    // The offset from the first id is the layout's index: kCmdLayoutFirst + 2 picks layout 2. The
    // id range may be wider than the list, so an index at or past LayoutCount does nothing.
    if (id >= kCmdLayoutFirst && id <= kCmdLayoutLast) {
        const unsigned preset = id - kCmdLayoutFirst;
        if (preset < LayoutCount()) ApplyLayoutToAll(LayoutByIndex(preset));
        return;
    }
    if (id >= kCmdConfigurationFirst && id <= kCmdConfigurationLast) {
        OnSelectConfiguration(id);
        return;
    }
    switch (id) {
        case kCmdNewItems:
            StartNew(L"items");
            break;
        case kCmdNewClock:
            StartNew(L"clock");
            break;
        case kCmdNewHtml:
            StartNew(L"html");
            break;
        case kCmdNewDisks:
            StartNew(L"disks");
            break;
        case kCmdNewRss:
            StartNew(L"rss");
            break;
        case kCmdNewStopwatch:
            StartNew(L"stopwatch");
            break;
        case kCmdNewCountdown:
            StartNew(L"countdown");
            break;
        case kCmdNewMirror:
            StartNew(L"mirror");
            break;
        case kCmdNewAgenda:
            StartNew(L"agenda");
            break;
        case kCmdNewUnsorted:
            StartNew(L"unsorted");
            break;
        case kCmdNewRecent:
            StartNew(L"recent");
            break;
        case kCmdNewNotes:
            StartNew(L"notes");
            break;
        case kCmdNewSnippets:
            StartNew(L"snippets");
            break;
        case kCmdNewWindows:
            StartNew(L"windows");
            break;
        case kCmdNewSysinfo:
            StartNew(L"sysinfo");
            break;
        case kCmdNewDesktops:
            StartNew(L"desktops");
            break;
        case kCmdExit:
            OnExit();
            break;
        case kCmdRestart:
            OnRestart();
            break;
        case kCmdDiagnoseMissingIcons:
            OnDiagnoseMissingIcons();
            break;
        case kCmdRerunSetup:
            OnRerunSetup();
            break;
        case kCmdNewAll:
            OnNewAll();
            break;
        case kCmdSaveFile:
            OnSaveFile();
            break;
        case kCmdLoadFile:
            OnLoadFile();
            break;
        case kCmdToggleAutostart:
            OnToggleAutostart();
            break;
        case kCmdSettings:
            OpenSettings(0);
            break;
        case kCmdUndo:
            Undo();
            break;
        case kCmdGettingStarted:
            OnGettingStarted();
            break;
        case kCmdHelp:
            OnHelp();
            break;
        case kCmdShowDesktop:
            // Shows the desktop for 3 seconds; the timer's tick in OnTimer ends the peek again.
            m_hotkeys.SetPeek(true);
            StartTimer(kTimerShowDesktop, 3000);
            break;
        case kCmdOpacityItems:
            ChooseOpacity(true);
            break;
        case kCmdOpacityOthers:
            ChooseOpacity(false);
            break;
        case kCmdBackground:
            ChooseBackground();
            break;
        case kCmdHideAll:
            HideAllAreas(!m_allHidden);
            break;
        case kCmdSearch:
            OnSearch();
            break;
        case kCmdRules:
            OnRules();
            break;
        case kCmdQuickNote:
            OpenQuickNote(false, L"");
            break;
        case kCmdClipboardToNote:
            OnClipboardToNote();
            break;
        case kCmdBackupNotes:
            OnBackupNotes();
            break;
        case kCmdNewConfiguration:
            NewConfiguration(false);
            break;
        case kCmdDuplicateConfiguration:
            NewConfiguration(true);
            break;
        case kCmdRenameConfiguration:
            OnRenameConfiguration();
            break;
        case kCmdDeleteConfiguration:
            OnDeleteConfiguration();
            break;
        case kCmdOrganizeConfigurations:
            OnProfileOrganize();
            break;
        default:
            break;
    }
}

// Windows timers repeat until they are stopped, so the one-shot ones stop themselves at their
// first tick, either here or inside their tick method.
void CMainWnd::OnTimer(UINT_PTR id) {
    switch (id) {
        case kTimerExplorerRestart:
            ExplorerRestartTick();
            break;
        case kTimerPeekHold:
            m_hotkeys.PeekHoldTick();
            break;
        case kTimerDisplayChange:
            DisplayChangeTick();
            break;
        case kTimerIntro:
            StopTimer(kTimerIntro);
            ShowIntro(0);
            break;
        case kTimerShowDesktop:
            StopTimer(kTimerShowDesktop);
            m_hotkeys.SetPeek(false);
            break;
        case kTimerIntroHint:
            StopTimer(kTimerIntroHint);
            CloseIntroHint();
            break;
        case kTimerTrayHover:
            TrayHoverTick();
            break;
        case kTimerStartMenuWatch:
            m_hotkeys.StartMenuWatchTick();
            break;
        case kTimerVirtualDesktop:
            CheckVirtualDesktop();
            break;
        case kTimerDesktopHold:
            StartNewFromDesktop();
            break;
        case kTimerRules:
            RulesTick();
            break;
        case kTimerNotes:
            // Starting a running timer again replaces its interval: the first tick comes 5 seconds
            // after Start, the following ones 30 seconds apart.
            StartTimer(kTimerNotes, 30000);
            NotesHousekeeping();
            break;
        default:
            break;
    }
}

LRESULT CMainWnd::OnSettingChange(WPARAM flags, LPARAM section) {
    const LRESULT result = fw::MessageWindow::OnMessage(WM_SETTINGCHANGE, flags, section);
    // A burst of changes keeps restarting the same timer, so the areas are fitted once, half a
    // second after the last one. OnDisplayChange shares this timer.
    if (flags == SPI_SETWORKAREA) StartTimer(kTimerDisplayChange, 500);
    return result;
}

LRESULT CMainWnd::OnDisplayChange(WPARAM, LPARAM) {
    StartTimer(kTimerDisplayChange, 500);
    return 0;
}

void CMainWnd::OnTaskbarCreated() {
    // A restarted Explorer has lost all tray icons, so this one has to be added again.
    AddTrayIcon();
    Log::Write(Log::kInfo, L"Explorer-Neustart erkannt");
    m_explorerWaitTicks = 0;
    StartTimer(kTimerExplorerRestart, 500);
}

void CMainWnd::ExplorerRestartTick() {
    // The areas need the desktop host, which a fresh Explorer creates with a delay. Each tick
    // without it counts up, and at the 20th the restore goes ahead anyway instead of waiting for
    // good.
    if (!dhost::FindDesktopHost()) {
        ++m_explorerWaitTicks;
        if (m_explorerWaitTicks < kExplorerWaitTickLimit) return;
    }
    StopTimer(kTimerExplorerRestart);
    RestoreAreas();
}

void CMainWnd::DisplayChangeTick() {
    StopTimer(kTimerDisplayChange);
    FitAreaWindowsToMonitors();
    Log::Write(Log::kInfo, L"Anzeige geändert, Bereiche neu eingepasst");
    m_backdrop.Refresh();
}

void CMainWnd::TrayHoverTick() {
    StopTimer(kTimerTrayHover);
    // GetAsyncKeyState returns a negative value while the button is held, which means the user is
    // opening the menu and not hovering.
    if (m_hotkeys.InStartMenuMode() || GetAsyncKeyState(VK_RBUTTON) < 0) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT r{};
    // The pointer may have left since the timer was started, so its position is checked again, and
    // an empty icon rectangle does not count.
    if (TrayIconRect(r) && r.left < r.right && PtInRect(&r, cursor)) m_hotkeys.SetStartMenuMode(true);
}

// ---------------------------------------------------------------------------
// Handlers of this window's own

void CMainWnd::OnExit() {
    m_ending = true;
    PostQuitMessage(0);
}

// Windows allows a few seconds from here to the end of the process: nothing
// is asked, nothing waits for another thread.
LRESULT CMainWnd::OnQueryEndSession() {
    Log::Write(Log::kInfo, L"Windows-Sitzung endet");
    // TRUE agrees to the end of the session. Saving waits for OnEndSession, as another program can
    // still call the end off.
    return TRUE;
}

void CMainWnd::OnEndSession(bool ending) {
    if (!ending) {
        Log::Write(Log::kInfo, L"Ende der Windows-Sitzung abgebrochen");
        return;
    }
    m_ending = true;
    // Notes are saved before the configuration, for the live windows and for those parked under
    // other profiles, which are not in the live list.
    const auto save = [](const AreaWindowList& windows) {
        for (const auto& w : windows)
            w->AreaWidget().SaveForSessionEnd();
    };
    save(m_windows.Live());
    for (const Profile& profile : m_store.config.profiles)
        if (const AreaWindowList* parked = m_windows.Parked(profile.id)) save(*parked);
    if (m_rules) m_rules->SaveLearned();
    // Windows may end the process as soon as this message returns, so the saves happen here
    // directly instead of being left to Shutdown.
    SaveConfig();
    Log::Write(Log::kInfo, L"Sitzungsende: Notizen, Konfiguration und Regelstand gesichert");
}

void CMainWnd::OnRestart() {
    // The quotes keep a program path with spaces together as one argument. The process id names
    // the instance the new one is told to wait for, as in --wait-for 4120.
    const std::wstring commandLine =
        L"\"" + ModuleFilePath() + L"\" --wait-for " + std::to_wstring(GetCurrentProcessId());
    // The new process is started before this one quits, so a failed start leaves the program
    // running.
    if (!m_seams.startProcess(commandLine)) {
        Log::Write(Log::kError, L"Neustart fehlgeschlagen");
        return;
    }
    Log::Write(Log::kInfo, L"Neustart angefordert");
    m_ending = true;
    PostQuitMessage(0);
}

void CMainWnd::OnToggleAutostart() {
    if (!StoreAutostart(!m_store.config.autostart)) {
        ShowToast(Tr(552), L"", {}, kAutostartFailureToastMs);
        return;
    }
    SaveConfig();
}

// The setting follows the registry, not the wish: a value that could not be
// written stays as it was, and the caller tells the user why.
bool CMainWnd::StoreAutostart(bool on) {
    // The configuration is changed only after the write succeeded, and saving is left to the
    // caller.
    if (!SetAutostartValue(on)) {
        Log::Write(Log::kError, on ? L"Autostart nicht einschaltbar" : L"Autostart nicht ausschaltbar");
        return false;
    }
    m_store.config.autostart = on;
    Log::Write(Log::kInfo, on ? L"Autostart eingeschaltet" : L"Autostart ausgeschaltet");
    return true;
}

void CMainWnd::OnRerunSetup() {
    ApplySetupWizard();
    // The wizard may have changed the autostart and peek settings, so both are applied again
    // before the areas are rebuilt from the new configuration.
    SetAutostartValue(m_store.config.autostart);
    m_hotkeys.RestartPeek();
    RestoreAreas();
}

void CMainWnd::OnCrashTest() {
    // Anyone can post this message: only a run started for the test crashes.
    if (!CrashTestArmed()) return;
    Log::Write(Log::kWarn, L"Absturztest ausgelöst");
    *g_crashTarget = 1;
}

// Notes handed to another notes area, and the undo of a trashed note, go
// through that area's panel.
bool CMainWnd::AddNoteToArea(const std::wstring& areaId, const Note& note) {
    CAreaWnd* area = FindAreaWnd(areaId);
    // False when the area has no window or its widget does not take the note, so the caller can
    // tell that the note was not handed over.
    return area && area->AreaWidget().AddNote(note);
}

void CMainWnd::RestoreNoteFromTrash(const std::wstring& areaId, const std::wstring& noteId) {
    if (CAreaWnd* area = FindAreaWnd(areaId)) area->AreaWidget().RestoreNote(noteId);
}

// The program-entry index builds in the background once the areas exist; its
// worker is joined after they are gone.
void CMainWnd::ShutdownEntryIndex() { EntryIndex::Instance().Shutdown(); }

// A snippet saved from elsewhere goes to the snippets widget of that area.
bool CMainWnd::AddSnippetToArea(CAreaWnd& area, const std::wstring& title, const std::wstring& text) {
    // The cast gives null for an area of another kind, and the result is then false without
    // anything being added.
    auto* snippets = dynamic_cast<SnippetsWidget*>(&area.AreaWidget());
    return snippets && snippets->AddSnippetFromText(title, text);
}

}  // namespace korv
