// The main window in this process: started in a temporary data folder with
// the message boxes, the autostart value and process starts answered here.
#include "AppTestSupport.h"
#include "StandInWindow.h"
#include "app/AppMessages.h"
#include "app/DesktopHost.h"
#include "app/MainWnd.h"
#include "app/ProcessValues.h"
#include "app/TrayMenu.h"
#include "area/AreaWnd.h"
#include "areahost/DesktopPort.h"
#include "core/FileUtil.h"
#include "core/Json.h"
#include "core/Log.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "dialogs/main/ScriptRunner.h"
#include "fw/ClockSeam.h"
#include "fw/FormatText.h"
#include "fw/DialogSeam.h"
#include "fw/MessageBoxSeam.h"
#include "fw/UniqueHandle.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"

#include "dialogs/main/EntryIndex.h"
#include "dialogs/main/EntryScan.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using apptest::LogCount;
using apptest::LogHas;
using apptest::LogHasPrefix;
using korv::CMainWnd;
using korvtest::PumpUntil;
using korvtest::TempDir;

// Handles everything queued; true when a WM_QUIT came out of the queue.
bool PumpAll() {
    // A quit message is noted and skipped rather than ending the loop, so whatever is still queued
    // behind it gets handled as well. The loop ends when PeekMessageW finds the queue empty.
    bool quit = false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return quit;
}

// A file that cannot be read gives a default-constructed value. The tests therefore pass GetInt
// and GetBool a fallback that differs from what they expect, such as 0 where 8 should stand, so a
// missing file or key shows up as a failure.
korv::JsonValue ReadJson(const std::wstring& path) {
    std::wstring text;
    korv::JsonValue root;
    if (korv::ReadUtf8File(path, text)) korv::JsonParse(text, root);
    return root;
}

// KillTimer tells whether the timer was running (and stops it).
bool TimerRan(HWND hwnd, UINT_PTR id) { return KillTimer(hwnd, id) != FALSE; }

// Hands every queued virtual-portal refresh to the window; how many there were.
int HandleRefreshRequests(HWND hwnd) {
    // The filter takes one message of one window and leaves the rest of the queue as it is.
    // Dispatching instead of just counting matters: the window must see the request as handled
    // before it asks for the next one.
    int n = 0;
    MSG msg;
    while (PeekMessageW(&msg, hwnd, korv::kMsgRefreshVirtualPortals, korv::kMsgRefreshVirtualPortals, PM_REMOVE)) {
        ++n;
        DispatchMessageW(&msg);
    }
    return n;
}

// A desktop host of this process: "Progman" holding its icon view.
class FakeDesktopHost {
public:
    // Both classes must be registered before their windows can be created. The windows lack
    // WS_VISIBLE and are never shown here; it is enough that a search by class name can find the
    // host and its child.
    FakeDesktopHost() {
        for (const wchar_t* name : {L"Progman", L"SHELLDLL_DefView"})
            apptest::RegisterStandInClass(name);
        m_host = CreateWindowExW(WS_EX_TOOLWINDOW, L"Progman", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        if (m_host)
            CreateWindowExW(0, L"SHELLDLL_DefView", L"", WS_CHILD, 0, 0, 10, 10, m_host, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    }
    // DestroyWindow takes the child window along with its parent, so the icon view needs no handle
    // of its own.
    ~FakeDesktopHost() {
        if (m_host) DestroyWindow(m_host);
    }
    // A copy would hold the same window handle and destroy it a second time.
    FakeDesktopHost(const FakeDesktopHost&) = delete;
    FakeDesktopHost& operator=(const FakeDesktopHost&) = delete;

    HWND Hwnd() const { return m_host; }

private:
    HWND m_host = nullptr;
};

// Each test gets a fresh fixture object and with it an empty data folder. A test that needs an
// existing configuration writes config.json there before it calls Started().
class MainWndTest : public ::testing::Test {
protected:
    // The language and the crash-test switch belong to the process, not to the fixture, so they
    // are put into a known state before each test.
    void SetUp() override {
        korv::SetUiLanguage(L"de");
        korv::SetCrashTestArmed(false);
    }

    // The window is shut down while the folder, the seams and the recording vectors still exist.
    // Some tests have called Shutdown themselves by then, so it has to bear a second call. The
    // final PumpAll empties the queue, a WM_QUIT included, so that the next test does not inherit
    // messages.
    void TearDown() override {
        if (main) main->Shutdown();
        main.reset();
        korv::CloseToast();
        korv::SetUiLanguage(L"de");
        PumpAll();
    }

    // The answers are read when the window asks, not when the seams are built. A test can
    // therefore change autostartResult or startResult after the start and the next call sees the
    // new value. The lambdas hold this, so the window must not outlive the fixture.
    CMainWnd& Make() {
        korv::MainWndSeams seams;
        seams.setAutostart = [this](bool on) {
            autostartCalls.push_back(on);
            return autostartResult;
        };
        seams.startProcess = [this](const std::wstring& commandLine) {
            started.push_back(commandLine);
            return startResult;
        };
        // A German Windows: a first run whose setup is cancelled stays German.
        seams.uiLanguage = [] { return MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN); };
        main = std::make_unique<CMainWnd>(seams);
        return *main;
    }

    // EXPECT is used because ASSERT returns without a value and would not compile in a function
    // with a result. A failed start is reported, but the test goes on.
    CMainWnd& Started() {
        Make();
        EXPECT_TRUE(main->Start());
        return *main;
    }

    // The file is read anew at each call, so a result kept by a test does not grow with later log
    // lines.
    std::vector<apptest::LogLine> Log() const { return apptest::ReadLog(data / L"app.log"); }

    // Runs while the members are being initialised. The lambda records each text in boxes and
    // answers OK at once, so no real box waits for a click.
    fw::DialogSeam::Handlers BoxAnswers() {
        fw::DialogSeam::Handlers h;
        h.messageBox = [this](HWND, const std::wstring& text, const std::wstring&, UINT) {
            boxes.push_back(text);
            return IDOK;
        };
        return h;
    }

    // The member order carries meaning: dataDir takes its value from data, and the dialog seam
    // refers to boxes, so each stands after what it uses. Destruction runs the other way round,
    // and the folder goes last.
    TempDir data;
    apptest::EnvScope dataDir{L"KORV_DATA_DIR", data.Path()};
    std::vector<std::wstring> boxes;
    // A fresh data folder is a first run: its setup wizard is cancelled here.
    fw::DialogSeam dialogSeam{BoxAnswers()};
    std::vector<bool> autostartCalls;
    bool autostartResult = true;
    std::vector<std::wstring> started;
    bool startResult = true;
    // Declared last and so destroyed first, while everything its seams refer to is still alive.
    std::unique_ptr<CMainWnd> main;
};

TEST_F(MainWndTest, StartsInTheDataFolderAndShutsDownInOrder) {
    CMainWnd& w = Started();
    EXPECT_EQ(FindWindowW(korv::kMainWindowClass, korv::kMainWindowTitle), w.Hwnd());
    EXPECT_EQ(w.DataDir(), data.Path());
    EXPECT_EQ(w.ConfigPath(), data / L"config.json");
    EXPECT_TRUE(korv::PathExists(data / L"Notes"));
    EXPECT_TRUE(korv::PathExists(data / L"Links"));
    // The area windows get their folders and their way to the desktop host.
    ASSERT_FALSE(w.AreaWindows().empty());
    for (const auto& area : w.AreaWindows()) {
        EXPECT_EQ(area->Host().linksFolder, data / L"Links");
        EXPECT_EQ(area->Host().notesFolder, data / L"Notes");
        const korv::DesktopPort& port = area->Host().desktop;
        EXPECT_TRUE(port.findHost && port.attach && port.detach && port.monitors);
    }
    EXPECT_TRUE(LogHas(Log(), L"Start"));
    EXPECT_TRUE(boxes.empty());
    // A first run sets the autostart value exactly once, and sets it to on.
    EXPECT_EQ(autostartCalls, std::vector<bool>{true});
    EXPECT_TRUE(w.Tray().IsAdded());
    // A first start with areas marks the introduction as shown at once.
    EXPECT_TRUE(ReadJson(data / L"config.json").GetBool(L"introShown", false));
    // TimerRan stops the timer it asks about, so each of these can be asked once; a second
    // question would get false.
    EXPECT_TRUE(TimerRan(w.Hwnd(), korv::kTimerIntro));
    EXPECT_TRUE(TimerRan(w.Hwnd(), korv::kTimerVirtualDesktop));
    EXPECT_TRUE(TimerRan(w.Hwnd(), korv::kTimerNotes));

    // The handle is kept from before the shutdown, so that IsWindow asks about the window that was
    // really open.
    HWND hwnd = w.Hwnd();
    w.Shutdown();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(w.Tray().IsAdded());
    // The closing line must be the very last one: nothing may be logged after it during the
    // shutdown.
    EXPECT_EQ(Log().back().msg, L"Ende");
    EXPECT_TRUE(korvtest::FileExists(data / L"config.json"));
}

// The start reads no program entries: the index is built when a reader first
// asks for it (the new-entry dialog's find page, the starter layout).
TEST_F(MainWndTest, TheStartLeavesTheProgramEntryIndexForItsFirstUse) {
    // A saved configuration makes this an ordinary start instead of a first run.
    korv::Config cfg;
    cfg.autostart = false;
    cfg.introShown = true;
    ASSERT_TRUE(cfg.Save(data / L"config.json"));
    int listed = 0;
    // Counts how often the program entries are listed and returns none. The lambda refers to
    // listed, so a build has to be finished before this test leaves.
    korv::AppsFolderSeam apps([&](const std::wstring&) {
        ++listed;
        return std::vector<korv::FoundEntry>{};
    });
    Started();
    // A build that runs is waited for here.
    EXPECT_TRUE(korv::EntryIndex::Instance().Snapshot()->empty());
    EXPECT_EQ(listed, 0);
    // StartRebuild only sets the build going; the Snapshot after it waits for the end. Without
    // that wait, listed could be compared before the build has counted.
    korv::EntryIndex::Instance().StartRebuild();
    korv::EntryIndex::Instance().Snapshot();
    EXPECT_EQ(listed, 1);
}

TEST_F(MainWndTest, TheStartRemovesScriptFilesOfEarlierRunsOnceADayOld) {
    TempDir temp;
    korv::TempFolderSeam tempSeam([&] { return temp.Path(); });
    const std::wstring scripts = temp / L"Korvala\\scripts";
    ASSERT_TRUE(korv::EnsureDirectory(scripts));
    for (const wchar_t* name : {L"Alt-1.cmd", L"Neu-2.cmd"})
        ASSERT_TRUE(korvtest::WriteBytes(scripts + L"\\" + name, "echo"));
    {
        // Share mode 0 shuts out other openers, so the handle lives in a block of its own and is
        // closed before the start tries to delete the file. Changing the time needs no more than
        // FILE_WRITE_ATTRIBUTES.
        fw::UniqueHandle file(CreateFileW((scripts + L"\\Alt-1.cmd").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
        // File times count in steps of 100 ns, 10000000 to the second: 25 * 3600 * 10000000 =
        // 900000000000. That does not fit into 32 bits, hence the ull. One hour over the day keeps
        // the test clear of the exact limit, and FILETIME takes the result as two halves.
        const uint64_t t = fw::SystemFileTime() - 25ull * 3600 * 10000000;
        const FILETIME twentyFiveHoursAgo{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
        ASSERT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &twentyFiveHoursAgo));
    }
    Started();
    EXPECT_FALSE(korvtest::FileExists(scripts + L"\\Alt-1.cmd"));
    EXPECT_TRUE(korvtest::FileExists(scripts + L"\\Neu-2.cmd"));
}

TEST_F(MainWndTest, AnEmptyConfigurationNeverMarksTheIntroduction) {
    // The file exists and is valid but has no areas. That sets it apart from the first start,
    // where areas are present and the introduction is marked at once.
    korvtest::WriteBytes(data / L"config.json", "{\"schemaVersion\": 5, \"areas\": []}");
    Started();
    EXPECT_FALSE(main->GetConfig().introShown);
    EXPECT_FALSE(TimerRan(main->Hwnd(), korv::kTimerIntro));
}

TEST_F(MainWndTest, BrokenConfigurationIsBackedUpAndReported) {
    korvtest::WriteBytes(data / L"config.json", "{ not json");
    Started();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], korv::Tr(5));
    // The backup is compared byte for byte: the user's damaged text has to survive unchanged, not
    // as something parsed and written again.
    EXPECT_EQ(korvtest::ReadBytes(data / L"config.json.corrupt"), "{ not json");
    EXPECT_TRUE(LogHasPrefix(Log(), L"Konfiguration defekt: "));
}

TEST_F(MainWndTest, UnreadableConfigurationIsNeverOverwritten) {
    // The content is valid JSON, so only the lock stands in the way. That is why no .corrupt copy
    // may appear further down.
    const std::string original = "{\"schemaVersion\": 5, \"grid\": 9}";
    korvtest::WriteBytes(data / L"config.json", original);
    {
        // Nobody may read the file while the program starts.
        fw::UniqueHandle lock(CreateFileW((data / L"config.json").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(lock);
        Started();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], fw::FormatText(korv::Tr(478), {data / L"config.json"}));
    // The lock is gone by now and the file could be written. It stays untouched because the window
    // remembers that it could not read it at the start, not because Windows refuses the write.
    main->SaveConfig();
    // Told once at start-up; no toast for every refused save.
    EXPECT_EQ(korv::ToastWindow(), nullptr);
    main->Shutdown();
    EXPECT_EQ(korvtest::ReadBytes(data / L"config.json"), original);
    EXPECT_FALSE(korvtest::FileExists(data / L"config.json.corrupt"));
}

TEST_F(MainWndTest, NewerConfigurationIsKeptAndChangesGoToTheOwnFile) {
    // Version 6 is one above the 5 this program writes. The settings are still read, so grid 8
    // reaches the own file during the start, while the newer file keeps its bytes.
    const std::string newer = "{\"schemaVersion\": 6, \"grid\": 8, \"areas\": []}";
    korvtest::WriteBytes(data / L"config.json", newer);
    Started();
    const std::wstring own = data / L"config-v5.json";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], fw::FormatText(korv::Tr(253), {own}));
    EXPECT_EQ(main->ConfigPath(), own);
    EXPECT_EQ(ReadJson(own).GetInt(L"grid", 0), 8);
    main->Shutdown();
    EXPECT_EQ(korvtest::ReadBytes(data / L"config.json"), newer);
}

TEST_F(MainWndTest, NewerConfigurationWithAnOwnFileUsesItQuietly) {
    korvtest::WriteBytes(data / L"config.json", "{\"schemaVersion\": 6, \"grid\": 8}");
    korvtest::WriteBytes(data / L"config-v5.json", "{\"schemaVersion\": 5, \"grid\": 12, \"areas\": []}");
    Started();
    EXPECT_TRUE(boxes.empty());
    // The two files differ in grid, 8 against 12, which shows which one was loaded.
    EXPECT_EQ(main->GetConfig().grid, 12);
    EXPECT_EQ(main->ConfigPath(), data / L"config-v5.json");
    EXPECT_TRUE(LogHasPrefix(Log(), L"Konfiguration stammt aus einer neueren Programmversion"));
}

TEST_F(MainWndTest, NewerConfigurationWithAnUnreadableOwnFileNeverOverwritesIt) {
    const std::string newer = "{\"schemaVersion\": 6, \"grid\": 8, \"areas\": []}";
    const std::string own = "{\"schemaVersion\": 5, \"grid\": 12, \"areas\": []}";
    korvtest::WriteBytes(data / L"config.json", newer);
    korvtest::WriteBytes(data / L"config-v5.json", own);
    {
        // This version's own file is held by someone else while the program starts.
        fw::UniqueHandle lock(CreateFileW((data / L"config-v5.json").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(lock);
        Started();
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(main->ConfigPath(), data / L"config-v5.json");
    // With its own file locked, the program falls back to the settings of the newer file, 8
    // instead of 12. ConfigPath still names the own file, so a save would aim at the one that
    // could not be read.
    EXPECT_EQ(main->GetConfig().grid, 8);
    EXPECT_TRUE(LogHasPrefix(Log(), L"Konfiguration defekt: " + (data / L"config-v5.json")));

    // The save is refused although the lock has been released. No box was shown at the start in
    // this case, so here the refused save is what tells the user, with a toast.
    main->SaveConfig();
    EXPECT_NE(korv::ToastWindow(), nullptr);
    EXPECT_EQ(korv::ToastText(), korv::Tr(551));
    main->Shutdown();
    EXPECT_EQ(korvtest::ReadBytes(data / L"config-v5.json"), own);
    EXPECT_EQ(korvtest::ReadBytes(data / L"config.json"), newer);
}

TEST_F(MainWndTest, NewerConfigurationWithABrokenOwnFileKeepsItAsideAndSavesAnew) {
    korvtest::WriteBytes(data / L"config.json", "{\"schemaVersion\": 6, \"grid\": 8, \"areas\": []}");
    korvtest::WriteBytes(data / L"config-v5.json", "{ not json");
    Started();
    // The damaged own file cannot supply a value, so grid comes from the newer file. With the
    // damaged text set aside, the own file may be written again, and after the shutdown it holds
    // 8.
    EXPECT_EQ(main->GetConfig().grid, 8);
    EXPECT_EQ(korvtest::ReadBytes(data / L"config-v5.json.corrupt"), "{ not json");
    EXPECT_TRUE(LogHasPrefix(Log(), L"Konfiguration defekt: " + (data / L"config-v5.json")));
    main->Shutdown();
    EXPECT_EQ(ReadJson(data / L"config-v5.json").GetInt(L"grid", 0), 8);
}

// One row: the logLevel text in the configuration, the level at which a probe line is written, and
// whether that line should reach the log.
struct LevelCase {
    const char* level;
    int probe;
    bool written;
};

class MainWndLogLevel : public MainWndTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(MainWndLogLevel, ComesFromTheConfiguration) {
    const LevelCase& c = GetParam();
    korvtest::WriteBytes(data / L"config.json",
                         std::string("{\"schemaVersion\": 5, \"areas\": [], \"logLevel\": \"") + c.level + "\"}");
    Started();
    korv::Log::Write(c.probe, L"Probe");
    EXPECT_EQ(LogHas(Log(), L"Probe"), c.written);
}

// The rows probe both sides of a limit: with "info" a debug line is dropped and an info line kept.
// "off" drops even errors. The unknown name "loud" still lets an info line through, so a typing
// error does not silence the log.
INSTANTIATE_TEST_SUITE_P(
    Levels, MainWndLogLevel,
    ::testing::Values(LevelCase{"debug", korv::Log::kDebug, true}, LevelCase{"info", korv::Log::kDebug, false},
                      LevelCase{"info", korv::Log::kInfo, true}, LevelCase{"warn", korv::Log::kInfo, false},
                      LevelCase{"error", korv::Log::kWarn, false}, LevelCase{"error", korv::Log::kError, true},
                      LevelCase{"off", korv::Log::kError, false}, LevelCase{"loud", korv::Log::kInfo, true}));

TEST_F(MainWndTest, UndoRestoresSavesShowsItsToastAndLogs) {
    CMainWnd& w = Started();
    // Each step restores a different grid, so the value tells which one ran. The newest goes
    // first: 3, then 7.
    w.PushUndo(L"Bereich löschen", [&w] { w.GetConfig().grid = 7; });
    w.PushUndo(L"Layout ändern", [&w] { w.GetConfig().grid = 3; });

    // The undo is reached in two ways, first by its own message and below by the menu command.
    // Both are posted, so the result is there only after pumping.
    PostMessageW(w.Hwnd(), korv::kMsgUndo, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return w.GetConfig().grid == 3; }));
    // Reading the file and not just the configuration in memory shows that the undo also saved.
    EXPECT_EQ(ReadJson(data / L"config.json").GetInt(L"grid", 0), 3);
    EXPECT_NE(korv::ToastWindow(), nullptr);
    EXPECT_EQ(korv::ToastText(), L"Rückgängig gemacht: Layout ändern");
    EXPECT_TRUE(LogHas(Log(), L"Rückgängig: Layout ändern"));
    ASSERT_NE(w.Undos().NewestLabel(), nullptr);
    EXPECT_EQ(*w.Undos().NewestLabel(), L"Bereich löschen");

    PostMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdUndo, 0);
    ASSERT_TRUE(PumpUntil([&] { return w.GetConfig().grid == 7; }));
    EXPECT_EQ(ReadJson(data / L"config.json").GetInt(L"grid", 0), 7);
    EXPECT_TRUE(w.Undos().Empty());

    // Nothing left: nothing happens, not even a log line.
    const size_t lines = Log().size();
    w.Undo();
    EXPECT_EQ(Log().size(), lines);
}

TEST_F(MainWndTest, ElevenPushesKeepTheNewestTen) {
    CMainWnd& w = Started();
    std::vector<int> restored;
    for (int i = 1; i <= 11; ++i)
        w.PushUndo(L"Schritt " + std::to_wstring(i), [&restored, i] { restored.push_back(i); });
    // Of eleven pushes the oldest, number 1, has been dropped. The eleven undo calls below then
    // run steps 11 down to 2, and the last call finds nothing.
    EXPECT_EQ(w.Undos().Size(), 10u);
    for (int i = 0; i < 11; ++i)
        w.Undo();
    EXPECT_EQ(restored, (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    // Steps 10 and 11 were undone and logged, yet the count is 0: LogCount compares the whole
    // message, not its beginning.
    EXPECT_EQ(LogCount(Log(), L"Rückgängig: Schritt 1"), 0);
    EXPECT_EQ(LogCount(Log(), L"Rückgängig: Schritt 2"), 1);
}

TEST_F(MainWndTest, TrayMenuOffersTheNewestUndoStep) {
    CMainWnd& w = Started();
    w.PushUndo(L"Bereich löschen", [] {});
    const fw::PopupMenu menu = korv::BuildTrayMenu(w.Undos().NewestLabel());
    wchar_t text[128] = {};
    // Positions count from 0, so 3 is the fourth entry. Separators take up a position too; a new
    // entry above this one would shift the number here and below.
    GetMenuStringW(menu.Get(), 3, text, 128, MF_BYPOSITION);
    EXPECT_STREQ(text, L"Rückgängig: Bereich löschen");
    EXPECT_EQ(GetMenuItemID(menu.Get(), 3), korv::kCmdUndo);
}

TEST_F(MainWndTest, AutostartFlipsOnlyWhenTheRegistryTookIt) {
    CMainWnd& w = Started();
    ASSERT_TRUE(w.GetConfig().autostart);

    PostMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdToggleAutostart, 0);
    PumpAll();
    EXPECT_FALSE(w.GetConfig().autostart);
    EXPECT_FALSE(ReadJson(data / L"config.json").GetBool(L"autostart", true));
    EXPECT_TRUE(LogHas(Log(), L"Autostart ausgeschaltet"));

    // From here the registry refuses. The window must ask first and change its own setting after a
    // yes: the call with true is recorded, but configuration and file stay at false and a toast
    // reports it.
    autostartResult = false;
    PostMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdToggleAutostart, 0);
    PumpAll();
    EXPECT_EQ(autostartCalls.back(), true);
    EXPECT_FALSE(w.GetConfig().autostart);
    EXPECT_FALSE(ReadJson(data / L"config.json").GetBool(L"autostart", true));
    EXPECT_FALSE(LogHas(Log(), L"Autostart eingeschaltet"));
    EXPECT_NE(korv::ToastWindow(), nullptr);
    EXPECT_EQ(korv::ToastText(), korv::Tr(552));
}

TEST_F(MainWndTest, RerunningTheSetupBringsTheAutostartValueInLine) {
    CMainWnd& w = Started();
    w.GetConfig().autostart = false;
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdRerunSetup, 0);
    // The first call comes from the start, the second from the rerun. The wizard is cancelled
    // here, and the value is still set to what the configuration says.
    EXPECT_EQ(autostartCalls, (std::vector<bool>{true, false}));
}

TEST_F(MainWndTest, SavesAskForOneVirtualPortalRefreshUntilItIsHandled) {
    CMainWnd& w = Started();
    // Removes requests left over from the start, which would otherwise be counted with those of
    // the saves below.
    PumpAll();
    w.SaveConfig();
    w.SaveConfig();
    w.SaveConfig();
    // Three saves leave one message in the queue. Handling it opens the way for the next, so the
    // two saves that follow bring exactly one more.
    EXPECT_EQ(HandleRefreshRequests(w.Hwnd()), 1);
    w.SaveConfig();
    w.SaveConfig();
    EXPECT_EQ(HandleRefreshRequests(w.Hwnd()), 1);
}

TEST_F(MainWndTest, OneShotTimersEndAtTheirFirstTickAndTheNotesTimerRearms) {
    CMainWnd& w = Started();
    const HWND h = w.Hwnd();
    // Starts the timer twice because TimerRan stops it: the first round shows that it was set, the
    // second lets a tick end it. The tick is sent directly, so the test waits for no real time.
    auto endsAtItsTick = [h](UINT_PTR id, const std::function<void()>& start) {
        SCOPED_TRACE("timer " + std::to_string(id));
        start();
        EXPECT_TRUE(TimerRan(h, id));
        start();
        SendMessageW(h, WM_TIMER, id, 0);
        EXPECT_FALSE(TimerRan(h, id));
    };
    // A display change carries the colour depth in wParam and width and height in the two halves
    // of lParam.
    endsAtItsTick(korv::kTimerDisplayChange, [h] { SendMessageW(h, WM_DISPLAYCHANGE, 32, MAKELPARAM(1600, 1000)); });
    endsAtItsTick(korv::kTimerDisplayChange, [h] { SendMessageW(h, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0); });
    endsAtItsTick(korv::kTimerShowDesktop, [h] { SendMessageW(h, WM_COMMAND, korv::kCmdShowDesktop, 0); });
    endsAtItsTick(korv::kTimerTrayHover,
                  [h] { SendMessageW(h, korv::kMsgTrayNotify, korv::kTrayIconId, WM_MOUSEMOVE); });

    SendMessageW(h, WM_TIMER, korv::kTimerIntro, 0);
    EXPECT_FALSE(TimerRan(h, korv::kTimerIntro));

    // Another setting (the wallpaper, say) re-fits nothing.
    SendMessageW(h, WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
    EXPECT_FALSE(TimerRan(h, korv::kTimerDisplayChange));

    // A right button on the tray icon ends the hover wait.
    SendMessageW(h, korv::kMsgTrayNotify, korv::kTrayIconId, WM_MOUSEMOVE);
    SendMessageW(h, korv::kMsgTrayNotify, korv::kTrayIconId, WM_RBUTTONDOWN);
    EXPECT_FALSE(TimerRan(h, korv::kTimerTrayHover));

    // The notes timer is the counterpart to those above: after its tick it has to be running
    // again.
    SendMessageW(h, WM_TIMER, korv::kTimerNotes, 0);
    EXPECT_TRUE(TimerRan(h, korv::kTimerNotes));
}

TEST_F(MainWndTest, AfterAnExplorerRestartTheWaitForTheDesktopEndsAtTheTwentiethTick) {
    CMainWnd& w = Started();
    // Without a desktop host in this process no tick can find one, so the wait ends by its count
    // alone.
    ASSERT_EQ(korv::dhost::FindDesktopHost(), nullptr);
    const HWND h = w.Hwnd();
    auto restartThenTick = [h](int ticks) {
        SendMessageW(h, korv::TaskbarCreatedMessage(), 0, 0);
        for (int i = 0; i < ticks; ++i)
            SendMessageW(h, WM_TIMER, korv::kTimerExplorerRestart, 0);
        return TimerRan(h, korv::kTimerExplorerRestart);
    };
    // 19 + 19 makes 38 ticks in all, well above 20, and the timer still runs after the second
    // round. That holds only if each restart message sets the count back.
    EXPECT_TRUE(restartThenTick(19));
    // Every restart counts from 0 again.
    EXPECT_TRUE(restartThenTick(19));
    EXPECT_FALSE(restartThenTick(20));
}

TEST_F(MainWndTest, AfterAnExplorerRestartTheFirstTickThatFindsTheDesktopEndsTheWait) {
    CMainWnd& w = Started();
    const HWND h = w.Hwnd();
    SendMessageW(h, korv::TaskbarCreatedMessage(), 0, 0);
    SendMessageW(h, WM_TIMER, korv::kTimerExplorerRestart, 0);
    // The host appears between the two ticks, so the first finds nothing and the second ends the
    // wait long before the twentieth.
    FakeDesktopHost host;
    ASSERT_EQ(korv::dhost::FindDesktopHost(), host.Hwnd());
    SendMessageW(h, WM_TIMER, korv::kTimerExplorerRestart, 0);
    EXPECT_FALSE(TimerRan(h, korv::kTimerExplorerRestart));
}

TEST_F(MainWndTest, AreaIdsTravelAsTokensAndForgedOnesAreIgnored) {
    CMainWnd& w = Started();
    ASSERT_TRUE(w.PostDeleteArea(L"area-1"));
    ASSERT_TRUE(w.PostHideArea(L"area-2"));
    ASSERT_TRUE(w.PostAreaAction(korv::kAreaActionDuplicate, L"area-3"));
    // The count covers ids that were posted and not yet handled. Handling a message takes its id
    // out, so pumping brings the count back to 0.
    EXPECT_EQ(w.OutstandingAreaPayloads(), 3u);
    PumpAll();
    EXPECT_EQ(w.OutstandingAreaPayloads(), 0u);

    // Made-up values in lParam are never taken for addresses.
    for (LPARAM forged : {LPARAM{0}, LPARAM{0x10}, LPARAM{0x12345678}, LPARAM{-1}}) {
        // Four values through three messages make twelve posts, none of which matches an id that
        // was handed out.
        PostMessageW(w.Hwnd(), korv::kMsgDeleteArea, 0, forged);
        PostMessageW(w.Hwnd(), korv::kMsgHideArea, 0, forged);
        PostMessageW(w.Hwnd(), korv::kMsgAreaAction, korv::kAreaActionSetLayoutAsDefault, forged);
    }
    // A genuine request after the made-up ones must still be taken, which brings the count back to
    // 0.
    ASSERT_TRUE(w.PostHideArea(L"area-4"));
    PumpAll();
    EXPECT_EQ(w.OutstandingAreaPayloads(), 0u);
    EXPECT_TRUE(IsWindow(w.Hwnd()));
}

TEST_F(MainWndTest, PayloadsNotHandledYetGoWithTheWindow) {
    // Once the window is closed by the program's own shutdown, once by a plain DestroyWindow. The
    // waiting ids must be released both ways, since their messages will no longer arrive.
    for (const bool bySystem : {false, true}) {
        CMainWnd& w = Started();
        ASSERT_TRUE(w.PostDeleteArea(L"area-1"));
        ASSERT_TRUE(w.PostHideArea(L"area-2"));
        ASSERT_EQ(w.OutstandingAreaPayloads(), 2u);
        HWND hwnd = w.Hwnd();
        if (bySystem) {
            DestroyWindow(hwnd);
        } else {
            w.Shutdown();
        }
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(w.OutstandingAreaPayloads(), 0u) << bySystem;
        // With the window gone a post has to fail, and the id it was meant to carry must not stay
        // counted.
        EXPECT_FALSE(w.PostDeleteArea(L"area-3")) << bySystem;
        EXPECT_EQ(w.OutstandingAreaPayloads(), 0u) << bySystem;
        // The next round needs a new window, so this one is cleared away by hand. After the last
        // round main is empty, which TearDown checks for.
        main->Shutdown();
        main.reset();
        korvtest::PumpPending();
    }
}

TEST_F(MainWndTest, CrashTestMessageDoesNothingWithoutTheSwitch) {
    CMainWnd& w = Started();
    PostMessageW(w.Hwnd(), korv::kMsgCrashTest, 0, 0);
    PumpAll();
    EXPECT_FALSE(LogHas(Log(), L"Absturztest ausgelöst"));
}

TEST_F(MainWndTest, FailedSavesAreLoggedEachTimeAndShownOnceUntilOneSucceeds) {
    CMainWnd& w = Started();
    // A folder where the temporary file has to go makes every save fail.
    ASSERT_TRUE(CreateDirectoryW((data / L"config.json.tmp").c_str(), nullptr));
    // The count is taken first and compared as a difference, so lines from the start would not
    // disturb the result.
    const int before = LogCount(Log(), L"Konfiguration nicht speicherbar");

    w.SaveConfig();
    EXPECT_NE(korv::ToastWindow(), nullptr);
    EXPECT_EQ(korv::ToastText(), korv::Tr(551));
    // The toast is closed by hand, so that one seen after the next two saves could only be new.
    // Those saves are logged, giving three lines in all, but not shown.
    korv::CloseToast();
    w.SaveConfig();
    w.SaveConfig();
    EXPECT_EQ(korv::ToastWindow(), nullptr);
    EXPECT_EQ(LogCount(Log(), L"Konfiguration nicht speicherbar"), before + 3);

    ASSERT_TRUE(RemoveDirectoryW((data / L"config.json.tmp").c_str()));
    // One successful save ends the silence: the next failure brings a toast again.
    w.SaveConfig();
    ASSERT_TRUE(CreateDirectoryW((data / L"config.json.tmp").c_str(), nullptr));
    w.SaveConfig();
    EXPECT_NE(korv::ToastWindow(), nullptr);
    // Clears the way for saving again before TearDown shuts the window down.
    ASSERT_TRUE(RemoveDirectoryW((data / L"config.json.tmp").c_str()));
}

TEST_F(MainWndTest, RestartStartsTheNewInstanceWaitingForThisOneThenEnds) {
    CMainWnd& w = Started();
    PostMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdRestart, 0);
    const bool quit = PumpAll();
    ASSERT_EQ(started.size(), 1u);
    wchar_t self[1024] = {};
    GetModuleFileNameW(nullptr, self, 1024);
    // The path is quoted because it may contain spaces. The number is this process's own id, which
    // tells the new instance whom to wait for. The command line is only recorded here; no process
    // starts.
    EXPECT_EQ(started[0], L"\"" + std::wstring(self) + L"\" --wait-for " + std::to_wstring(GetCurrentProcessId()));
    EXPECT_TRUE(LogHas(Log(), L"Neustart angefordert"));
    EXPECT_TRUE(quit);
}

TEST_F(MainWndTest, FailedRestartKeepsRunning) {
    CMainWnd& w = Started();
    startResult = false;
    PostMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdRestart, 0);
    // Without a new instance no WM_QUIT may be posted, or the user would be left with no running
    // program.
    EXPECT_FALSE(PumpAll());
    EXPECT_TRUE(LogHas(Log(), L"Neustart fehlgeschlagen"));
}

TEST_F(MainWndTest, ExitCommandAndCloseEndTheLoop) {
    CMainWnd& w = Started();
    PostMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdExit, 0);
    EXPECT_TRUE(PumpAll());
    PostMessageW(w.Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpAll());
    // Both ways only end the message loop; the window itself stays until Shutdown. That is also
    // why the second round is possible: PumpAll swallows the first WM_QUIT.
    EXPECT_TRUE(IsWindow(w.Hwnd()));
}

TEST_F(MainWndTest, ExplorerRestartAddsTheTrayIconAgain) {
    CMainWnd& w = Started();
    EXPECT_EQ(SendMessageW(w.Hwnd(), korv::TaskbarCreatedMessage(), 0, 0), 0);
    EXPECT_TRUE(LogHas(Log(), L"Explorer-Neustart erkannt"));
    EXPECT_TRUE(w.Tray().IsAdded());
}

TEST_F(MainWndTest, ABurstOfDisplayChangesRefitsOnce) {
    CMainWnd& w = Started();
    SendMessageW(w.Hwnd(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1600, 1000));
    SendMessageW(w.Hwnd(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    SendMessageW(w.Hwnd(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1600, 1000));
    const std::wstring line = L"Anzeige geändert, Bereiche neu eingepasst";
    ASSERT_TRUE(PumpUntil([&] { return LogHas(Log(), line); }));
    // After the first line has appeared, the rest of the queue is handled too, so that a second
    // refit still waiting there would be counted.
    korvtest::PumpPending();
    EXPECT_EQ(LogCount(Log(), line), 1);
}

TEST_F(MainWndTest, AWindowTakenOutOfUseDuringItsModalLoopGoesAfterTheLoop) {
    CMainWnd& w = Started();
    int destroyed = 0;
    auto area = std::make_unique<apptest::StandInWindow>(destroyed);
    ASSERT_TRUE(area->Create());
    // Retire takes the ownership, so the test keeps a plain pointer for the time inside the loop
    // and the handle for the time after, when the object is gone.
    apptest::StandInWindow* raw = area.get();
    HWND hwnd = raw->Hwnd();
    {
        // The area's own menu or dialog loop, inside which the main window
        // takes the area out of use (deleted, configuration switched).
        korv::ModalDepth::Scope loop(raw->Busy());
        w.Retired().Retire(std::move(area));
        PumpAll();
        EXPECT_EQ(destroyed, 0);
        EXPECT_TRUE(IsWindow(hwnd));
        EXPECT_EQ(raw->value, 42);  // what the loop's caller returns into
    }
    // Leaving the loop does not destroy the window at once; that happens when the queue is next
    // handled. The code that ran the loop can thus still return through the object.
    EXPECT_EQ(destroyed, 0);
    PumpAll();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(IsWindow(hwnd));
}

// The menu is closed from inside its own loop, as a click elsewhere would.
HWND g_menuSeen = nullptr;
// Called by a thread timer while the menu's own loop runs. Such timers repeat, so it is stopped
// first. The menu is looked up by its system class name before EndMenu, as it is gone afterwards.
void CALLBACK CloseMenuSoon(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_menuSeen = FindWindowW(L"#32768", nullptr);
    EndMenu();
}

TEST_F(MainWndTest, RightClickOnTheTrayIconOpensTheMenu) {
    CMainWnd& w = Started();
    g_menuSeen = nullptr;
    // Must be set before the click is sent: SendMessageW returns only once the menu has closed,
    // and this timer is what closes it.
    SetTimer(nullptr, 0, 300, &CloseMenuSoon);
    SendMessageW(w.Hwnd(), korv::kMsgTrayNotify, korv::kTrayIconId, WM_RBUTTONUP);
    EXPECT_NE(g_menuSeen, nullptr);
}

}  // namespace
