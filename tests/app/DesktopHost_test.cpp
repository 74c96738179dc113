/*
 * Runs the desktop-host functions against real windows: attaching and detaching, re-enabling the
 * host, icon transparency, hit tests and the clean-up after a crash. Most tests use a fake shell
 * in a process of its own, whose host window is m_host; its state is read from the window handles
 * or by asking that process. Derived fixtures start it with other options, for a different window
 * layout or a layered icon view. The first three tests do without it and cover a missing host, a
 * dead one and the monitor list.
 */
#include "app/DesktopHost.h"

#include "app/fakeshell/FakeShellClient.h"
#include "app/fakeshell/ShellFixture.h"
#include "app/fakeshell/TestWindows.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using fakeshell::ClassOf;
using fakeshell::FakeShell;
using fakeshell::LayeredAlpha;
using fakeshell::PlainWindow;
using fakeshell::SameRect;
using fakeshell::ScreenRectOf;

constexpr RECT kProbeRect{140, 130, 340, 230};

// Looks at direct children only, so it tells which of several top-level windows really holds the
// icons.
HWND IconViewOf(HWND host) { return FindWindowExW(host, nullptr, L"SHELLDLL_DefView", nullptr); }

// A point in the strips the stand-in desktop leaves for each of its layers.
POINT OnIconList() { return POINT{fakeshell::kHostRect.left + 500, fakeshell::kHostRect.top + 300}; }
POINT OnIconViewOnly() { return POINT{fakeshell::kHostRect.left + 500, fakeshell::kHostRect.top + 440}; }
POINT OnHostOnly() { return POINT{fakeshell::kHostRect.left + 500, fakeshell::kHostRect.top + 480}; }
POINT OffHost() { return POINT{fakeshell::kHostRect.right + 30, fakeshell::kHostRect.bottom + 30}; }

using DesktopHostShell = fakeshell::ShellTest;

TEST(DesktopHostNoShell, EveryCallTakesTheNoHostPath) {
    // The expectations below hold only without a desktop shell, so the test stops here if one is
    // running.
    ASSERT_EQ(korv::dhost::FindDesktopHost(), nullptr) << "a desktop shell runs already";
    PlainWindow w;
    ASSERT_TRUE(w.CreateAt(kProbeRect));
    for (const korv::DesktopAttach a :
         {korv::dhost::AttachToDesktop(w.Hwnd(), nullptr, 255), korv::dhost::AttachToDesktop(nullptr, nullptr, 255)}) {
        EXPECT_FALSE(a.embedded);
        EXPECT_FALSE(a.alphaSet);
    }
    EXPECT_FALSE(korv::dhost::DetachFromDesktop(nullptr, 255));
    EXPECT_FALSE(korv::dhost::SetDesktopIconsAlpha(nullptr, 255));
    EXPECT_FALSE(korv::dhost::ReEnableDesktopHost(nullptr));
    korv::dhost::RestoreDesktopAfterCrash(0);
    // The last pixel on the primary screen; a point one further would already be outside it.
    const POINT corner{GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1};
    for (const POINT p : {POINT{5, 5}, OnIconList(), OnIconViewOnly(), OnHostOnly(), OffHost(), corner})
        EXPECT_FALSE(korv::dhost::IsPointOnDesktop(p)) << p.x << "," << p.y;
}

TEST(DesktopHostAttach, AHostThatIsGoneIsAFailureAndNothingIsReparented) {
    PlainWindow gone;
    ASSERT_TRUE(gone.CreateAt(RECT{0, 0, 50, 50}));
    const HWND deadHost = gone.Hwnd();
    gone.Destroy();
    // Makes sure the handle is really dead and does not belong to a new window by now.
    ASSERT_FALSE(IsWindow(deadHost));

    PlainWindow w;
    ASSERT_TRUE(w.CreateAt(kProbeRect));
    EXPECT_FALSE(korv::dhost::AttachToDesktop(w.Hwnd(), deadHost, 255).embedded);
    // The parent of a top-level window is the desktop window, so this shows that the window was
    // never moved into another one.
    EXPECT_EQ(GetAncestor(w.Hwnd(), GA_PARENT), GetDesktopWindow());
    // The style change stays; detaching makes the window a popup again.
    ASSERT_TRUE(korv::dhost::DetachFromDesktop(w.Hwnd(), 255));
    EXPECT_TRUE(SameRect(ScreenRectOf(w.Hwnd()), kProbeRect));
    EXPECT_FALSE(GetWindowLongPtrW(w.Hwnd(), GWL_STYLE) & WS_CHILD);
}

TEST(DesktopHostMonitors, ListsEveryMonitorWithItsWorkAreaAndThePrimary) {
    // Starts out of range, so an output that is never written fails the ASSERT_LT below and is not
    // mistaken for monitor 0.
    size_t primary = 99;
    std::vector<RECT> work;
    const std::vector<RECT> monitors = korv::dhost::GetMonitors(&primary, &work);
    ASSERT_FALSE(monitors.empty());
    ASSERT_EQ(work.size(), monitors.size());
    ASSERT_LT(primary, monitors.size());
    // Windows puts the upper left corner of the primary monitor at 0,0, which identifies it
    // without a second monitor query.
    EXPECT_EQ(monitors[primary].left, 0);
    EXPECT_EQ(monitors[primary].top, 0);
    EXPECT_EQ(monitors[primary].right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(monitors[primary].bottom, GetSystemMetrics(SM_CYSCREEN));
    for (size_t i = 0; i < monitors.size(); ++i) {
        RECT inside{};
        EXPECT_TRUE(IntersectRect(&inside, &monitors[i], &work[i]));
        // If the intersection equals the work area, the whole work area lies inside its monitor.
        EXPECT_TRUE(SameRect(inside, work[i])) << "work area outside its monitor";
    }
    EXPECT_EQ(korv::dhost::GetMonitors().size(), monitors.size());
}

TEST_F(DesktopHostShell, FindsProgmanWithItsIconView) {
    EXPECT_EQ(ClassOf(m_host), L"Progman");
    EXPECT_NE(IconViewOf(m_host), nullptr);
    DWORD pid = 0;
    GetWindowThreadProcessId(m_host, &pid);
    // The host belongs to the fake shell's process, so no other window of that class was picked
    // up.
    EXPECT_EQ(pid, m_shell->Pid());
}

TEST_F(DesktopHostShell, AttachKeepsTheScreenPlaceAndDetachBringsTheWindowBack) {
    PlainWindow w;
    ASSERT_TRUE(w.CreateAt(kProbeRect, WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
    const korv::DesktopAttach attach = korv::dhost::AttachToDesktop(w.Hwnd(), m_host, 180);
    ASSERT_TRUE(attach.embedded);
    EXPECT_TRUE(attach.alphaSet);
    EXPECT_EQ(GetAncestor(w.Hwnd(), GA_PARENT), m_host);
    // A child's position counts from its parent, so the coordinates had to be converted for the
    // window to stay in place on screen.
    EXPECT_TRUE(SameRect(ScreenRectOf(w.Hwnd()), kProbeRect));
    const LONG_PTR style = GetWindowLongPtrW(w.Hwnd(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & WS_POPUP);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_TRUE(style & WS_CLIPSIBLINGS);
    // Topmost is a matter of top-level windows and is dropped inside the host. The second half of
    // the test expects it back after detaching.
    EXPECT_FALSE(GetWindowLongPtrW(w.Hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    // GW_CHILD gives the child at the top of the z-order; further down, the icon view could cover
    // the window.
    EXPECT_EQ(GetWindow(m_host, GW_CHILD), w.Hwnd()) << "not on top of the host's children";
    EXPECT_EQ(LayeredAlpha(w.Hwnd()), 180);
    EXPECT_EQ(fakeshell::ChildrenOfProcess(m_host, GetCurrentProcessId()).size(), 1u);

    ASSERT_TRUE(korv::dhost::DetachFromDesktop(w.Hwnd(), 255));
    EXPECT_EQ(GetAncestor(w.Hwnd(), GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(SameRect(ScreenRectOf(w.Hwnd()), kProbeRect));
    const LONG_PTR after = GetWindowLongPtrW(w.Hwnd(), GWL_STYLE);
    EXPECT_FALSE(after & WS_CHILD);
    EXPECT_TRUE(after & WS_POPUP);
    EXPECT_TRUE(IsWindowVisible(w.Hwnd()));
    EXPECT_TRUE(GetWindowLongPtrW(w.Hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(LayeredAlpha(w.Hwnd()), 255);
}

// Out-of-range values go to the nearest end: 300 becomes 255 on attaching and -4 becomes 0 on
// detaching. Cut to a byte, they would turn into 44 and 252.
TEST_F(DesktopHostShell, AttachClampsTheAlpha) {
    PlainWindow w;
    ASSERT_TRUE(w.CreateAt(kProbeRect));
    ASSERT_TRUE(korv::dhost::AttachToDesktop(w.Hwnd(), m_host, 300).embedded);
    EXPECT_EQ(LayeredAlpha(w.Hwnd()), 255);
    ASSERT_TRUE(korv::dhost::DetachFromDesktop(w.Hwnd(), -4));
    EXPECT_EQ(LayeredAlpha(w.Hwnd()), 0);
}

TEST_F(DesktopHostShell, AttachOfAWindowThatIsNotLayeredEmbedsButReportsTheAlphaFailure) {
    PlainWindow w;
    ASSERT_TRUE(w.CreateAt(kProbeRect, WS_EX_TOOLWINDOW));
    // Without WS_EX_LAYERED a window cannot take an alpha value. The two results are kept apart,
    // because a caller told of a plain failure would not know that it has to detach.
    const korv::DesktopAttach attach = korv::dhost::AttachToDesktop(w.Hwnd(), m_host, 200);
    EXPECT_TRUE(attach.embedded) << "reparented, so it must count as embedded";
    EXPECT_FALSE(attach.alphaSet);
    EXPECT_EQ(GetAncestor(w.Hwnd(), GA_PARENT), m_host);
    korv::dhost::DetachFromDesktop(w.Hwnd(), 255);
}

// A shell that shows a dialog disables the window that owns it. Enabling the host at that moment
// would let input reach the desktop beneath the dialog, so a visible owned window has to prevent
// it.
TEST_F(DesktopHostShell, AttachEnablesADisabledHostOnlyWhenItOwnsNoVisibleWindow) {
    PlainWindow w;
    ASSERT_TRUE(w.CreateAt(kProbeRect));

    ASSERT_EQ(m_shell->Ask(fakeshell::kShowOwnedPopup), 1);
    EnableWindow(m_host, FALSE);
    ASSERT_TRUE(korv::dhost::AttachToDesktop(w.Hwnd(), m_host, 255).embedded);
    EXPECT_FALSE(IsWindowEnabled(m_host)) << "enabled under an owned window";
    ASSERT_TRUE(korv::dhost::DetachFromDesktop(w.Hwnd(), 255));

    ASSERT_EQ(m_shell->Ask(fakeshell::kCloseOwnedPopup), 1);
    // The test does not enable the host itself between the two rounds; what differs is that the
    // owned window is closed.
    ASSERT_TRUE(korv::dhost::AttachToDesktop(w.Hwnd(), m_host, 255).embedded);
    EXPECT_TRUE(IsWindowEnabled(m_host));
    ASSERT_TRUE(korv::dhost::DetachFromDesktop(w.Hwnd(), 255));
}

// The result tells whether the call enabled the host: false when it was enabled before, false
// while an owned window is showing, and true once that window is closed.
TEST_F(DesktopHostShell, ReEnableDesktopHost) {
    EXPECT_FALSE(korv::dhost::ReEnableDesktopHost(m_host)) << "enabled already";

    ASSERT_EQ(m_shell->Ask(fakeshell::kShowOwnedPopup), 1);
    EnableWindow(m_host, FALSE);
    EXPECT_FALSE(korv::dhost::ReEnableDesktopHost(m_host));
    EXPECT_FALSE(IsWindowEnabled(m_host));

    ASSERT_EQ(m_shell->Ask(fakeshell::kCloseOwnedPopup), 1);
    EXPECT_TRUE(korv::dhost::ReEnableDesktopHost(m_host));
    EXPECT_TRUE(IsWindowEnabled(m_host));
}

TEST_F(DesktopHostShell, IconAlphaIsLeftAloneWhileTheIconViewIsNotLayered) {
    EXPECT_FALSE(korv::dhost::SetDesktopIconsAlpha(m_host, 120));
    // Making the icon view layered would change a window of another process, so the call has to
    // fail and leave the style as it was.
    EXPECT_FALSE(GetWindowLongPtrW(IconViewOf(m_host), GWL_EXSTYLE) & WS_EX_LAYERED) << "style added";
    EXPECT_EQ(m_shell->Ask(fakeshell::kIconAlpha), -1);
}

// The point is given as a function and computed when the test runs, not when the cases are
// registered.
struct PointCase {
    const char* name;
    POINT (*point)();
    bool onDesktop;
};

class DesktopHostPoints : public DesktopHostShell, public ::testing::WithParamInterface<PointCase> {};

TEST_P(DesktopHostPoints, AnswersForEachLayerOfTheDesktop) {
    EXPECT_EQ(korv::dhost::IsPointOnDesktop(GetParam().point()), GetParam().onDesktop);
}

INSTANTIATE_TEST_SUITE_P(DesktopHost, DesktopHostPoints,
                         ::testing::Values(PointCase{"IconList", OnIconList, true},
                                           PointCase{"IconViewOnly", OnIconViewOnly, true},
                                           PointCase{"HostOnly", OnHostOnly, true},
                                           PointCase{"OffTheHost", OffHost, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopHostShell, AWindowOfThisProcessIsNeverTheDesktopEvenWhenEmbedded) {
    PlainWindow w;
    ASSERT_TRUE(w.CreateAt(kProbeRect));
    ASSERT_TRUE(korv::dhost::AttachToDesktop(w.Hwnd(), m_host, 255).embedded);
    const POINT inside{kProbeRect.left + 20, kProbeRect.top + 20};
    // Confirms that the embedded window really is what lies at this point; otherwise the answer
    // below could be false for another reason.
    EXPECT_EQ(WindowFromPoint(inside), w.Hwnd());
    EXPECT_FALSE(korv::dhost::IsPointOnDesktop(inside));
    // Attaching a window takes only its own area away from the desktop; the icons beside it still
    // count.
    EXPECT_TRUE(korv::dhost::IsPointOnDesktop(OnIconList()));
    ASSERT_TRUE(korv::dhost::DetachFromDesktop(w.Hwnd(), 255));
}

class DesktopHostWorkerShell : public DesktopHostShell {
protected:
    std::vector<std::wstring> Options() const override { return {fakeshell::kWorkerOption}; }
};

TEST_F(DesktopHostWorkerShell, FindsTheWorkerWindowThatHoldsTheIconView) {
    EXPECT_EQ(ClassOf(m_host), L"WorkerW");
    EXPECT_NE(IconViewOf(m_host), nullptr);
    HWND progman = FindWindowW(L"Progman", nullptr);
    ASSERT_NE(progman, nullptr);
    // Progman exists here but holds no icons, so a search by that class name alone would end at
    // the wrong window.
    EXPECT_EQ(IconViewOf(progman), nullptr);
    // An empty WorkerW comes first in the window order and is passed over.
    HWND first = FindWindowExW(nullptr, nullptr, L"WorkerW", nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, m_host);
    EXPECT_TRUE(korv::dhost::IsPointOnDesktop(OnIconList()));
    EXPECT_TRUE(korv::dhost::IsPointOnDesktop(OnIconViewOnly()));
    EXPECT_FALSE(korv::dhost::IsPointOnDesktop(OffHost()));
}

class DesktopHostLayeredShell : public DesktopHostShell {
protected:
    std::vector<std::wstring> Options() const override { return {fakeshell::kLayeredOption}; }
};

TEST_F(DesktopHostLayeredShell, SetsTheAlphaOfALayeredIconView) {
    ASSERT_EQ(m_shell->Ask(fakeshell::kIconAlpha), fakeshell::kInitialIconAlpha);
    EXPECT_TRUE(korv::dhost::SetDesktopIconsAlpha(m_host, 120));
    // The value comes from the shell's own process, which shows that the change arrived at the
    // window there.
    EXPECT_EQ(m_shell->Ask(fakeshell::kIconAlpha), 120);
    EXPECT_TRUE(korv::dhost::SetDesktopIconsAlpha(m_host, 255));
    EXPECT_EQ(m_shell->Ask(fakeshell::kIconAlpha), 255);
}

// Lets a second process attach itself and then crash, and looks at the host before and after.
// `ready` reports that the client is in place, and `go` lets it crash, so the checks in between
// see a steady state.
TEST_F(DesktopHostLayeredShell, ACrashedClientLeavesNothingInTheHost) {
    const std::wstring readyName = fakeshell::UniqueEventName(L"crash-ready");
    const std::wstring goName = fakeshell::UniqueEventName(L"crash-go");
    fw::UniqueHandle ready(CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
    fw::UniqueHandle go(CreateEventW(nullptr, TRUE, FALSE, goName.c_str()));
    ASSERT_TRUE(ready && go);
    DWORD pid = 0;
    fw::UniqueHandle client = fakeshell::StartProcess({fakeshell::kCrashClientOption, readyName, goName}, &pid);
    ASSERT_TRUE(client);
    ASSERT_TRUE(fakeshell::WaitReady(ready.Get(), client.Get()));

    // These three lines make sure there is something to undo: a foreign child, a disabled host and
    // a changed icon alpha. Without them the checks at the end could pass on a host that was never
    // touched.
    EXPECT_EQ(fakeshell::ChildrenOfProcess(m_host, pid).size(), 1u);
    EXPECT_FALSE(IsWindowEnabled(m_host));
    EXPECT_EQ(m_shell->Ask(fakeshell::kIconAlpha), fakeshell::kCrashClientAlpha);

    SetEvent(go.Get());
    ASSERT_EQ(WaitForSingleObject(client.Get(), fakeshell::kStartWaitMs), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(client.Get(), &code);
    // The exit code of an unhandled access violation, so the client did crash and did not leave by
    // its normal way out.
    EXPECT_EQ(code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    EXPECT_TRUE(fakeshell::ChildrenOfProcess(m_host, pid).empty());
    // Windows removes a dead process's windows, but it does not restore the enabled state or alpha
    // of another process's window. Nothing in this test restores them either, so it has to happen
    // in the course of the crash.
    EXPECT_TRUE(IsWindowEnabled(m_host));
    EXPECT_EQ(m_shell->Ask(fakeshell::kIconAlpha), 255);
}

}  // namespace
