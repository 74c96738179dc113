// Window arrangements of groups: the restore step over stand-in windows, the
// programs that entries start, and real windows of the helper program that
// are remembered and put back.
#include "area/AreaOpenSupport.h"
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "area/WindowArrangement.h"
#include "areahost/AreaMessages.h"
#include "core/FileUtil.h"
#include "core/GroupFile.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "fw/ComPtr.h"
#include "fw/ComScope.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using korv::PendingPlacement;
using korvtest::TempDir;

// Checks how remembered window positions of a group are put back and how they are saved.
// korv::StepPendingPlacements is driven directly with a FakeDesktop, where windows, work area and
// time are plain data; ProgramOfEntry is checked against paths and real files. The HelperWindows
// tests then run an area window against a started process: OpenItem fills the area's pending list
// and arms kTimerArrangement, and each WM_TIMER advances the list by one step. A placement needs
// two steps to finish, so the order and number of ticks matter throughout.
HWND W(uintptr_t n) { return reinterpret_cast<HWND>(n); }

// The program doubles as the entry's own text. The deadline is 30000 on the clock value passed to
// each step; the entry starts with no placement applied and no window claimed.
PendingPlacement Record(const std::wstring& program, int x, int y, int w, int h, bool max = false) {
    return PendingPlacement{program, program, x, y, w, h, max, 30000, 0, nullptr};
}

// One call of the place operation, kept in call order, so a test sees repeated placements as well
// as positions.
struct Placed {
    HWND window;
    RECT rect;
    bool maximized;
};

// The state behind the callbacks. A handle can be in windows and in gone at once: it is then still
// found for its program but no longer exists.
struct FakeDesktop {
    std::map<std::wstring, std::vector<HWND>> windows;
    std::set<HWND> gone;
    // An empty optional means that no work area is known. The callback returns this value whatever
    // rectangle it is asked about.
    std::optional<RECT> work = RECT{0, 0, 1600, 1000};
    std::vector<Placed> placed;

    // The callbacks hold a pointer to this object, so changes to its members between steps take
    // effect, and the returned operations must not outlive it.
    korv::PlacementOps Ops() {
        korv::PlacementOps ops;
        // A program without an entry gets an empty list, since the map's index operator inserts
        // one.
        ops.find = [this](const std::wstring& p) { return windows[p]; };
        ops.exists = [this](HWND w) { return gone.count(w) == 0; };
        ops.workArea = [this](const RECT&) { return work; };
        ops.place = [this](HWND w, const RECT& r, bool max) { placed.push_back({w, r, max}); };
        return ops;
    }
};

// Writes the handle's number and then left, top, right and bottom, not a size: window 1 at 10,20
// with 300 by 200 reads "1:10,20,310,220; ".
std::string Text(const std::vector<Placed>& placed) {
    std::string out;
    for (const Placed& p : placed)
        out += std::to_string(reinterpret_cast<uintptr_t>(p.window)) + ":" + areatest::Text(p.rect) +
               (p.maximized ? " max" : "") + "; ";
    return out;
}

// Three entries compete for two windows of one program, so claiming goes by list order: window 1
// to the first entry, window 2 to the second, none to the third.
TEST(StepPendingPlacements, EachWindowIsClaimedOnceAndPlacedOnTwoSteps) {
    FakeDesktop desktop;
    desktop.windows[L"p.exe"] = {W(1), W(2)};
    std::vector<PendingPlacement> pending{Record(L"p.exe", 10, 20, 300, 200), Record(L"p.exe", 30, 40, 300, 200, true),
                                          Record(L"p.exe", 50, 60, 300, 200)};
    // Carries the handled windows from step to step. The same vector has to be passed each time,
    // or a window whose entry has left the list could be claimed again by the waiting one.
    std::vector<HWND> done;
    korv::StepPendingPlacements(pending, done, 100, desktop.Ops());
    EXPECT_EQ(Text(desktop.placed), "1:10,20,310,220; 2:30,40,330,240 max; ");
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[2].window, nullptr) << "a third entry waits for a third window";

    desktop.placed.clear();
    // The second placement finishes both entries and removes them, which moves the waiting third
    // entry to the front of the list.
    korv::StepPendingPlacements(pending, done, 500, desktop.Ops());
    EXPECT_EQ(Text(desktop.placed), "1:10,20,310,220; 2:30,40,330,240 max; ");
    ASSERT_EQ(pending.size(), 1u) << "placed twice, the first two are done";

    desktop.placed.clear();
    korv::StepPendingPlacements(pending, done, 900, desktop.Ops());
    EXPECT_EQ(Text(desktop.placed), "") << "the placed windows stay taken";

    desktop.windows[L"p.exe"].push_back(W(3));
    // Window 3 is the only one not taken, so the last entry claims it: 50 + 300 = 350 and 60 + 200
    // = 260. This is its first placement, so it is still pending afterwards.
    korv::StepPendingPlacements(pending, done, 1300, desktop.Ops());
    EXPECT_EQ(Text(desktop.placed), "3:50,60,350,260; ");

    desktop.placed.clear();
    // One past the deadline of 30000. Only the two lists are checked after this step, not whether
    // window 3 was placed once more.
    korv::StepPendingPlacements(pending, done, 30001, desktop.Ops());
    EXPECT_TRUE(pending.empty()) << "the deadline passed";
    EXPECT_TRUE(done.empty()) << "forgotten with the list";
}

TEST(StepPendingPlacements, ClampsIntoTheWorkAreaDropsGoneWindowsAndWaitsUntilTheDeadline) {
    // left is the number of entries after a single step: 1 after a first placement, because the
    // second is still due, and 0 when the entry was dropped.
    struct Case {
        const char* name;
        PendingPlacement record;
        std::optional<RECT> work;
        bool gone;
        std::string placed;
        size_t left;
    };
    // Clamping moves a window before it shrinks it. Past the right and bottom, 1500 + 300 exceeds
    // 1600, so left becomes 1600 - 300 = 1300, and top becomes 1000 - 200 = 800. A window of 2000
    // by 1200 fits nowhere in 1600 by 960 and is cut to the whole work area. Without a work area
    // the remembered rectangle is used unchanged.
    const std::vector<Case> cases{
        {"inside", Record(L"p.exe", 100, 100, 300, 200), RECT{0, 0, 1600, 1000}, false, "1:100,100,400,300; ", 1},
        {"past the right and bottom", Record(L"p.exe", 1500, 900, 300, 200), RECT{0, 0, 1600, 1000}, false,
         "1:1300,800,1600,1000; ", 1},
        {"left of a second monitor's work area", Record(L"p.exe", 1500, -50, 300, 200), RECT{1600, 0, 3200, 960}, false,
         "1:1600,0,1900,200; ", 1},
        {"larger than the work area", Record(L"p.exe", -40, -40, 2000, 1200), RECT{0, 40, 1600, 1000}, false,
         "1:0,40,1600,1000; ", 1},
        {"no work area known", Record(L"p.exe", 1500, 900, 300, 200), std::nullopt, false, "1:1500,900,1800,1100; ", 1},
        {"the window went", Record(L"p.exe", 100, 100, 300, 200), RECT{0, 0, 1600, 1000}, true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        desktop.windows[L"p.exe"] = {W(1)};
        desktop.work = c.work;
        // The window stays in the program's list, so the step does find it; the exists callback is
        // what rules it out, and the entry goes without a placement.
        if (c.gone) desktop.gone.insert(W(1));
        std::vector<PendingPlacement> pending{c.record};
        std::vector<HWND> done;
        korv::StepPendingPlacements(pending, done, 100, desktop.Ops());
        EXPECT_EQ(Text(desktop.placed), c.placed);
        EXPECT_EQ(pending.size(), c.left);
    }

    // With no window at all, only the clock decides. The deadline itself still counts as in time:
    // the entry survives 30000 and goes at 30001.
    FakeDesktop none;
    std::vector<PendingPlacement> waiting{Record(L"q.exe", 1, 2, 3, 4)};
    std::vector<HWND> done;
    korv::StepPendingPlacements(waiting, done, 30000, none.Ops());
    EXPECT_EQ(waiting.size(), 1u) << "no window yet, deadline not passed";
    korv::StepPendingPlacements(waiting, done, 30001, none.Ops());
    EXPECT_TRUE(waiting.empty());
}

// Builds a real .lnk file through the shell's own objects and returns false if creating or saving
// it fails. The COM scope is declared first, so both interface pointers are released before it
// ends.
bool MakeShortcut(const std::wstring& link, const std::wstring& target) {
    fw::ComScope com;
    fw::ComPtr<IShellLinkW> shell;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(shell.Put()))))
        return false;
    shell->SetPath(target.c_str());
    fw::ComPtr<IPersistFile> file;
    if (FAILED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Put())))) return false;
    return SUCCEEDED(file->Save(link.c_str(), TRUE));
}

// The result is the lower-cased path of an .exe, or of the one a shortcut points to; empty text
// means that the entry starts no program. Documents, web addresses, a bare ".exe" without a name,
// and broken or absent shortcuts all give empty text.
TEST(ProgramOfEntry, ProgramsAndShortcutsToThemOnly) {
    TempDir dir;
    const std::wstring helper = areatest::CopyOpenHelper(dir, L"Werkzeug.EXE");
    ASSERT_FALSE(helper.empty());
    ASSERT_TRUE(MakeShortcut(dir / L"Werkzeug.lnk", helper));
    // The extension alone must not be enough: this file is named like a shortcut, but its content
    // is plain text.
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"kaputt.lnk", "kein Link"));
    struct Case {
        std::wstring path;
        std::wstring program;
    };
    const std::vector<Case> cases{
        {L"C:\\Programme\\Tool.EXE", L"c:\\programme\\tool.exe"},
        {L".exe", L""},
        {L"a.exe", L"a.exe"},
        {L"C:\\x\\bericht.docx", L""},
        {L"https://example.org/start.exe?x", L""},
        {L"C:\\x\\seite.url", L""},
        {L"C:\\x\\Sichern.korvscript", L""},
        {dir / L"Werkzeug.lnk", korv::ToLower(helper)},
        {dir / L"kaputt.lnk", L""},
        {dir / L"fehlt.lnk", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(korv::WideToUtf8(c.path));
        EXPECT_EQ(korv::ProgramOfEntry(c.path), c.program);
    }
}

// ---------------------------------------------------------------------------
// Real windows of the helper program

class HelperWindows : public testing::Test {
protected:
    // Each test gets its own copy of the helper, so a search by program path finds no windows of
    // other copies. The .window file is put beside the copy before it is ever started. The
    // language is fixed because texts are compared.
    void SetUp() override {
        korv::SetUiLanguage(L"de");
        helper = areatest::CopyOpenHelper(dir, L"fenster.exe");
        ASSERT_FALSE(helper.empty());
        ASSERT_TRUE(korvtest::WriteBytes(helper + L".window", ""));
        program = korv::ProgramOfEntry(helper);
        ASSERT_FALSE(program.empty());
    }

    // Closing is posted, so it returns before the other process has reacted; hence the wait for
    // the windows to go. Windows refuses to delete the file of a running program, so the deletion
    // is retried until the process has ended and the folder can be removed.
    void TearDown() override {
        for (HWND w : korv::FindProgramWindows(program))
            PostMessageW(w, WM_CLOSE, 0, 0);
        EXPECT_TRUE(areatest::PollUntil([&] { return korv::FindProgramWindows(program).empty(); }));
        EXPECT_TRUE(areatest::PollUntil([&] { return DeleteFileW(helper.c_str()) != FALSE; }));
    }

    // Starts the copy without waiting for it. CreateProcessW may write into its command line, so a
    // modifiable string is passed, quoted in case the path has spaces. Closing the two handles
    // leaves the process running.
    bool StartHelper() {
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        std::wstring command = L"\"" + helper + L"\"";
        if (!CreateProcessW(helper.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return false;
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return true;
    }

    // Polls until the program has a window and returns the first one found, or null if none
    // appeared in time.
    HWND WaitForHelperWindow() {
        HWND found = nullptr;
        areatest::PollUntil([&] {
            const std::vector<HWND> windows = korv::FindProgramWindows(program);
            found = windows.empty() ? nullptr : windows[0];
            return found != nullptr;
        });
        return found;
    }

    // The rectangle the window has when neither minimised nor maximised, which is also the form in
    // which placements are remembered. The length field must be set before the call.
    static RECT NormalRect(HWND w) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        GetWindowPlacement(w, &wp);
        return wp.rcNormalPosition;
    }

    TempDir dir;
    std::wstring helper;
    // The lower-cased path of helper, as ProgramOfEntry returns it; window searches use this form,
    // while group files hold helper itself.
    std::wstring program;
};

TEST_F(HelperWindows, RememberingSavesTheHelpersWindowAndWithoutOneSaysNoneWasFound) {
    const std::wstring group = dir / L"Fenster.korvgroup";
    // Three members, of which only the helper is a program, so the log counts out of 1. The #win
    // line is an earlier placement of another program, there to be replaced.
    ASSERT_TRUE(korvtest::WriteBytes(group, korv::WideToUtf8(helper + L"\nhttps://example.org/\n" + dir.Path() +
                                                             L"\\notiz.txt\n#win|1|2|30|40|0|alt.exe\n")));
    auto area = areatest::MakeArea(areatest::ItemsRecord({group}));
    ASSERT_TRUE(area);
    areatest::LogScope log;
    struct Box {
        std::wstring text, caption;
        UINT type;
    };
    std::vector<Box> boxes;
    // Answers the box at once, so RememberArrangement returns without a user, and keeps what would
    // have been shown.
    fw::MessageBoxSeam seam([&](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
        EXPECT_EQ(owner, area->Hwnd());
        boxes.push_back({text, caption, type});
        return IDOK;
    });

    // Nothing of the group runs: an empty list is saved and the user told so.
    area->RememberArrangement(group);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, korv::Tr(411));
    EXPECT_TRUE(korv::ReadGroupPlacements(group).empty()) << "earlier placements are cleared";
    EXPECT_EQ(log.Count(L"Fensteranordnung gemerkt: " + group + L" (0 von 1)"), 1);

    ASSERT_TRUE(StartHelper());
    HWND window = WaitForHelperWindow();
    ASSERT_NE(window, nullptr);
    const RECT r = NormalRect(window);
    area->RememberArrangement(group);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, fw::FormatText(korv::Tr(410), {1, 1}));
    EXPECT_EQ(boxes[1].caption, L"Fenster");
    EXPECT_EQ(boxes[1].type, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
    const std::string text = korvtest::ReadBytes(group);
    // The fields are left, top, width, height, the maximised flag and the path. The path keeps the
    // member's own spelling, not the lower-cased program.
    const std::string line = "#win|" + std::to_string(r.left) + "|" + std::to_string(r.top) + "|" +
                             std::to_string(r.right - r.left) + "|" + std::to_string(r.bottom - r.top) + "|0|" +
                             korv::WideToUtf8(helper) + "\n";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    // The #win lines share the file with the members but are not counted as such.
    EXPECT_EQ(korv::ReadGroupItems(group).size(), 3u) << "the members stay";
    EXPECT_EQ(log.Count(L"Fensteranordnung gemerkt: " + group + L" (1 von 1)"), 1);
}

TEST_F(HelperWindows, ALaunchedHelpersWindowIsPutBackOnTwoTicksInsideTheWorkArea) {
    // The work area is read at run time, so the expected positions hold for whatever display the
    // test runs on.
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info));
    const RECT work = info.rcWork;
    const std::wstring group = dir / L"Fenster.korvgroup";
    ASSERT_TRUE(korvtest::WriteBytes(group, korv::WideToUtf8(helper + L"\n")));
    // Remembered partly beyond the right edge: it comes back inside. The
    // placement names the member in other letter case.
    ASSERT_TRUE(
        korv::SaveGroupPlacements(group, {{korv::ToLower(helper), work.right - 100, work.top + 50, 300, 200, false}}));
    auto area = areatest::MakeArea(areatest::ItemsRecord({group}));
    ASSERT_TRUE(area);
    // Wine cannot set another process's window placement: the placement that
    // would be set is recorded and carried out by moving the window.
    std::vector<bool> maximized;
    korv::WindowPlacerSeam placer([&](HWND w, const RECT& r, bool max) {
        maximized.push_back(max);
        SetWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    });

    // Opening the group starts the helper and queues its placement; the window does not exist yet,
    // so the timer has to look for it.
    area->OpenItem(0);
    ASSERT_EQ(area->PendingPlacements().size(), 1u);
    EXPECT_EQ(area->PendingPlacements()[0].program, program);
    EXPECT_TRUE(area->IsTimerArmed(korv::area::kTimerArrangement));

    // The ticks are sent here, so that each one is seen on its own. The area's
    // own timer ticks too while this waits: the window counts as found by
    // whichever tick found it, before a further one is sent.
    HWND window = nullptr;
    // An empty list also ends the wait. The window then remains null and the assertion below fails
    // at once instead of after the full polling time.
    const auto found = [&] {
        const std::vector<korv::PendingPlacement>& pending = area->PendingPlacements();
        return pending.empty() || (window = pending[0].window) != nullptr;
    };
    // The state is checked before each tick is sent. A further tick after the claim would apply
    // the second placement and remove the entry, and the count of 1 below would not hold.
    ASSERT_TRUE(areatest::PollUntil([&] {
        if (found()) return true;
        SendMessageW(area->Hwnd(), WM_TIMER, korv::area::kTimerArrangement, 0);
        return found();
    }));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(area->PendingPlacements().size(), 1u);
    EXPECT_EQ(area->PendingPlacements()[0].applied, 1);
    // The remembered left edge, work.right - 100, would leave 200 of the 300 pixels outside, so
    // the window is moved to work.right - 300. The top already fits and stays.
    const RECT expected{work.right - 300, work.top + 50, work.right, work.top + 250};
    EXPECT_EQ(areatest::Text(NormalRect(window)), areatest::Text(expected));

    // Moves the window away without resizing it; otherwise the second placement would change
    // nothing and could not be seen.
    SetWindowPos(window, nullptr, work.left + 5, work.top + 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_NE(areatest::Text(NormalRect(window)), areatest::Text(expected));
    SendMessageW(area->Hwnd(), WM_TIMER, korv::area::kTimerArrangement, 0);
    EXPECT_EQ(areatest::Text(NormalRect(window)), areatest::Text(expected)) << "placed again on the second tick";
    EXPECT_TRUE(area->PendingPlacements().empty());
    EXPECT_FALSE(area->IsTimerArmed(korv::area::kTimerArrangement));
    EXPECT_EQ(maximized, (std::vector<bool>{false, false}));
    // The launch can outlast the placements, so messages are pumped until it has ended, before the
    // area and the folder are destroyed.
    EXPECT_TRUE(korvtest::PumpUntil([&] { return !area->IsGroupLaunchRunning(); }));
}

TEST(ArrangementDeadline, APlacementWhoseProgramNeverShowsGoesAfter30Seconds) {
    // The time that the area reads through the clock seam. It moves only when the test sets it, so
    // 30 seconds pass without waiting.
    std::atomic<uint64_t> now{5000000};
    fw::ClockSeam clock([&] { return now.load(); }, {});
    TempDir dir;
    const std::wstring group = dir / L"Nie.korvgroup";
    ASSERT_TRUE(korvtest::WriteBytes(group, "C:\\nie\\da.exe\n"));
    ASSERT_TRUE(korv::SaveGroupPlacements(group, {{L"C:\\NIE\\da.exe", 10, 10, 300, 200, false}}));
    auto area = areatest::MakeArea(areatest::ItemsRecord({group}));
    ASSERT_TRUE(area);
    areatest::ShellOpens shell;
    area->OpenItem(0);
    ASSERT_EQ(area->PendingPlacements().size(), 1u) << "paths compare without regard to case";
    EXPECT_EQ(area->PendingPlacements()[0].deadline, 5030000u);
    // The entry keeps the spelling of the saved placement, not that of the group's member line.
    EXPECT_EQ(area->PendingPlacements()[0].entry, L"C:\\NIE\\da.exe");
    struct Step {
        uint64_t at;
        size_t left;
    };
    // The deadline is 5000000 + 30000. The entry is kept on exactly that value and dropped one
    // millisecond later; the time must be set before the tick is sent, because the tick reads it.
    for (const Step s : {Step{5000400, 1}, Step{5030000, 1}, Step{5030001, 0}}) {
        now = s.at;
        SendMessageW(area->Hwnd(), WM_TIMER, korv::area::kTimerArrangement, 0);
        EXPECT_EQ(area->PendingPlacements().size(), s.left) << s.at;
    }
    EXPECT_FALSE(area->IsTimerArmed(korv::area::kTimerArrangement));
    EXPECT_TRUE(korvtest::PumpUntil([&] { return !area->IsGroupLaunchRunning(); }));
}

}  // namespace
