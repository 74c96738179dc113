/*
 * Drives DesktopBackdrop against a fake shell and asks Windows itself for the resulting windows'
 * parent, order, rectangle, alpha and visibility. The BackdropShell fixture starts the shell and
 * looks up the desktop host, Make builds a backdrop on either the default monitors or a list the
 * test owns, and SetPercent with a value above zero brings the windows into being. Stack turns the
 * host's child order into a short string, so one comparison covers the whole z-order. The alpha
 * arithmetic and the case without a host need no shell.
 */
#include "app/DesktopBackdrop.h"

#include "app/DesktopHost.h"
#include "app/fakeshell/FakeShellClient.h"
#include "app/fakeshell/RealInput.h"
#include "app/fakeshell/TestWindows.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using fakeshell::FakeShell;
using fakeshell::LayeredAlpha;
using fakeshell::SameRect;
using fakeshell::ScreenRectOf;
using korv::DesktopBackdrop;

struct AlphaCase {
    int percent;
    int alpha;
};

class BackdropAlpha : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(BackdropAlpha, IsPercentTimes255Over100) {
    EXPECT_EQ(DesktopBackdrop::AlphaOf(GetParam().percent), GetParam().alpha);
}

// The division drops the fraction: 1 gives 255 / 100 = 2, 50 gives 12750 / 100 = 127 and 99 gives
// 25245 / 100 = 252. Values outside 0 to 100 count as the nearest end, so -5 gives 0 and 250 gives
// 255.
INSTANTIATE_TEST_SUITE_P(Backdrop, BackdropAlpha,
                         ::testing::Values(AlphaCase{0, 0}, AlphaCase{1, 2}, AlphaCase{40, 102}, AlphaCase{50, 127},
                                           AlphaCase{99, 252}, AlphaCase{100, 255}, AlphaCase{-5, 0},
                                           AlphaCase{250, 255}));

TEST(BackdropNoShell, ChangesNothingWithoutADesktopHost) {
    // The rest means something only while no desktop host can be found, so the test stops here if
    // one exists.
    ASSERT_EQ(korv::dhost::FindDesktopHost(), nullptr);
    DesktopBackdrop backdrop;
    backdrop.SetPercent(50);
    // The setting is kept although no window could be made for it.
    EXPECT_EQ(backdrop.Percent(), 50);
    EXPECT_TRUE(backdrop.Windows().empty());
    EXPECT_EQ(backdrop.Host(), nullptr);
    EXPECT_FALSE(backdrop.TimerRunning());
    backdrop.Refresh();
    backdrop.Reset();
    EXPECT_TRUE(backdrop.Windows().empty());
}

// Looks at direct children only and gives null when the host has no icon view.
HWND IconViewOf(HWND host) { return FindWindowExW(host, nullptr, L"SHELLDLL_DefView", nullptr); }

// The host's children from the top, by role: "A" an area, "B" a backdrop
// window, "I" the icon view, "?" anything else.
std::string Stack(HWND host, const std::vector<HWND>& backdrops, HWND area = nullptr) {
    std::string s;
    // GW_CHILD starts at the topmost child and GW_HWNDNEXT goes down, so "ABBI" reads as area, two
    // backdrops, icons. Hidden children are listed too. Without an area the null default matches
    // no window, and a stray child shows up as "?" and breaks the comparison.
    for (HWND w = GetWindow(host, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == area)
            s += 'A';
        else if (std::find(backdrops.begin(), backdrops.end(), w) != backdrops.end())
            s += 'B';
        else if (w == IconViewOf(host))
            s += 'I';
        else
            s += '?';
    }
    return s;
}

std::wstring ClassOf(HWND w) {
    wchar_t name[64] = {};
    GetClassNameW(w, name, 64);
    return name;
}

class BackdropShell : public ::testing::Test {
protected:
    void SetUp() override {
        m_shell = std::make_unique<FakeShell>();
        ASSERT_TRUE(m_shell->Ok()) << m_shell->Failure();
        m_host = korv::dhost::FindDesktopHost();
        ASSERT_NE(m_host, nullptr);
    }
    // The backdrop goes first, while its host still exists, so that the check for leftover
    // children tests its own cleanup and not the shell's end. The host is null when SetUp failed
    // early.
    void TearDown() override {
        m_backdrop.reset();
        korvtest::PumpPending();
        if (m_host) {
            EXPECT_TRUE(fakeshell::ChildrenOfProcess(m_host, GetCurrentProcessId()).empty());
        }
        EXPECT_TRUE(m_shell->Close());
    }

    // The source keeps the pointer and copies the list at each call, so a test can change its
    // vector and call Refresh to play a new monitor set. Without a list the backdrop is handed an
    // empty source.
    DesktopBackdrop& Make(std::vector<RECT>* monitors = nullptr) {
        DesktopBackdrop::MonitorSource source;
        if (monitors) source = [monitors] { return *monitors; };
        m_backdrop = std::make_unique<DesktopBackdrop>(source);
        return *m_backdrop;
    }

    std::unique_ptr<FakeShell> m_shell;
    std::unique_ptr<DesktopBackdrop> m_backdrop;
    // A test that restarts the shell must look this up again, because TearDown checks this window
    // for leftover children.
    HWND m_host = nullptr;
};

TEST_F(BackdropShell, OneWindowPerMonitorDirectlyAboveTheIconView) {
    DesktopBackdrop& backdrop = Make();
    backdrop.SetPercent(40);
    const std::vector<RECT> monitors = korv::dhost::GetMonitors();
    const std::vector<HWND> windows = backdrop.Windows();
    ASSERT_EQ(windows.size(), monitors.size());
    EXPECT_EQ(backdrop.Host(), m_host);
    EXPECT_TRUE(backdrop.TimerRunning());
    for (size_t i = 0; i < windows.size(); ++i) {
        HWND w = windows[i];
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(ClassOf(w), L"KorvDesktopBackdrop");
        EXPECT_EQ(GetAncestor(w, GA_PARENT), m_host);
        EXPECT_TRUE(SameRect(ScreenRectOf(w), monitors[i]));
        // 40 percent is 40 * 255 / 100 = 102.
        EXPECT_EQ(LayeredAlpha(w), 102);
        EXPECT_TRUE(IsWindowVisible(w));
        const LONG_PTR ex = GetWindowLongPtrW(w, GWL_EXSTYLE);
        const LONG_PTR wanted = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
        // Only the wanted bits are compared, so further extended styles don't fail the test.
        // WS_EX_TRANSPARENT together with WS_EX_LAYERED is what lets the mouse reach the icons
        // below.
        EXPECT_EQ(ex & wanted, wanted);
        EXPECT_EQ(GetWindow(w, GW_HWNDNEXT), IconViewOf(m_host));
    }
}

TEST_F(BackdropShell, TwoMonitorsGiveTwoWindowsBelowTheAreasAndAboveTheIcons) {
    fakeshell::PlainWindow area;
    ASSERT_TRUE(area.CreateAt(RECT{100, 100, 300, 250}));
    // The area is embedded before the backdrop exists, so the backdrop has to slip in below it
    // instead of going to the top.
    ASSERT_TRUE(korv::dhost::AttachToDesktop(area.Hwnd(), m_host, 255).embedded);

    std::vector<RECT> monitors{RECT{0, 0, 800, 1000}, RECT{800, 0, 1600, 1000}};
    DesktopBackdrop& backdrop = Make(&monitors);
    backdrop.SetPercent(40);
    const std::vector<HWND> windows = backdrop.Windows();
    ASSERT_EQ(windows.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_NE(windows[i], nullptr);
        EXPECT_TRUE(SameRect(ScreenRectOf(windows[i]), monitors[i])) << i;
        EXPECT_EQ(LayeredAlpha(windows[i]), 102);
    }
    EXPECT_EQ(Stack(m_host, windows, area.Hwnd()), "ABBI");

    // Something brought a backdrop window to the top; the restack puts it back.
    SetWindowPos(windows[1], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Proves that the disorder really happened. Nothing pumps messages between this check and the
    // next one, so it is the explicit call that restores the order.
    ASSERT_EQ(Stack(m_host, windows, area.Hwnd()), "BABI");
    backdrop.Restack();
    EXPECT_EQ(Stack(m_host, windows, area.Hwnd()), "ABBI");

    // An area embedded later goes on top of the backdrop as well.
    fakeshell::PlainWindow later;
    ASSERT_TRUE(later.CreateAt(RECT{400, 100, 600, 250}));
    ASSERT_TRUE(korv::dhost::AttachToDesktop(later.Hwnd(), m_host, 255).embedded);
    // Stack is told about the first area only, so the later one appears as "?".
    EXPECT_EQ(Stack(m_host, windows, area.Hwnd()), "?ABBI");
    ASSERT_TRUE(korv::dhost::DetachFromDesktop(later.Hwnd(), 255));
    ASSERT_TRUE(korv::dhost::DetachFromDesktop(area.Hwnd(), 255));
}

TEST_F(BackdropShell, TheTimerRestacksOnItsOwn) {
    std::vector<RECT> monitors{RECT{0, 0, 800, 1000}};
    DesktopBackdrop& backdrop = Make(&monitors);
    backdrop.SetPercent(30);
    HWND w = backdrop.Windows().at(0);
    fakeshell::PlainWindow area;
    ASSERT_TRUE(area.CreateAt(RECT{100, 100, 300, 250}));
    ASSERT_TRUE(korv::dhost::AttachToDesktop(area.Hwnd(), m_host, 255).embedded);
    SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(Stack(m_host, {w}, area.Hwnd()), "BAI");
    // Restack is never called here. Pumping delivers the timer's messages, and the order must come
    // right from those alone.
    EXPECT_TRUE(korvtest::PumpUntil([&] { return Stack(m_host, {w}, area.Hwnd()) == "ABI"; }));
    ASSERT_TRUE(korv::dhost::DetachFromDesktop(area.Hwnd(), 255));
}

TEST_F(BackdropShell, PausesHideTheSameWindowsAndShowThemAgain) {
    std::vector<RECT> monitors{RECT{0, 0, 800, 1000}, RECT{800, 0, 1600, 1000}};
    DesktopBackdrop& backdrop = Make(&monitors);
    backdrop.SetPercent(60);
    const std::vector<HWND> windows = backdrop.Windows();
    ASSERT_EQ(windows.size(), 2u);

    // Both kinds of pause go through the same steps on the same windows, so the second round also
    // shows that the first one ended cleanly.
    for (const bool peek : {true, false}) {
        if (peek)
            backdrop.SetPeekPause(true);
        else
            backdrop.SetHiddenPause(true);
        for (HWND w : windows) {
            EXPECT_TRUE(IsWindow(w));
            EXPECT_FALSE(IsWindowVisible(w));
        }
        EXPECT_EQ(backdrop.Windows(), windows);
        // While paused the restack does nothing.
        SetWindowPos(windows[0], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // 7 is a marker: 60 percent would be 60 * 255 / 100 = 153, so a restack that touched the
        // paused window would show in its alpha as well as in its position.
        SetLayeredWindowAttributes(windows[0], 0, 7, LWA_ALPHA);
        backdrop.Restack();
        EXPECT_EQ(Stack(m_host, windows), "BIB");
        EXPECT_EQ(LayeredAlpha(windows[0]), 7);

        if (peek)
            backdrop.SetPeekPause(false);
        else
            backdrop.SetHiddenPause(false);
        // Ending the pause brings back the same handles and also repairs the order and the alpha
        // that were disturbed meanwhile.
        EXPECT_EQ(backdrop.Windows(), windows);
        for (HWND w : windows) {
            EXPECT_TRUE(IsWindowVisible(w));
            EXPECT_EQ(LayeredAlpha(w), DesktopBackdrop::AlphaOf(60));
        }
        EXPECT_EQ(Stack(m_host, windows), "BBI");
    }
}

// The two pauses are remembered separately: ending the peek pause while the hidden pause still
// holds must not show anything.
TEST_F(BackdropShell, BothPausesMustEndBeforeTheWindowsReturn) {
    DesktopBackdrop& backdrop = Make();
    backdrop.SetPercent(20);
    backdrop.SetPeekPause(true);
    backdrop.SetHiddenPause(true);
    backdrop.SetPeekPause(false);
    for (HWND w : backdrop.Windows())
        EXPECT_FALSE(IsWindowVisible(w));
    backdrop.SetHiddenPause(false);
    for (HWND w : backdrop.Windows())
        EXPECT_TRUE(IsWindowVisible(w));
}

TEST_F(BackdropShell, ANewMonitorSetRebuildsEveryWindow) {
    std::vector<RECT> monitors{RECT{0, 0, 800, 1000}, RECT{800, 0, 1600, 1000}};
    DesktopBackdrop& backdrop = Make(&monitors);
    backdrop.SetPercent(40);
    const std::vector<HWND> before = backdrop.Windows();

    backdrop.Refresh();
    EXPECT_EQ(backdrop.Windows(), before) << "the same monitors keep their windows";

    // The new rectangle lies inside the first monitor, yet it gets a window of its own. The two
    // unchanged rectangles lose their old windows as well, since a differing list replaces the
    // whole set.
    monitors.push_back(RECT{0, 0, 400, 300});
    backdrop.Refresh();
    for (HWND w : before)
        EXPECT_FALSE(IsWindow(w));
    const std::vector<HWND> after = backdrop.Windows();
    ASSERT_EQ(after.size(), 3u);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(SameRect(ScreenRectOf(after[i]), monitors[i]));
    EXPECT_EQ(Stack(m_host, after), "BBBI");

    // One pixel of height in the last entry is enough. The check looks at the first window, whose
    // own rectangle stayed the same.
    monitors[2] = RECT{0, 0, 400, 301};
    backdrop.Refresh();
    EXPECT_FALSE(IsWindow(after[0])) << "a changed rectangle rebuilds too";
}

TEST_F(BackdropShell, PercentIsClampedAndZeroRemovesEverything) {
    DesktopBackdrop& backdrop = Make();
    backdrop.SetPercent(250);
    EXPECT_EQ(backdrop.Percent(), 100);
    ASSERT_FALSE(backdrop.Windows().empty());
    // The handles are copied because Windows() is empty once the percentage is zero, and the old
    // windows must still be checked for destruction.
    const std::vector<HWND> windows = backdrop.Windows();
    for (HWND w : windows)
        EXPECT_EQ(LayeredAlpha(w), 255);

    backdrop.SetPercent(-5);
    EXPECT_EQ(backdrop.Percent(), 0);
    EXPECT_TRUE(backdrop.Windows().empty());
    EXPECT_EQ(backdrop.Host(), nullptr);
    EXPECT_FALSE(backdrop.TimerRunning());
    for (HWND w : windows)
        EXPECT_FALSE(IsWindow(w));
}

TEST_F(BackdropShell, ResetBuildsNewWindows) {
    DesktopBackdrop& backdrop = Make();
    backdrop.SetPercent(30);
    const std::vector<HWND> before = backdrop.Windows();
    // Unlike Refresh, which keeps the windows while the monitors are unchanged, Reset replaces
    // them in any case.
    backdrop.Reset();
    const std::vector<HWND> after = backdrop.Windows();
    ASSERT_EQ(after.size(), before.size());
    for (HWND w : before)
        EXPECT_FALSE(IsWindow(w));
    for (HWND w : after)
        EXPECT_TRUE(IsWindowVisible(w));
}

TEST_F(BackdropShell, ClicksGoThroughToTheDesktopIcons) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real mouse input";
    DesktopBackdrop& backdrop = Make();
    backdrop.SetPercent(100);
    ASSERT_FALSE(backdrop.Windows().empty());
    // The fully opaque backdrop covers this point, so finding the list view there shows that hit
    // testing passes through it.
    const POINT onIcons{fakeshell::kHostRect.left + 500, fakeshell::kHostRect.top + 400};
    EXPECT_TRUE(korv::dhost::IsPointOnDesktop(onIcons));
    EXPECT_EQ(ClassOf(WindowFromPoint(onIcons)), L"SysListView32");

    const LRESULT before = m_shell->Ask(fakeshell::kIconClicks);
    ASSERT_TRUE(fakeshell::Xdotool(L"mousemove " + std::to_wstring(onIcons.x) + L" " + std::to_wstring(onIcons.y) +
                                   L" click 1"));
    // The click arrives through real input and is counted by the shell, so the test waits for the
    // count to rise instead of reading it once.
    EXPECT_TRUE(korvtest::PumpUntil([&] { return m_shell->Ask(fakeshell::kIconClicks) > before; }));
}

TEST_F(BackdropShell, DestructionTakesTheWindowsOut) {
    DesktopBackdrop& backdrop = Make();
    backdrop.SetPercent(50);
    const std::vector<HWND> windows = backdrop.Windows();
    ASSERT_FALSE(windows.empty());
    // Destroyed here and not in TearDown, so the handles can be checked while the host is still
    // alive. The later reset of the empty pointer does nothing.
    m_backdrop.reset();
    for (HWND w : windows)
        EXPECT_FALSE(IsWindow(w));
    EXPECT_TRUE(fakeshell::ChildrenOfProcess(m_host, GetCurrentProcessId()).empty());
}

TEST_F(BackdropShell, ARestartedShellGetsNewWindows) {
    DesktopBackdrop& backdrop = Make();
    backdrop.SetPercent(50);
    ASSERT_FALSE(backdrop.Windows().empty());

    ASSERT_TRUE(m_shell->Close());
    korvtest::PumpPending();
    backdrop.Refresh();  // no host for now: nothing changes, nothing breaks

    // The assignment builds the new shell before it destroys the old object, which is why the old
    // one was closed explicitly above.
    m_shell = std::make_unique<FakeShell>();
    ASSERT_TRUE(m_shell->Ok()) << m_shell->Failure();
    m_host = korv::dhost::FindDesktopHost();
    ASSERT_NE(m_host, nullptr);
    backdrop.Refresh();
    EXPECT_EQ(backdrop.Host(), m_host);
    const std::vector<HWND> windows = backdrop.Windows();
    ASSERT_FALSE(windows.empty());
    for (HWND w : windows) {
        EXPECT_EQ(GetAncestor(w, GA_PARENT), m_host);
        EXPECT_TRUE(IsWindowVisible(w));
    }
}

}  // namespace
