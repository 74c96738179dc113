// Opening items of an area of the running main window: usage reaches the
// saved configuration only for what opened, and ending the program waits for
// a group launch that still runs.
#include "AreaShellFixture.h"

#include "area/GroupLaunch.h"
#include "core/ShellOpen.h"
#include "fw/UniqueHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using korv::AreaCfg;
using korv::CMainWnd;

// Works on its own copy of the area. EnsureTab has to come first, because the first tab is then
// indexed without a check.
AreaCfg WithItems(AreaCfg a, std::vector<std::wstring> items) {
    a.EnsureTab();
    a.tabs[0].items = std::move(items);
    return a;
}

using AreaOpenMain = AreaShell;

// The failing item goes first, while the history is still empty, so a usage entry written in spite
// of the failure would show. The second open then has to leave exactly one entry, for the file
// that opened.
TEST_F(AreaOpenMain, OnlySuccessfulOpensReachTheSavedHistory) {
    const std::wstring ok = data / L"da.txt";
    const std::wstring gone = data / L"weg.txt";
    ASSERT_TRUE(korvtest::WriteBytes(ok, "x"));
    CMainWnd& w = Start({WithItems(Area(L"a", 60, 60, 200, 150), {ok, gone})});
    CAreaWnd* a = w.FindAreaWnd(L"a");
    ASSERT_NE(a, nullptr);
    korv::ShellOpenSeam shell([&](const korv::ShellOpenRequest& r) { return r.path != gone; });
    a->OpenItem(1);
    EXPECT_TRUE(Saved().usage.empty());
    EXPECT_TRUE(apptest::LogHas(Log(), L"Öffnen fehlgeschlagen: " + gone));
    a->OpenItem(0);
    const korv::Config saved = Saved();
    ASSERT_EQ(saved.usage.size(), 1u);
    EXPECT_EQ(saved.usage[0].p, ok);
}

TEST_F(AreaOpenMain, EndingWaitsForARunningGroupLaunchBeforeItsLastLogLine) {
    const std::wstring group = data / L"Start.korvgroup";
    ASSERT_TRUE(korvtest::WriteBytes(group, "C:\\nirgends\\a.txt\n"));
    CMainWnd& w = Start({WithItems(Area(L"a", 60, 60, 200, 150), {group})});
    CAreaWnd* a = w.FindAreaWnd(L"a");
    ASSERT_NE(a, nullptr);
    const HWND mainWindow = w.Hwnd();
    // A manual-reset event: once set it stays set, so it does not matter whether the seam starts
    // waiting before or after the watcher signals.
    fw::UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<bool> opening{false};
    korv::ShellOpenSeam shell([&](const korv::ShellOpenRequest&) {
        // Tells the test thread that the launch has reached its open call; atomic because the two
        // run on different threads.
        opening = true;
        WaitForSingleObject(release.Get(), korvtest::kWaitLimitMs);
        return false;
    });
    // The member's open is held until the main window has gone, well into the shutdown.
    std::thread watcher([&] {
        // The deadline lets the watcher finish, and the join below return, even if the main window
        // never goes away.
        const ULONGLONG deadline = GetTickCount64() + korvtest::kWaitLimitMs;
        while (IsWindow(mainWindow) && GetTickCount64() < deadline)
            Sleep(10);
        SetEvent(release.Get());
    });
    a->OpenItem(0);
    // Shutdown must not begin before the launch is inside its open call, or there would be no
    // running launch to wait for.
    ASSERT_TRUE(apptest::WaitUntil([&] { return opening.load(); }));
    main->Shutdown();
    watcher.join();
    EXPECT_EQ(korv::RunningGroupLaunches(), 0);
    const std::vector<apptest::LogLine> lines = Log();
    const auto at = [&](const std::wstring& msg) {
        return std::find_if(lines.begin(), lines.end(), [&](const apptest::LogLine& l) { return l.msg == msg; });
    };
    // The seam's false result makes the launch log this failure after its release, which gives the
    // test a line whose place can be compared with the closing one.
    const auto failed = at(L"Gruppe: Öffnen fehlgeschlagen: C:\\nirgends\\a.txt");
    const auto end = at(L"Ende");
    // Both lines have to be found first; an end iterator would make the comparison of their
    // positions meaningless.
    ASSERT_NE(failed, lines.end());
    ASSERT_NE(end, lines.end());
    EXPECT_LT(failed, end) << "the launch finished before the program's last line";
    EXPECT_FALSE(apptest::LogHas(lines, L"Gruppe gestartet: Start (0 von 1)")) << "the area had gone";
}

}  // namespace
