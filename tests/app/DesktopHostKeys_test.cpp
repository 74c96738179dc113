/*
 * Sends the desktop shortcuts as real key input and compares what a KeyRecorder caught with a
 * short text built by Seen. In each test the recorder has to be running before anything is sent,
 * and the keys are read only once the release that ends the input has arrived. The last test also
 * runs a KeyboardHook and counts the toggle messages it posts to a small message-only window.
 */
#include "app/DesktopHost.h"

#include "app/KeyboardHook.h"
#include "app/fakeshell/KeyRecorder.h"
#include "fw/MessageWindow.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fakeshell::KeyRecorder;
using fakeshell::RecordedKey;

// "C+ W+ L+ L- ... W- C-" with "*" after extended keys.
std::string Seen(const std::vector<RecordedKey>& keys) {
    std::string s;
    for (const RecordedKey& k : keys) {
        if (!s.empty()) s += ' ';
        switch (k.vk) {
            case VK_LCONTROL:
                s += 'C';
                break;
            case VK_LWIN:
                s += 'W';
                break;
            case VK_LEFT:
                s += 'L';
                break;
            case VK_RIGHT:
                s += 'R';
                break;
            case 'D':
                s += 'D';
                break;
            default:
                s += '?';
                break;
        }
        s += k.down ? '+' : '-';
        if (k.flags & LLKHF_EXTENDED) s += '*';
        // No expected text contains '!' or '?', so a marked key or one outside the five known here
        // makes the comparison fail.
        if (k.Marked()) s += '!';
    }
    return s;
}

struct KeysCase {
    const char* name;
    int steps;
    const char* seen;
};

class DesktopHostSwitchKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(DesktopHostSwitchKeys, SendsOneBatchWithCtrlAndWinHeld) {
    KeyRecorder recorder;
    ASSERT_TRUE(recorder.Ok());
    ASSERT_TRUE(korv::dhost::SwitchDesktopByKeys(GetParam().steps));
    // Ctrl goes down first and comes up last, so its release means the whole batch has been
    // recorded.
    ASSERT_TRUE(recorder.WaitForRelease(VK_LCONTROL));
    EXPECT_EQ(Seen(recorder.Keys()), GetParam().seen);
}

// The sign picks the arrow and the size gives the number of taps: -3 becomes three left taps
// inside a single hold of Ctrl and Win.
INSTANTIATE_TEST_SUITE_P(DesktopHost, DesktopHostSwitchKeys,
                         ::testing::Values(KeysCase{"ThreeLeft", -3, "C+ W+ L+* L-* L+* L-* L+* L-* W- C-"},
                                           KeysCase{"OneRight", 1, "C+ W+ R+* R-* W- C-"},
                                           KeysCase{"TwoRight", 2, "C+ W+ R+* R-* R+* R-* W- C-"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopHostKeys, ZeroStepsSendNothing) {
    KeyRecorder recorder;
    ASSERT_TRUE(recorder.Ok());
    EXPECT_TRUE(korv::dhost::SwitchDesktopByKeys(0));
    EXPECT_TRUE(korv::dhost::SwitchDesktopRelative(0));
    // A batch sent afterwards is the first thing the recorder sees.
    ASSERT_TRUE(korv::dhost::NewDesktop());
    ASSERT_TRUE(recorder.WaitForRelease(VK_LCONTROL));
    EXPECT_EQ(Seen(recorder.Keys()), "C+ W+ D+ D- W- C-");
}

TEST(DesktopHostKeys, AHugeDistanceIsCappedAtTheLargestDesktopList) {
    KeyRecorder recorder;
    ASSERT_TRUE(recorder.Ok());
    // INT_MIN has no positive counterpart in an int, so the distance has to be capped without
    // simply negating it.
    ASSERT_TRUE(korv::dhost::SwitchDesktopRelative(INT_MIN));
    ASSERT_TRUE(recorder.WaitForRelease(VK_LCONTROL));
    const std::vector<RecordedKey> keys = recorder.Keys();
    // Four events are Ctrl and Win going down and up; each of the capped steps adds an arrow press
    // and an arrow release.
    EXPECT_EQ(keys.size(), 4 + 2 * korv::kMaxVirtualDesktops);
}

constexpr UINT kToggle = WM_APP + 30;

class ToggleOwner : public fw::MessageWindow {
public:
    int toggles = 0;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == kToggle) ++toggles;
        return Window::OnMessage(msg, wp, lp);
    }
};

TEST(DesktopHostKeys, ThePeekHookTakesTheBatchesForTypedKeys) {
    KeyRecorder recorder;  // installed first, so it sees what the hook passed on
    ASSERT_TRUE(recorder.Ok());
    ToggleOwner owner;
    ASSERT_TRUE(owner.Create(L"KorvTestToggleOwner", L"", fw::MessageWindow::Kind::kMessageOnly));
    korv::KeyboardHook hook;
    ASSERT_TRUE(hook.Start(owner.Hwnd(), WM_APP + 3, WM_APP + 4, kToggle, false));
    ASSERT_TRUE(korv::dhost::SwitchDesktopByKeys(2));
    ASSERT_TRUE(korv::dhost::NewDesktop());
    // The gesture alone toggles; the arrow and D keys disarmed it before.
    ASSERT_TRUE(fakeshell::Send({fakeshell::Key(VK_LCONTROL, false), fakeshell::Key(VK_LWIN, false),
                                 fakeshell::Key(VK_LCONTROL, true), fakeshell::Key(VK_LWIN, true)}));
    // The hook posts before it passes a key on: once the third Win release
    // (the gesture's) has passed, every toggle is in the queue.
    ASSERT_TRUE(recorder.WaitForRelease(VK_LWIN, korvtest::kWaitLimitMs, 3));
    // The toggles were posted to a window of this thread, so OnMessage counts them only once the
    // queue is pumped.
    korvtest::PumpPending();
    // Both batches also press and release Ctrl and Win. Taken for the bare gesture, they would
    // bring the count to 3.
    EXPECT_EQ(owner.toggles, 1);
}

}  // namespace
