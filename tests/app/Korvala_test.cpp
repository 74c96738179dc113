// The built program as a child process under Wine, each run in a data folder
// of its own, driven through its hidden window like a user or the shell would.
#include "AppTestSupport.h"

#include "app/VirtualDesktopKeys.h"
#include "app/AppMessages.h"
#include "app/DesktopHost.h"
#include "app/fakeshell/FakeShellClient.h"
#include "core/DesktopHelpers.h"
#include "core/FileUtil.h"
#include "core/Json.h"
#include "core/Texts.h"
#include "core/config/Config.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

using apptest::KorvalaProcess;
using apptest::LogHas;
using apptest::LogHasPrefix;
using apptest::ReadLog;
using korvtest::TempDir;

// Every file below the folder with its bytes.
void Snapshot(const std::wstring& folder, const std::wstring& prefix, std::map<std::wstring, std::string>& out) {
    // Recursion fills one shared map. Keys are relative to the first folder, and a folder gets a
    // key ending in a backslash with no bytes, so even an empty folder counts: Notes holding x.txt
    // gives "Notes\" and "Notes\x.txt".
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    // A folder that cannot be searched adds nothing and reports nothing.
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = fd.cFileName;
        // Without this the recursion would enter the same folder, or its parent, again and again.
        if (name == L"." || name == L"..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out[prefix + name + L"\\"] = "";
            Snapshot(folder + L"\\" + name, prefix + name + L"\\", out);
        } else {
            out[prefix + name] = korvtest::ReadBytes(folder + L"\\" + name);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

// Starts with an empty prefix, so the keys do not contain the folder's own path and two results
// can be compared with ==.
std::map<std::wstring, std::string> Snapshot(const std::wstring& folder) {
    std::map<std::wstring, std::string> out;
    Snapshot(folder, L"", out);
    return out;
}

// A configuration that leaves the autostart value alone.
void WriteQuietConfig(const TempDir& dir) {
    // With wizardDone set, the tests using this do not click through the setup pages as the
    // first-start test does.
    korvtest::WriteBytes(dir / L"config.json", "{\"schemaVersion\": 5, \"autostart\": false, \"wizardDone\": true}");
}

// A missing or unparsable file gives def. Callers that poll pass the opposite of the value they
// wait for, so a file not yet written, or caught half written, only means another try.
bool ReadConfigBool(const std::wstring& path, const wchar_t* key, bool def) {
    std::wstring text;
    korv::JsonValue root;
    if (!korv::ReadUtf8File(path, text) || !korv::JsonParse(text, root)) return def;
    return root.GetBool(key, def);
}

// The ASSERT macros return from this function only; after a failure here the calling test still
// goes on to its next line.
void Exit(KorvalaProcess& p) {
    HWND hwnd = apptest::FindMainWindowOf(p.Pid());
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(PostMessageW(hwnd, WM_COMMAND, korv::kCmdExit, 0));
    ASSERT_TRUE(p.WaitForExit());
}

// The shown dialog window of a process, or null.
HWND FindDialogOf(DWORD pid) {
    // "#32770" is the window class of standard Windows dialogs. Longer class names are cut to 15
    // characters in cls, which still cannot equal it. The walk follows the Z order, so of several
    // dialogs the topmost is returned.
    HWND found = nullptr;
    for (HWND w = GetTopWindow(nullptr); w && !found; w = GetWindow(w, GW_HWNDNEXT)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        wchar_t cls[16] = {};
        GetClassNameW(w, cls, 16);
        if (owner == pid && std::wstring(cls) == L"#32770" && IsWindowVisible(w)) found = w;
    }
    return found;
}

TEST(Korvala, FirstStartRunsTheSetupCreatesItsFilesAndExitCommandEndsIt) {
    // Declared first and so destroyed last: the guard outlives the process object, whose program
    // writes the autostart value in this test.
    apptest::AutostartValueGuard keepAutostart;
    TempDir data;
    KorvalaProcess p;
    // No configuration is written beforehand; that is what makes this a first start.
    ASSERT_TRUE(p.Start(data.Path()));
    ASSERT_NE(p.WaitForMainWindow(), nullptr);

    // The setup wizard comes first; Next on each of its three pages finishes it.
    HWND wizard = nullptr;
    // The assignment inside the condition keeps the handle from the poll that succeeded, for the
    // clicks that follow.
    ASSERT_TRUE(apptest::WaitUntil([&] { return (wizard = FindDialogOf(p.Pid())) != nullptr; }));
    for (int page = 0; page < 3; ++page)
        PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(1213, BN_CLICKED), 0);
    // The handle turns invalid when the dialog is destroyed, so this waits for the real end of the
    // wizard and not just for it to be hidden.
    EXPECT_TRUE(apptest::WaitUntil([&] { return !IsWindow(wizard); }));

    // Saved once the window exists: the first start with areas marks the
    // introduction as shown.
    EXPECT_TRUE(apptest::WaitUntil([&] { return ReadConfigBool(data / L"config.json", L"introShown", false); }));
    EXPECT_TRUE(ReadConfigBool(data / L"config.json", L"wizardDone", false));
    // Only the prefix is compared, because the language that follows it depends on the machine.
    EXPECT_TRUE(LogHasPrefix(ReadLog(data / L"app.log"), L"Einrichtung abgeschlossen: Sprache "));
    EXPECT_TRUE(korv::PathExists(data / L"Notes"));
    EXPECT_TRUE(korv::PathExists(data / L"Links"));
    EXPECT_TRUE(LogHas(ReadLog(data / L"app.log"), L"Start"));
    // Autostart is on by default: the value names the program, quoted.
    EXPECT_EQ(apptest::ReadAutostartValue(), L"\"" + apptest::KorvalaExePath() + L"\"");

    Exit(p);
    EXPECT_EQ(p.ExitCode(), 0u);
    // Read again after the process has ended, since "Ende" is written only on the way out. The
    // first and last lines must frame the whole run.
    const std::vector<apptest::LogLine> log = ReadLog(data / L"app.log");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().msg, L"Start");
    EXPECT_EQ(log.back().msg, L"Ende");
    EXPECT_TRUE(korvtest::FileExists(data / L"config.json"));
}

TEST(Korvala, SecondStartSaysAlreadyRunningAndTouchesNothing) {
    TempDir data;
    // The box text goes to a folder of its own; inside the data folder it would change the
    // snapshot compared below.
    TempDir boxes;
    WriteQuietConfig(data);
    KorvalaProcess first;
    ASSERT_TRUE(first.Start(data.Path()));
    ASSERT_NE(first.WaitForMainWindow(), nullptr);
    // The window exists before start-up has ended; the quick-note hotkey is
    // the last thing start-up writes about.
    ASSERT_TRUE(apptest::WaitUntil([&] { return LogHasPrefix(ReadLog(data / L"app.log"), L"Schnellnotiz-Kuerzel"); }));
    // The log file is part of the snapshot, so even one line added by either process would make
    // the later comparison fail.
    const std::map<std::wstring, std::string> before = Snapshot(data.Path());

    KorvalaProcess second;
    ASSERT_TRUE(second.Start(data.Path(), L"", {{L"KORV_TEST_MSGBOX_LOG", boxes / L"box.txt"}}));
    ASSERT_TRUE(second.WaitForExit());

    std::wstring box;
    ASSERT_TRUE(korv::ReadUtf8File(boxes / L"box.txt", box));
    // The file may end in line breaks that the text from Tr does not have.
    while (!box.empty() && (box.back() == L'\n' || box.back() == L'\r'))
        box.pop_back();
    // This sets the language of the test process, not of the program, so that Tr gives the German
    // text to compare with.
    korv::SetUiLanguage(L"de");
    EXPECT_EQ(box, korv::Tr(4));
    EXPECT_EQ(Snapshot(data.Path()), before);
    EXPECT_TRUE(first.Running());
    Exit(first);
}

TEST(Korvala, CrashTestWritesADumpAndTheTwoLogLines) {
    TempDir data;
    WriteQuietConfig(data);
    KorvalaProcess p;
    ASSERT_TRUE(p.Start(data.Path(), L"--crash-test"));
    ASSERT_TRUE(p.WaitForExit(korvtest::kSlowStepLimitMs));
    // A normal end gives 0, as the other tests check; a crash must be distinguishable from it.
    EXPECT_NE(p.ExitCode(), 0u);

    std::vector<korv::ListedFile> files;
    ASSERT_TRUE(korv::ListFiles(data.Path(), files));
    std::wstring dump;
    // rfind with position 0 tests for the prefix. "crash-" and ".dmp" make 10 characters together,
    // so a size above 10 demands at least one between them, and the check also keeps the substr
    // position from wrapping on short names.
    for (const korv::ListedFile& f : files)
        if (f.name.rfind(L"crash-", 0) == 0 && f.name.size() > 10 && f.name.substr(f.name.size() - 4) == L".dmp")
            dump = f.path;
    ASSERT_FALSE(dump.empty());
    // Minidump files begin with these four bytes.
    EXPECT_EQ(korvtest::ReadBytes(dump).substr(0, 4), "MDMP");

    const std::vector<apptest::LogLine> log = ReadLog(data / L"app.log");
    // Protects the index size() - 2 below, which would wrap around for a shorter log.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2].msg, L"Absturztest ausgelöst");
    EXPECT_EQ(log[log.size() - 2].level, L"WARN");
    // The dump's line must be the very last: a crashed run gets no "Ende". The logged path has to
    // match the listed one character for character.
    EXPECT_EQ(log.back().msg, L"Absturz, Bericht gespeichert: " + dump);
    EXPECT_EQ(log.back().level, L"ERROR");
}

TEST(Korvala, PostedMessagesFromStrangersDoNoHarm) {
    TempDir data;
    WriteQuietConfig(data);
    KorvalaProcess p;
    ASSERT_TRUE(p.Start(data.Path()));
    HWND hwnd = p.WaitForMainWindow();
    ASSERT_NE(hwnd, nullptr);

    // Addresses that the program never allocated, and the crash test of a
    // run that was not started for it.
    PostMessageW(hwnd, korv::kMsgDeleteArea, 0, 0x12345678);
    PostMessageW(hwnd, korv::kMsgHideArea, 0, 0x10);
    PostMessageW(hwnd, korv::kMsgAreaAction, korv::kAreaActionDuplicate, static_cast<LPARAM>(-1));
    PostMessageW(hwnd, korv::kMsgCrashTest, 0, 0);
    PostMessageW(hwnd, korv::kMsgUndo, 0, 0);
    // A round trip: once this returns, the posts before it have been handled.
    DWORD_PTR result = 0;
    ASSERT_NE(SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_BLOCK, korvtest::kWaitLimitMs, &result), 0);

    EXPECT_TRUE(p.Running());
    EXPECT_FALSE(LogHas(ReadLog(data / L"app.log"), L"Absturztest ausgelöst"));
    Exit(p);
    EXPECT_EQ(p.ExitCode(), 0u);
}

TEST(Korvala, TrayCommandsTakeEffect) {
    apptest::AutostartValueGuard keepAutostart;
    TempDir data;
    WriteQuietConfig(data);
    KorvalaProcess p;
    ASSERT_TRUE(p.Start(data.Path()));
    HWND hwnd = p.WaitForMainWindow();
    ASSERT_NE(hwnd, nullptr);

    // The quiet configuration starts with autostart off, so the first toggle switches it on and
    // the second one off.
    PostMessageW(hwnd, WM_COMMAND, korv::kCmdToggleAutostart, 0);
    ASSERT_TRUE(apptest::WaitUntil([&] { return LogHas(ReadLog(data / L"app.log"), L"Autostart eingeschaltet"); }));
    // The line is written before the configuration is saved.
    EXPECT_TRUE(apptest::WaitUntil([&] { return ReadConfigBool(data / L"config.json", L"autostart", false); }));
    EXPECT_EQ(apptest::ReadAutostartValue(), L"\"" + apptest::KorvalaExePath() + L"\"");

    PostMessageW(hwnd, WM_COMMAND, korv::kCmdToggleAutostart, 0);
    ASSERT_TRUE(apptest::WaitUntil([&] { return LogHas(ReadLog(data / L"app.log"), L"Autostart ausgeschaltet"); }));
    // The default is true here, so an unreadable file cannot pass for a switched-off autostart.
    EXPECT_TRUE(apptest::WaitUntil([&] { return !ReadConfigBool(data / L"config.json", L"autostart", true); }));
    EXPECT_EQ(apptest::ReadAutostartValue(), L"");

    // Explorer restarted: the tray icon comes back.
    PostMessageW(hwnd, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    ASSERT_TRUE(apptest::WaitUntil([&] { return LogHas(ReadLog(data / L"app.log"), L"Explorer-Neustart erkannt"); }));
    Exit(p);
}

TEST(Korvala, RestartLeavesExactlyOneNewInstanceRunning) {
    TempDir data;
    WriteQuietConfig(data);
    KorvalaProcess old;
    ASSERT_TRUE(old.Start(data.Path()));
    HWND hwnd = old.WaitForMainWindow();
    ASSERT_NE(hwnd, nullptr);

    PostMessageW(hwnd, WM_COMMAND, korv::kCmdRestart, 0);
    ASSERT_TRUE(old.WaitForExit());
    EXPECT_EQ(old.ExitCode(), 0u);

    HWND next = nullptr;
    // The program itself starts the new instance, so no KorvalaProcess knows it; it is found as a
    // main window that belongs to another process than the old one.
    ASSERT_TRUE(apptest::WaitUntil([&] { return (next = apptest::FindMainWindowNotOf(old.Pid())) != nullptr; }));
    DWORD nextPid = 0;
    GetWindowThreadProcessId(next, &nextPid);
    // SYNCHRONIZE is needed for the waits, PROCESS_TERMINATE for the clean-up below.
    fw::UniqueHandle nextProcess(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, nextPid));
    ASSERT_TRUE(nextProcess);
    // Ends the new instance if an assertion leaves the test early. A wait of 0 ms only asks
    // whether it still runs. The struct borrows the handle, so it must be declared after
    // nextProcess to be destroyed before it.
    struct EndIfLeft {
        HANDLE process;
        ~EndIfLeft() {
            if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 1);
        }
    } endIfLeft{nextProcess.Get()};

    const std::vector<apptest::LogLine> log = ReadLog(data / L"app.log");
    EXPECT_TRUE(LogHas(log, L"Neustart angefordert"));
    // Both instances write to the same log, so two "Start" lines mean the old start and exactly
    // one new one.
    EXPECT_EQ(apptest::LogCount(log, L"Start"), 2);

    PostMessageW(next, WM_COMMAND, korv::kCmdExit, 0);
    EXPECT_EQ(WaitForSingleObject(nextProcess.Get(), korvtest::kWaitLimitMs), WAIT_OBJECT_0);
    EXPECT_EQ(ReadLog(data / L"app.log").back().msg, L"Ende");
}

// The area windows of a process: class "KorvArea", top-level or children of the host.
std::vector<HWND> AreaWindowsOf(DWORD pid, HWND host) {
    // Two walks are needed: the first sees top-level windows only, while embedded areas are
    // children of the host. With a null host just the first walk runs.
    std::vector<HWND> found;
    auto take = [&](HWND w) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        wchar_t cls[64] = {};
        GetClassNameW(w, cls, 64);
        if (owner == pid && std::wstring(cls) == L"KorvArea") found.push_back(w);
    };
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        take(w);
    if (host)
        for (HWND w = GetWindow(host, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            take(w);
    return found;
}

std::wstring TitleOf(HWND w) {
    // For a window of another process GetWindowTextW reads the stored caption without asking the
    // window, so a busy program cannot block the test. Longer titles are cut to 127 characters.
    wchar_t text[128] = {};
    GetWindowTextW(w, text, 128);
    return text;
}

TEST(Korvala, ShowsTheAreasOfItsConfigurationOnTheDesktopAndTakesThemAlongAtTheEnd) {
    // Set up before the program starts, because the embedded areas need a desktop host to go into,
    // and declared before it so that it also outlives it.
    fakeshell::FakeShell shell;
    ASSERT_TRUE(shell.Ok()) << shell.Failure();
    HWND host = korv::dhost::FindDesktopHost();
    ASSERT_NE(host, nullptr);

    TempDir data;
    korv::Config cfg;
    cfg.autostart = false;
    cfg.introShown = true;
    for (const wchar_t* id : {L"files", L"away", L"front", L"clock"}) {
        korv::AreaCfg a;
        a.id = id;
        a.title = std::wstring(L"Bereich ") + id;
        // The areas stand side by side: x is 60, 210, 360 and 510 at a width of 140, which leaves
        // gaps of 10.
        a.x = 60 + 150 * static_cast<int>(cfg.areas.size());
        a.y = 80;
        a.w = 140;
        a.h = 100;
        cfg.areas.push_back(a);
    }
    // The indexes follow the order of the ids above: 1 is away, 2 is front, 3 is clock.
    cfg.areas[1].hidden = true;
    cfg.areas[2].onTop = true;
    cfg.areas[3].kind = L"clock";
    ASSERT_TRUE(cfg.Save(data / L"config.json"));

    KorvalaProcess p;
    ASSERT_TRUE(p.Start(data.Path()));
    ASSERT_NE(p.WaitForMainWindow(), nullptr);
    // Logged once the last window is made and placed.
    ASSERT_TRUE(apptest::WaitUntil(
        [&] { return LogHas(ReadLog(data / L"app.log"), L"Bereich erstellt: clock (eingebettet)"); }));

    std::map<std::wstring, HWND> byTitle;
    for (HWND w : AreaWindowsOf(p.Pid(), host))
        byTitle[TitleOf(w)] = w;
    // Three of four: the hidden area gets no window at all. Titles must differ, as equal ones
    // would share one map entry.
    ASSERT_EQ(byTitle.size(), 3u);
    EXPECT_EQ(byTitle.count(L"Bereich away"), 0u);
    for (const wchar_t* embedded : {L"Bereich files", L"Bereich clock"}) {
        HWND w = byTitle[embedded];
        EXPECT_EQ(GetParent(w), host);
        EXPECT_TRUE(IsWindowVisible(w));
        EXPECT_TRUE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_LAYERED);
    }
    HWND front = byTitle[L"Bereich front"];
    // GetParent would also return an owner window, so null means neither embedded nor owned.
    EXPECT_EQ(GetParent(front), nullptr);
    EXPECT_TRUE(GetWindowLongPtrW(front, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongPtrW(front, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    const std::vector<apptest::LogLine> log = ReadLog(data / L"app.log");
    EXPECT_TRUE(LogHas(log, L"Bereich erstellt: files (eingebettet)"));
    EXPECT_TRUE(LogHas(log, L"Bereich erstellt: front (im Vordergrund)"));

    Exit(p);
    EXPECT_EQ(p.ExitCode(), 0u);
    // The host belongs to the fake shell and still exists here, so an area window left behind
    // would show up among its children.
    EXPECT_TRUE(fakeshell::ChildrenOfProcess(host, p.Pid()).empty());
    EXPECT_TRUE(shell.Close());
}

// The desktop keys of the shell, written by this test alone.
class KorvalaDesktops : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_keys.Take()) GTEST_SKIP() << "virtual-desktop keys exist in this profile; they are left alone";
    }
    // gtest calls this after a skipped SetUp too, so Release also runs when Take has returned
    // false.
    void TearDown() override { m_keys.Release(); }

    static std::wstring IdOf(uint8_t seed) { return apptest::DesktopIdOf(seed); }
    static bool SetCurrent(uint8_t seed) { return apptest::SetCurrentDesktop(seed); }

    apptest::DesktopKeysClaim m_keys;
};

// A file that cannot be read or parsed gives an empty string, which equals no profile id, so
// polling simply goes on.
std::wstring ActiveProfileIn(const std::wstring& path) {
    std::wstring text;
    korv::JsonValue root;
    if (!korv::ReadUtf8File(path, text) || !korv::JsonParse(text, root)) return L"";
    return root.GetString(L"activeProfile", L"");
}

TEST_F(KorvalaDesktops, ADesktopSwitchShowsItsConfigurationAndTheWayBackReusesTheWindows) {
    fakeshell::FakeShell shell;
    ASSERT_TRUE(shell.Ok()) << shell.Failure();
    // Set before the start, so that the program begins on the desktop assigned to profile-1.
    ASSERT_TRUE(SetCurrent(1));

    TempDir data;
    korv::Config cfg;
    cfg.autostart = false;
    cfg.introShown = true;
    for (const wchar_t* id : {L"a1", L"a2"}) {
        korv::AreaCfg a;
        a.id = id;
        a.title = id;
        a.x = 60 + 160 * static_cast<int>(cfg.areas.size());
        a.y = 80;
        a.w = 140;
        a.h = 100;
        cfg.areas.push_back(a);
    }
    // The copy keeps the title and place of a1; only the id tells the two apart in the log.
    korv::AreaCfg b = cfg.areas[0];
    b.id = L"b1";
    // The areas of the active profile are those in cfg.areas, so profile-1 has an empty list here
    // while profile-2 carries b1.
    cfg.profiles = {korv::Profile{L"profile-1", L"A", {}, {}}, korv::Profile{L"profile-2", L"B", {b}, {}}};
    cfg.activeProfile = L"profile-1";
    cfg.desktopProfiles = {{IdOf(1), L"profile-1"}, {IdOf(2), L"profile-2"}};
    ASSERT_TRUE(cfg.Save(data / L"config.json"));

    KorvalaProcess p;
    ASSERT_TRUE(p.Start(data.Path()));
    ASSERT_NE(p.WaitForMainWindow(), nullptr);
    ASSERT_TRUE(
        apptest::WaitUntil([&] { return LogHas(ReadLog(data / L"app.log"), L"Bereich erstellt: a2 (eingebettet)"); }));

    ASSERT_TRUE(SetCurrent(2));
    // Each switch is awaited in the saved file before the next one; otherwise the program could
    // miss desktop 2 altogether.
    ASSERT_TRUE(apptest::WaitUntil([&] { return ActiveProfileIn(data / L"config.json") == L"profile-2"; }));
    ASSERT_TRUE(SetCurrent(1));
    ASSERT_TRUE(apptest::WaitUntil([&] { return ActiveProfileIn(data / L"config.json") == L"profile-1"; }));

    const std::vector<apptest::LogLine> log = ReadLog(data / L"app.log");
    EXPECT_EQ(apptest::LogCount(log, L"Konfiguration gewechselt: B"), 1);
    EXPECT_EQ(apptest::LogCount(log, L"Konfiguration gewechselt: A"), 1);
    // One creation although a1 is shown twice: the way back activates the two existing windows, a1
    // and a2, instead of making new ones.
    EXPECT_EQ(apptest::LogCount(log, L"Bereich erstellt: a1 (eingebettet)"), 1);
    EXPECT_EQ(apptest::LogCount(log, L"Bereich erstellt: b1 (eingebettet)"), 1);
    EXPECT_EQ(apptest::LogCount(log, L"Bereiche der Konfiguration aktiviert: 2"), 1);

    Exit(p);
    EXPECT_EQ(p.ExitCode(), 0u);
    EXPECT_TRUE(shell.Close());
}

}  // namespace
