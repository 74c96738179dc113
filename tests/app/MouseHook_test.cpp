/*
 * Checks which low-level mouse events count as user presses, first as a plain function of message
 * and flags, then with a running hook and real clicks. The live tests put a target window under
 * the pointer and start the hook with an owner window, which records what the hook sends it.
 * Injected input comes from SendInput and real input from xdotool, so one test can tell the two
 * apart. Each live test then pumps messages until the expected ones have arrived and checks both
 * windows' records.
 */
#include "app/MouseHook.h"

#include "app/fakeshell/RealInput.h"
#include "app/fakeshell/TestWindows.h"
#include "fw/MessageWindow.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

using korv::ClassifyMouseEvent;
using korv::MouseReport;

struct ClassifyCase {
    const char* name;
    UINT message;
    DWORD flags;
    MouseReport report;
};

class MouseHookClassify : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(MouseHookClassify, ReportsRealPressesOnly) {
    EXPECT_EQ(ClassifyMouseEvent(GetParam().message, GetParam().flags), GetParam().report);
}

// The injected flag outranks the message: a left press gives kLeftDown with flags 0 but kNone with
// LLMHF_INJECTED. Releases differ by button, as a left release reports kOther while right and
// middle releases report nothing.
INSTANTIATE_TEST_SUITE_P(
    MouseHook, MouseHookClassify,
    ::testing::Values(ClassifyCase{"LeftDown", WM_LBUTTONDOWN, 0, MouseReport::kLeftDown},
                      ClassifyCase{"InjectedLeftDown", WM_LBUTTONDOWN, LLMHF_INJECTED, MouseReport::kNone},
                      ClassifyCase{"InjectedFromLowerLevel", WM_LBUTTONDOWN, LLMHF_INJECTED | LLMHF_LOWER_IL_INJECTED,
                                   MouseReport::kNone},
                      ClassifyCase{"LeftUp", WM_LBUTTONUP, 0, MouseReport::kOther},
                      ClassifyCase{"RightDown", WM_RBUTTONDOWN, 0, MouseReport::kOther},
                      ClassifyCase{"MiddleDown", WM_MBUTTONDOWN, 0, MouseReport::kOther},
                      ClassifyCase{"InjectedRightDown", WM_RBUTTONDOWN, LLMHF_INJECTED, MouseReport::kNone},
                      ClassifyCase{"RightUp", WM_RBUTTONUP, 0, MouseReport::kNone},
                      ClassifyCase{"MiddleUp", WM_MBUTTONUP, 0, MouseReport::kNone},
                      ClassifyCase{"Move", WM_MOUSEMOVE, 0, MouseReport::kNone},
                      ClassifyCase{"Wheel", WM_MOUSEWHEEL, 0, MouseReport::kNone},
                      ClassifyCase{"SideButton", WM_XBUTTONDOWN, 0, MouseReport::kNone}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr UINT kDown = WM_APP + 7;
constexpr UINT kOther = WM_APP + 8;

// One report as the owner window received it. The hook passes the point's x in wParam and y in
// lParam.
struct Posted {
    UINT msg;
    LONG_PTR x;
    LONG_PTR y;
};

class Owner : public fw::MessageWindow {
public:
    std::vector<Posted> got;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        // Other messages to this window are not recorded, so the tests can compare the exact size
        // of got.
        if (msg == kDown || msg == kOther) got.push_back(Posted{msg, static_cast<LONG_PTR>(wp), lp});
        return Window::OnMessage(msg, wp, lp);
    }
};

INPUT MouseAt(POINT p, DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    // Absolute mouse input runs from 0 to 65535 across the primary screen, whatever its size. On a
    // screen 1920 pixels wide, x 250 becomes 250 * 65535 / 1919, rounded to 8538.
    in.mi.dx = MulDiv(p.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(p.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    return in;
}

class MouseHookLive : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so no test goes on without a
        // window or a hook.
        if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real mouse input";
        // Real clicks reach Wine only over one of its windows.
        ASSERT_TRUE(
            m_target.CreateAt(RECT{200, 200, 700, 600}, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(m_owner.Create(L"KorvTestMouseOwner", L"", fw::MessageWindow::Kind::kMessageOnly));
        // The owner window must exist first, because the hook is given its handle as the place to
        // report to.
        ASSERT_TRUE(m_hook.Start(m_owner.Hwnd(), kDown, kOther));
        korvtest::PumpPending();
    }

    // Members are destroyed in reverse order, so the hook goes before the owner window it reports
    // to, and the target window goes last.
    fakeshell::PlainWindow m_target;
    Owner m_owner;
    korv::MouseHook m_hook;
};

TEST_F(MouseHookLive, InjectedClicksAreIgnoredAndRealOnesReported) {
    // The injected click lands at 250,250 and the real one at 400,300, so the recorded point also
    // shows which of them was reported.
    INPUT injected[2] = {MouseAt(POINT{250, 250}, MOUSEEVENTF_LEFTDOWN), MouseAt(POINT{250, 250}, MOUSEEVENTF_LEFTUP)};
    ASSERT_EQ(SendInput(2, injected, sizeof(INPUT)), 2u);
    ASSERT_TRUE(fakeshell::Xdotool(L"mousemove 400 300 click 1"));
    ASSERT_TRUE(korvtest::PumpUntil([&] { return m_owner.got.size() >= 2; }));
    // The wait above ends at the second report. Pumping once more lets a surplus report arrive,
    // which the exact count below would then catch.
    korvtest::PumpPending();
    ASSERT_EQ(m_owner.got.size(), 2u);
    EXPECT_EQ(m_owner.got[0].msg, kDown);
    EXPECT_EQ(m_owner.got[0].x, 400);
    EXPECT_EQ(m_owner.got[0].y, 300);
    EXPECT_EQ(m_owner.got[1].msg, kOther);
    // A kOther report carries no position: the release happened at 400,300 too, but both values
    // are 0.
    EXPECT_EQ(m_owner.got[1].x, 0);
    EXPECT_EQ(m_owner.got[1].y, 0);
    EXPECT_TRUE(m_target.seen.end() != std::find(m_target.seen.begin(), m_target.seen.end(), WM_LBUTTONDOWN))
        << "the hook passes every click on";
}

TEST_F(MouseHookLive, RightAndMiddlePressesAreReportedButNotTheirReleases) {
    // Three clicks give four reports: one for the right press, one for the middle press, and two
    // for the left button, whose release counts as well.
    ASSERT_TRUE(fakeshell::Xdotool(L"mousemove 450 350 click 3 click 2 click 1"));
    ASSERT_TRUE(korvtest::PumpUntil([&] { return m_owner.got.size() >= 4; }));
    korvtest::PumpPending();
    ASSERT_EQ(m_owner.got.size(), 4u);
    EXPECT_EQ(m_owner.got[0].msg, kOther);
    EXPECT_EQ(m_owner.got[1].msg, kOther);
    EXPECT_EQ(m_owner.got[2].msg, kDown);
    EXPECT_EQ(m_owner.got[3].msg, kOther);
}

// The observer is a plain function without captured state, so its findings go into globals. They
// outlive a test and have to be reset before use.
std::atomic<int> g_pressesSeen{0};
std::atomic<LONG> g_lastPressX{0};

void CountPress(POINT at) noexcept {
    // The position is stored before the count goes up, so a reader that sees the new count also
    // sees the matching position.
    g_lastPressX.store(at.x);
    g_pressesSeen.fetch_add(1);
}

// The observer hears of every button press, injected ones too, with its
// point, before the window under the pointer does.
TEST_F(MouseHookLive, ThePressObserverHearsOfEveryPressFirst) {
    // SetUp has already started the hook without an observer. This second Start, with no Stop in
    // between, has to succeed and bring the observer in.
    ASSERT_TRUE(m_hook.Start(m_owner.Hwnd(), kDown, kOther, &CountPress));
    g_pressesSeen.store(0);
    INPUT injected[2] = {MouseAt(POINT{250, 250}, MOUSEEVENTF_LEFTDOWN), MouseAt(POINT{250, 250}, MOUSEEVENTF_LEFTUP)};
    ASSERT_EQ(SendInput(2, injected, sizeof(INPUT)), 2u);
    ASSERT_TRUE(fakeshell::Xdotool(L"mousemove 400 300 click 3 click 1"));
    const auto downs = [&] {
        return std::count_if(m_target.seen.begin(), m_target.seen.end(),
                             [](UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN; });
    };
    // Three presses are due: the injected left one, then the real right and left ones. The counter
    // is read as soon as the target has seen the third, so an observer called later than the
    // window would leave it short.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return downs() >= 3; }));
    EXPECT_EQ(g_pressesSeen.load(), 3);
    EXPECT_EQ(g_lastPressX.load(), 400);
}

TEST_F(MouseHookLive, StopRemovesTheHook) {
    m_hook.Stop();
    EXPECT_FALSE(m_hook.Running());
    // The wait below looks for a button release in this list, so anything recorded earlier must
    // not satisfy it.
    m_target.seen.clear();
    ASSERT_TRUE(fakeshell::Xdotool(L"mousemove 420 320 click 1"));
    // The release is the last message of the click. Once the target has it, a hook still in place
    // would have had both events to report.
    ASSERT_TRUE(korvtest::PumpUntil(
        [&] { return std::find(m_target.seen.begin(), m_target.seen.end(), WM_LBUTTONUP) != m_target.seen.end(); }));
    korvtest::PumpPending();
    EXPECT_TRUE(m_owner.got.empty());
}

}  // namespace
