/*
 * Runs timers in both forms: one posts WM_TIMER with an id to a window, the other calls a function
 * and needs no window. Ticks arrive only while messages are pumped, so each test pumps until
 * enough have come. To show that a timer has stopped, a test notes the count, lets a second timer
 * tick for a while and compares.
 */
#include "fw/Timer.h"

#include "RecordingWindow.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using fwtest::RecordingWindow;

constexpr UINT kTickMs = 10;

int TicksOf(const RecordingWindow& w, UINT_PTR id) {
    int n = 0;
    for (const fwtest::Seen& s : w.seen)
        if (s.msg == WM_TIMER && s.wp == id) ++n;
    return n;
}

// Pumps until a fresh reference timer of the same interval has fired a few
// times: a timer that was stopped before would have fired meanwhile too.
void PumpSeveralTicks() {
    int reference = 0;
    fw::Timer clock;
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on.
    ASSERT_TRUE(clock.Start(kTickMs, [&] { ++reference; }));
    ASSERT_TRUE(korvtest::PumpUntil([&] { return reference >= 3; }));
}

TEST(Timer, AWindowTimerPostsItsIdUntilTheTimerGoes) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateWith(WS_POPUP));
    {
        fw::Timer timer;
        ASSERT_TRUE(timer.Start(w.Hwnd(), 7, kTickMs));
        EXPECT_TRUE(timer.Running());
        EXPECT_TRUE(korvtest::PumpUntil([&] { return TicksOf(w, 7) >= 2; }));
    }
    // A tick may have been queued before the timer went, so it is let through before the count is
    // noted.
    korvtest::PumpPending();
    const int stoppedAt = TicksOf(w, 7);
    PumpSeveralTicks();
    EXPECT_EQ(TicksOf(w, 7), stoppedAt);
}

TEST(Timer, ACallbackTimerNeedsNoWindowAndStops) {
    int ticks = 0;
    fw::Timer timer;
    ASSERT_TRUE(timer.Start(kTickMs, [&] { ++ticks; }));
    EXPECT_TRUE(korvtest::PumpUntil([&] { return ticks >= 2; }));
    timer.Stop();
    EXPECT_FALSE(timer.Running());
    const int stoppedAt = ticks;
    PumpSeveralTicks();
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(Timer, RestartingReplacesTheRunningTimer) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateWith(WS_POPUP));
    int callbackTicks = 0;
    fw::Timer timer;
    ASSERT_TRUE(timer.Start(kTickMs, [&] { ++callbackTicks; }));
    // One object runs one timer, so the window form takes the place of the callback form.
    ASSERT_TRUE(timer.Start(w.Hwnd(), 3, kTickMs));
    const int before = callbackTicks;
    EXPECT_TRUE(korvtest::PumpUntil([&] { return TicksOf(w, 3) >= 3; }));
    EXPECT_LE(callbackTicks, before + 1) << "at most a tick that was due already";
}

TEST(Timer, ACallbackMayDeleteItsOwnTimer) {
    auto timer = std::make_unique<fw::Timer>();
    int ticks = 0;
    ASSERT_TRUE(timer->Start(kTickMs, [&] {
        ++ticks;
        // Destroys the timer, and with it perhaps the function now running, so nothing captured is
        // used after this line.
        timer.reset();
    }));
    EXPECT_TRUE(korvtest::PumpUntil([&] { return !timer; }));
    // Time for a second tick, which would show that the system timer had outlived its object.
    PumpSeveralTicks();
    EXPECT_EQ(ticks, 1);
}

TEST(Timer, AThrowingCallbackKeepsItsTimerGoing) {
    int ticks = 0;
    fw::Timer timer;
    ASSERT_TRUE(timer.Start(kTickMs, [&] {
        ++ticks;
        throw std::runtime_error("tick failed");
    }));
    // A second tick proves that the exception was caught on the way out and did not end the timer.
    EXPECT_TRUE(korvtest::PumpUntil([&] { return ticks >= 2; }));
}

TEST(Timer, NothingToTimeGivesFalse) {
    fw::Timer timer;
    // SetTimer itself accepts a null window and makes a timer without one, so the refusal has to
    // come from the class.
    EXPECT_FALSE(timer.Start(nullptr, 1, kTickMs));
    EXPECT_FALSE(timer.Start(kTickMs, {}));
    EXPECT_FALSE(timer.Running());
    // Stopping a timer that never ran must do nothing.
    timer.Stop();
}

}  // namespace
