/*
 * Checks the keyboard hook in two layers. The first feeds key events straight into PeekKeyState
 * and compares the verdict for each event, written as a short string of letters, with a table. The
 * second starts a real KeyboardHook, sends input through the system and looks at both ends: the
 * messages posted to an owner window and the keys that a recorder further down the hook chain
 * still sees. Keys pass on other paths than messages, so the live tests wait for the last Win
 * release as well as for the messages before they compare anything. A Ctrl+Win gesture doubles as
 * an end marker where a test expects no message at all.
 */
#include "app/KeyboardHook.h"

#include "app/fakeshell/KeyRecorder.h"
#include "fw/MessageWindow.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using korv::KeyEvent;
using korv::KeyVerdict;
using korv::PeekKeyState;

// Letters of a verdict: T toggle posted, U up posted, D down posted,
// I dummy key injected, S swallowed; "" passes the event on untouched.
KeyVerdict V(const char* letters) {
    KeyVerdict v;
    v.postToggle = std::strchr(letters, 'T') != nullptr;
    v.postUp = std::strchr(letters, 'U') != nullptr;
    v.postDown = std::strchr(letters, 'D') != nullptr;
    v.injectDummy = std::strchr(letters, 'I') != nullptr;
    v.swallow = std::strchr(letters, 'S') != nullptr;
    return v;
}

// Writes the letters in the fixed order T, U, D, I, S. The table test sends expected and actual
// verdicts through here, so a row may list its letters in any order: "IT" and "TI" compare equal.
// Comparing strings also makes a failure readable.
std::string Letters(const KeyVerdict& v) {
    std::string s;
    if (v.postToggle) s += 'T';
    if (v.postUp) s += 'U';
    if (v.postDown) s += 'D';
    if (v.injectDummy) s += 'I';
    if (v.swallow) s += 'S';
    return s;
}

// One key event and the verdict expected for it. marked comes last and has a default, so rows for
// ordinary keys can leave it out.
struct Step {
    DWORD vk;
    bool down;
    const char* verdict;
    bool marked = false;
};

constexpr bool kDown = true;
constexpr bool kUp = false;

// The two flags stand in the order in which PeekKeyState::Reset takes them. name becomes part of
// the test's name, so it must be unique and free of spaces and punctuation.
struct SequenceCase {
    const char* name;
    bool winSpaceMode;
    bool toggleEnabled;
    std::vector<Step> steps;
};

class PeekKeySequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(PeekKeySequences, DecideEveryEvent) {
    const SequenceCase& c = GetParam();
    PeekKeyState state;
    state.Reset(c.winSpaceMode, c.toggleEnabled);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        // OnKey changes the state, so it is called exactly once per step and the result is kept
        // for the comparison.
        const KeyVerdict got = state.OnKey(KeyEvent{s.vk, s.down, s.marked ? korv::kInjectionMark : 0});
        EXPECT_EQ(Letters(got), Letters(V(s.verdict))) << "step " << i << " (vk " << s.vk << ")";
    }
    // Whatever the sequence, it must end with no Space hold open and no dummy key still owed;
    // either would leak into the next keys typed.
    EXPECT_FALSE(state.SpaceHeld());
    EXPECT_FALSE(state.DummyPending());
}

// The toggle comes with the first release of an armed Ctrl+Win pair, the dummy key with the
// release of Win. With Ctrl released first that gives "T" and then "I"; with Win first, both fall
// on one event, "TI". Another key in between disarms the pair, but a repeated Win press while Ctrl
// is held arms it again. In Win+Space mode the first Space press gives "DS" and its repeats only
// "S". If Win goes up before Space, the peek ends there with "UI", and the later Space release
// passes through.
INSTANTIATE_TEST_SUITE_P(
    KeyboardHook, PeekKeySequences,
    ::testing::Values(
        SequenceCase{"CtrlFirstReleasedFirst",
                     false,
                     true,
                     {{VK_LCONTROL, kDown, ""}, {VK_LWIN, kDown, ""}, {VK_LCONTROL, kUp, "T"}, {VK_LWIN, kUp, "I"}}},
        SequenceCase{"WinFirstReleasedFirst",
                     false,
                     true,
                     {{VK_LWIN, kDown, ""}, {VK_LCONTROL, kDown, ""}, {VK_LWIN, kUp, "TI"}, {VK_LCONTROL, kUp, ""}}},
        SequenceCase{"RightHandKeys",
                     false,
                     true,
                     {{VK_RCONTROL, kDown, ""}, {VK_RWIN, kDown, ""}, {VK_RWIN, kUp, "TI"}, {VK_RCONTROL, kUp, ""}}},
        SequenceCase{"PlainControlKey",
                     false,
                     true,
                     {{VK_CONTROL, kDown, ""}, {VK_LWIN, kDown, ""}, {VK_CONTROL, kUp, "T"}, {VK_LWIN, kUp, "I"}}},
        SequenceCase{"AnotherKeyInBetween",
                     false,
                     true,
                     {{VK_LCONTROL, kDown, ""},
                      {VK_LWIN, kDown, ""},
                      {'E', kDown, ""},
                      {'E', kUp, ""},
                      {VK_LCONTROL, kUp, ""},
                      {VK_LWIN, kUp, ""}}},
        SequenceCase{"AutoRepeatRearms",
                     false,
                     true,
                     {{VK_LCONTROL, kDown, ""},
                      {VK_LWIN, kDown, ""},
                      {'E', kDown, ""},
                      {VK_LWIN, kDown, ""},
                      {VK_LWIN, kUp, "TI"},
                      {VK_LCONTROL, kUp, ""}}},
        SequenceCase{"GestureOff",
                     false,
                     false,
                     {{VK_LCONTROL, kDown, ""}, {VK_LWIN, kDown, ""}, {VK_LCONTROL, kUp, ""}, {VK_LWIN, kUp, ""}}},
        SequenceCase{"WinSpaceHeldWithRepeats",
                     true,
                     true,
                     {{VK_LWIN, kDown, ""},
                      {VK_SPACE, kDown, "DS"},
                      {VK_SPACE, kDown, "S"},
                      {VK_SPACE, kDown, "S"},
                      {VK_SPACE, kUp, "US"},
                      {VK_LWIN, kUp, "I"}}},
        SequenceCase{"WinReleasedBeforeSpace",
                     true,
                     true,
                     {{VK_LWIN, kDown, ""}, {VK_SPACE, kDown, "DS"}, {VK_LWIN, kUp, "UI"}, {VK_SPACE, kUp, ""}}},
        SequenceCase{"WinSpaceWithoutTheMode",
                     false,
                     true,
                     {{VK_LWIN, kDown, ""}, {VK_SPACE, kDown, ""}, {VK_SPACE, kUp, ""}, {VK_LWIN, kUp, ""}}},
        SequenceCase{"SpaceWithoutWin", true, true, {{VK_SPACE, kDown, ""}, {VK_SPACE, kUp, ""}}},
        SequenceCase{"SpaceDisarmsTheGesture",
                     true,
                     true,
                     {{VK_LCONTROL, kDown, ""},
                      {VK_LWIN, kDown, ""},
                      {VK_SPACE, kDown, "DS"},
                      {VK_SPACE, kUp, "US"},
                      {VK_LCONTROL, kUp, ""},
                      {VK_LWIN, kUp, "I"}}},
        SequenceCase{"GestureInWinSpaceMode",
                     true,
                     true,
                     {{VK_LCONTROL, kDown, ""}, {VK_LWIN, kDown, ""}, {VK_LCONTROL, kUp, "T"}, {VK_LWIN, kUp, "I"}}},
        SequenceCase{"MarkedEventsAreIgnored",
                     true,
                     true,
                     {{VK_LCONTROL, kDown, "", true},
                      {VK_LWIN, kDown, "", true},
                      {VK_SPACE, kDown, "", true},
                      {VK_SPACE, kUp, "", true},
                      {VK_LCONTROL, kUp, "", true},
                      {VK_LWIN, kUp, "", true}}},
        SequenceCase{"AMarkedWinDoesNotArm",
                     false,
                     true,
                     {{VK_LCONTROL, kDown, ""}, {VK_LWIN, kDown, "", true}, {VK_LCONTROL, kUp, ""}}},
        SequenceCase{"AMarkedKeyDoesNotDisarm",
                     false,
                     true,
                     {{VK_LCONTROL, kDown, ""},
                      {VK_LWIN, kDown, ""},
                      {'E', kDown, "", true},
                      {VK_LCONTROL, kUp, "T"},
                      {VK_LWIN, kUp, "I"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts from an armed state, where a Ctrl or Win release would normally toggle and another key
// would disarm. Checking after each of the eight marked events, rather than at the end, keeps one
// change from being hidden by a later one.
TEST(PeekKeyState, AMarkedEventChangesNoState) {
    PeekKeyState state;
    state.Reset(true, true);
    state.OnKey(KeyEvent{VK_LCONTROL, true, 0});
    state.OnKey(KeyEvent{VK_LWIN, true, 0});
    ASSERT_TRUE(state.Armed());
    // The casts give the list one element type. The VK_ constants are int and 'E' is char, and a
    // braced list of mixed types can't be deduced in a range-for.
    for (const DWORD vk : {DWORD{VK_LCONTROL}, DWORD{VK_LWIN}, DWORD{VK_SPACE}, DWORD{'E'}}) {
        for (const bool down : {true, false}) {
            EXPECT_EQ(Letters(state.OnKey(KeyEvent{vk, down, korv::kInjectionMark})), "");
            EXPECT_TRUE(state.CtrlDown());
            EXPECT_TRUE(state.WinDown());
            EXPECT_TRUE(state.Armed());
            EXPECT_FALSE(state.SpaceHeld());
            EXPECT_FALSE(state.DummyPending());
        }
    }
}

TEST(PeekKeyState, ResetClearsEverythingButTheModes) {
    PeekKeyState state;
    state.Reset(true, true);
    state.OnKey(KeyEvent{VK_LCONTROL, true, 0});
    state.OnKey(KeyEvent{VK_LWIN, true, 0});
    // Space goes down while Ctrl and Win are held, so the Reset below cuts into the middle of a
    // peek.
    state.OnKey(KeyEvent{VK_SPACE, true, 0});
    state.Reset(false, true);
    EXPECT_FALSE(state.CtrlDown() || state.WinDown() || state.Armed() || state.SpaceHeld() || state.DummyPending());
    // Passes untouched: Win no longer counts as held and the Win+Space mode is now off.
    EXPECT_EQ(Letters(state.OnKey(KeyEvent{VK_SPACE, true, 0})), "");
}

// --- The installed hook ------------------------------------------------------

constexpr UINT kPeekDown = WM_APP + 3;
constexpr UINT kPeekUp = WM_APP + 4;
constexpr UINT kToggle = WM_APP + 30;

// A message-only window that keeps the hook's messages in order of arrival. got is filled while
// the thread that created the window pumps, so a test must pump before it reads the list.
class Owner : public fw::MessageWindow {
public:
    bool Create() { return MessageWindow::Create(L"KorvTestHookOwner", L"", Kind::kMessageOnly); }
    std::vector<UINT> got;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        // Other window messages are left out, so tests can compare the whole list.
        if (msg == kPeekDown || msg == kPeekUp || msg == kToggle) got.push_back(msg);
        return Window::OnMessage(msg, wp, lp);
    }
};

using fakeshell::Key;
using fakeshell::KeyRecorder;
using fakeshell::RecordedKey;
using fakeshell::Send;

// The second argument of Key means "up", the reverse of the down flag in KeyEvent. Ctrl is
// released first, so the toggle is decided before the Win release that brings the dummy key.
std::vector<INPUT> CtrlWinGesture() {
    return {Key(VK_LCONTROL, false), Key(VK_LWIN, false), Key(VK_LCONTROL, true), Key(VK_LWIN, true)};
}

// What the recorder below the hook saw, as text: "C+ W+ d+ d- C- W-" with
// lower case for marked events.
std::string Seen(const std::vector<RecordedKey>& keys) {
    std::string s;
    for (const RecordedKey& k : keys) {
        char c = '?';
        switch (k.vk) {
            case VK_LCONTROL:
                c = 'C';
                break;
            case VK_LWIN:
                c = 'W';
                break;
            case VK_SPACE:
                c = 'S';
                break;
            case korv::KeyboardHook::kDummyKey:
                c = 'D';
                break;
            case 'E':
                c = 'E';
                break;
            default:
                break;
        }
        // Shifts the letter to lower case, 'D' to 'd'. A marked key without a letter of its own
        // turns from '?' into '_'.
        if (k.Marked()) c = static_cast<char>(c - 'A' + 'a');
        // Each key takes two characters plus a separator, so n keys fill 3n - 1: four keys are 11
        // characters and six are 17. The tests that cut off the sentinel's keys rely on this.
        if (!s.empty()) s += ' ';
        s += c;
        s += k.down ? '+' : '-';
    }
    return s;
}

// Members are destroyed in reverse order, so the hook goes before the window it posts to and
// before the recorder.
class KeyboardHookLive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_recorder.Ok());
        ASSERT_TRUE(m_owner.Create());
    }

    bool StartHook(bool winSpaceMode, UINT toggle = kToggle) {
        return m_hook.Start(m_owner.Hwnd(), kPeekDown, kPeekUp, toggle, winSpaceMode);
    }

    // Sends the keys, then the gesture as a sentinel, and waits until the
    // sentinel's toggle has arrived and its Win release (after the dummy key)
    // has passed: everything has been decided and nothing is left in flight.
    void SendAndSettle(std::vector<INPUT> keys) {
        // Needs a running hook that reports kToggle, since the wait below ends on that message.
        std::vector<INPUT> all = std::move(keys);
        for (const INPUT& in : CtrlWinGesture())
            all.push_back(in);
        const auto isWinUp = [](DWORD vk, bool up) { return vk == VK_LWIN && up; };
        const std::vector<RecordedKey> seen = m_recorder.Keys();
        // Works out which Win release to wait for: the unmarked ones already recorded plus those
        // about to be sent. With an empty recorder and one Win release in keys, the sentinel's is
        // number 2. Waiting for just any release could end on an earlier one. Recorded keys carry
        // down and inputs carry an up flag, hence the negation.
        size_t winUps = std::count_if(seen.begin(), seen.end(),
                                      [&](const RecordedKey& k) { return isWinUp(k.vk, !k.down) && !k.Marked(); });
        for (const INPUT& in : all)
            if (isWinUp(in.ki.wVk, (in.ki.dwFlags & KEYEVENTF_KEYUP) != 0)) ++winUps;
        const size_t before = std::count(m_owner.got.begin(), m_owner.got.end(), kToggle);
        ASSERT_TRUE(Send(all));
        ASSERT_TRUE(korvtest::PumpUntil(
            [&] { return static_cast<size_t>(std::count(m_owner.got.begin(), m_owner.got.end(), kToggle)) > before; }));
        ASSERT_TRUE(m_recorder.WaitForRelease(VK_LWIN, korvtest::kWaitLimitMs, winUps));
        // Collects whatever was posted up to the last release, so an unexpected message shows up
        // in got.
        korvtest::PumpPending();
        // The sentinel is sent last, so its toggle is the last entry. What stays in got comes from
        // the keys under test.
        m_owner.got.pop_back();  // the sentinel's toggle
    }

    KeyRecorder m_recorder;  // installed first, so it is called after the hook
    Owner m_owner;
    korv::KeyboardHook m_hook;
};

TEST_F(KeyboardHookLive, TheGestureTogglesOnceAndTheDummyKeyGoesInBeforeWinUp) {
    ASSERT_TRUE(StartHook(false));
    ASSERT_TRUE(m_hook.Running());
    ASSERT_TRUE(Send(CtrlWinGesture()));
    ASSERT_TRUE(korvtest::PumpUntil([&] { return !m_owner.got.empty(); }));
    ASSERT_TRUE(m_recorder.WaitForRelease(VK_LWIN));
    // A second toggle would be picked up here and break the comparison below.
    korvtest::PumpPending();
    EXPECT_EQ(m_owner.got, std::vector<UINT>{kToggle});
    EXPECT_EQ(Seen(m_recorder.Keys()), "C+ W+ C- d+ d- W-");
}

TEST_F(KeyboardHookLive, WinSpaceIsSwallowedAndDrivesThePeek) {
    ASSERT_TRUE(StartHook(true));
    // Three presses without a release imitate auto-repeat. They must give one kPeekDown, and no
    // Space may reach the recorder.
    ASSERT_TRUE(Send({Key(VK_LWIN, false), Key(VK_SPACE, false), Key(VK_SPACE, false), Key(VK_SPACE, false),
                      Key(VK_SPACE, true), Key(VK_LWIN, true)}));
    ASSERT_TRUE(korvtest::PumpUntil([&] { return m_owner.got.size() >= 2; }));
    ASSERT_TRUE(m_recorder.WaitForRelease(VK_LWIN));
    korvtest::PumpPending();
    EXPECT_EQ(m_owner.got, (std::vector<UINT>{kPeekDown, kPeekUp}));
    EXPECT_EQ(Seen(m_recorder.Keys()), "W+ d+ d- W-");
}

TEST_F(KeyboardHookLive, WithoutWinSpaceModeSpaceReachesTheSystem) {
    ASSERT_TRUE(StartHook(false));
    SendAndSettle({Key(VK_LWIN, false), Key(VK_SPACE, false), Key(VK_SPACE, true), Key(VK_LWIN, true)});
    EXPECT_TRUE(m_owner.got.empty());
    const std::string seen = Seen(m_recorder.Keys());
    // The first four keys only; the sentinel's follow.
    EXPECT_EQ(seen.substr(0, 11), "W+ S+ S- W-");
}

TEST_F(KeyboardHookLive, EventsWithTheInjectionMarkAreNotLookedAt) {
    ASSERT_TRUE(StartHook(true));
    // Inject returns the number of events inserted, and its flag means "up" as in Key. Unmarked,
    // this Win and Space would start a peek in this mode.
    ASSERT_EQ(korv::KeyboardHook::Inject(VK_LCONTROL, false), 1u);
    ASSERT_EQ(korv::KeyboardHook::Inject(VK_LWIN, false), 1u);
    ASSERT_EQ(korv::KeyboardHook::Inject(VK_SPACE, false), 1u);
    ASSERT_EQ(korv::KeyboardHook::Inject(VK_SPACE, true), 1u);
    ASSERT_EQ(korv::KeyboardHook::Inject(VK_LCONTROL, true), 1u);
    ASSERT_EQ(korv::KeyboardHook::Inject(VK_LWIN, true), 1u);
    SendAndSettle({});
    EXPECT_TRUE(m_owner.got.empty()) << "a marked event was taken for a typed one";
    EXPECT_EQ(Seen(m_recorder.Keys()).substr(0, 17), "c+ w+ s+ s- c- w-");
}

TEST_F(KeyboardHookLive, TheHookNeverWaitsForItsOwner) {
    // The owner's thread is blocked and pumps nothing while the keys go by.
    fw::UniqueHandle created(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // Manual-reset like the first event, so a signal set before the other side starts to wait
    // isn't lost.
    fw::UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HWND ownerHwnd = nullptr;
    std::vector<UINT> got;
    std::thread ownerThread([&] {
        // A window's messages go to the thread that created it, so the owner has to be created
        // here for its queue to stand still.
        Owner owner;
        if (owner.Create()) ownerHwnd = owner.Hwnd();
        // Set even if Create failed, or the main thread would wait forever. ownerHwnd is written
        // before the signal and read after the wait.
        SetEvent(created.Get());
        WaitForSingleObject(release.Get(), INFINITE);
        // The posted messages have waited in this thread's queue and are delivered only now.
        korvtest::PumpPending();
        got = owner.got;
    });
    WaitForSingleObject(created.Get(), INFINITE);
    ASSERT_NE(ownerHwnd, nullptr);
    const bool started = m_hook.Start(ownerHwnd, kPeekDown, kPeekUp, kToggle, true);
    std::vector<INPUT> keys = CtrlWinGesture();
    for (const INPUT& in : {Key(VK_LWIN, false), Key(VK_SPACE, false), Key(VK_SPACE, true), Key(VK_LWIN, true)})
        keys.push_back(in);
    const bool sent = started && Send(keys);
    // Every event, both Win releases included, has passed the hook while the
    // owner still sleeps. A hook that waited for its owner would hold each
    // event for the system's hook time-out (2 s): 16 s until the second release.
    constexpr DWORD kShorterThanAWaitingHook = 10000;
    const bool passed = sent && m_recorder.WaitForRelease(VK_LWIN, kShorterThanAWaitingHook, 2);
    // Released before the results are checked: started and sent are asserted after the join,
    // because returning with a joinable thread would end the whole process.
    SetEvent(release.Get());
    ownerThread.join();
    m_hook.Stop();
    ASSERT_TRUE(started);
    ASSERT_TRUE(sent);
    EXPECT_TRUE(passed);
    // got is read after the join, so the owner thread no longer writes to it. The order is that of
    // the keys: the gesture first, then the peek.
    EXPECT_EQ(got, (std::vector<UINT>{kToggle, kPeekDown, kPeekUp}));
}

TEST_F(KeyboardHookLive, StopRemovesTheHookAndStartAgainWorks) {
    ASSERT_TRUE(StartHook(false));
    m_hook.Stop();
    EXPECT_FALSE(m_hook.Running());
    m_recorder.Clear();
    ASSERT_TRUE(Send(CtrlWinGesture()));
    ASSERT_TRUE(m_recorder.WaitForRelease(VK_LWIN));
    korvtest::PumpPending();
    EXPECT_TRUE(m_owner.got.empty());
    EXPECT_EQ(Seen(m_recorder.Keys()), "C+ W+ C- W-") << "no dummy key without the hook";

    ASSERT_TRUE(StartHook(false));
    ASSERT_TRUE(StartHook(false)) << "a running hook is stopped first";
    // One toggle is taken off as the sentinel's, so got is empty only if the restarted hook
    // reported the gesture exactly once.
    SendAndSettle({});
    EXPECT_TRUE(m_owner.got.empty());
}

TEST_F(KeyboardHookLive, AGestureWithoutToggleMessageIsNotReported) {
    // A toggle message of 0 turns the gesture off altogether: no message is posted, and no dummy
    // key goes in before the Win release either.
    ASSERT_TRUE(StartHook(false, 0));
    m_recorder.Clear();
    ASSERT_TRUE(Send(CtrlWinGesture()));
    ASSERT_TRUE(m_recorder.WaitForRelease(VK_LWIN));
    korvtest::PumpPending();
    EXPECT_TRUE(m_owner.got.empty());
    EXPECT_EQ(Seen(m_recorder.Keys()), "C+ W+ C- W-");
}

TEST(KeyboardHook, OnlyTheStoppedInstanceLosesItsPlace) {
    KeyRecorder recorder;
    ASSERT_TRUE(recorder.Ok());
    Owner owner;
    ASSERT_TRUE(owner.Create());
    korv::KeyboardHook running;
    ASSERT_TRUE(running.Start(owner.Hwnd(), kPeekDown, kPeekUp, kToggle, false));
    {
        // Never started, so neither its Stop nor its destructor may disturb the instance that is
        // running.
        korv::KeyboardHook idle;
        idle.Stop();
    }  // and destroyed
    ASSERT_TRUE(Send(CtrlWinGesture()));
    // EXPECT rather than ASSERT, so a missing toggle doesn't skip the wait for the Win release
    // below.
    EXPECT_TRUE(korvtest::PumpUntil([&] { return !owner.got.empty(); }));
    // No key of this test is left in flight for the next one.
    EXPECT_TRUE(recorder.WaitForRelease(VK_LWIN));
}

}  // namespace
