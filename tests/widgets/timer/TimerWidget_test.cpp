// The stopwatch and countdown widget on a test host with the clocks set by
// the test: counting across restarts, sleep and a clock set back, laps, the
// countdown's commands and states, its alarm and beeps (recorded), the
// timer periods, the state kept through "config.json", and the paint.
#include "widgets/timer/TimerWidget.h"

#include "areahost/AreaCommandIds.h"
#include "areahost/AreaKeyActions.h"
#include "areahost/AreaMessages.h"
#include "core/LocalZone.h"
#include "core/config/Config.h"
#include "core/config/ConfigLoad.h"
#include "fw/ClockSeam.h"
#include "fw/MemoryDc.h"
#include "support/Pixels.h"
#include "support/TempDir.h"
#include "support/TimeZones.h"
#include "widgets/WidgetTestHost.h"
#include "widgets/timer/AlarmBeep.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The distance from 1601 to 1970 in 100 ns units. It comes off a file time before the division by
// 10000 that gives milliseconds.
constexpr int64_t kEpochFileTime = 116444736000000000LL;
constexpr int64_t kHour = 3600000;

// 2024-05-14 13:07:09 UTC as ms since 1970.
const int64_t kStart = (static_cast<int64_t>(korvtest::UtcFileTime(2024, 5, 14, 13, 7, 9)) - kEpochFileTime) / 10000;

// Fixture whose two clocks move only when a test changes now or ticks. The order of the members
// matters: the values the seams read come first, then the seams, then the host, and the widget
// last because it is built on the host. Destruction runs the other way, so the widget goes while
// everything it uses still exists.
class TimerTest : public testing::Test {
protected:
    void SetUp() override { host.record.kind = L"stopwatch"; }

    // A new widget on the same record: the program was closed and started again.
    std::unique_ptr<korv::TimerWidget> Restart() {
        // Only host.record carries state into the new widget. The fixture's own widget stays alive
        // beside it on the same host, so both act on one record and one set of timers.
        auto w = std::make_unique<korv::TimerWidget>(host);
        w->Start();
        return w;
    }
    void Countdown(int seconds) {
        host.record.kind = L"countdown";
        host.record.cdSeconds = seconds;
    }
    // The period in ms of the stopwatch timer, or 0 when the host has no such timer, so 0 in the
    // tests means that nothing ticks.
    int64_t Timer85() const {
        auto it = host.timers.find(korv::area::kTimerStopwatch);
        return it == host.timers.end() ? 0 : it->second;
    }
    // The command ids and enabled flags of a painted row.
    std::wstring Row(size_t index) {
        // Each button gives its command, + or - for enabled, and a space: a row of 1 enabled and 3
        // disabled reads "1+ 3- ". A row that was not painted gives an empty text.
        std::wstring out;
        if (index >= host.buttonRows.size()) return out;
        for (const korv::WidgetButton& b : host.buttonRows[index])
            out += std::to_wstring(b.command) + (b.enabled ? L"+" : L"-") + L" ";
        return out;
    }
    void PaintOnce(fw::MemoryDc& dc, const RECT& body) {
        widget.PaintTimerWidget(dc.Hdc(), body, RGB(255, 255, 255), RGB(0, 0, 0));
        // GDI may batch its drawing. The flush makes sure the pixels are in the bitmap before a
        // test reads them.
        GdiFlush();
    }

    // Wall clock in ms since 1970. It decides elapsed time, end times and targets.
    int64_t now = kStart;
    // Monotonic clock in ms. The alarm's blink, beeps and length follow it, so a test can move an
    // alarm on without touching the wall clock, and the other way round.
    uint64_t ticks = 1000000;
    int beeps = 0;
    // The second function turns now back into a file time, the reverse of how kStart is made.
    fw::ClockSeam clock{[this] { return ticks; },
                        [this] { return static_cast<uint64_t>(now * 10000 + kEpochFileTime); }};
    korv::AlarmBeepSeam beep{[this] { ++beeps; }};
    // With an offset of zero a countdown target's local text is also its UTC time.
    korv::LocalZoneSeam zone{korvtest::FixedZone(0)};
    widgettest::TestWidgetHost host;
    korv::TimerWidget widget{host};
};

// The elapsed time is what was stored plus the wall time since swStartedAt, with a negative
// difference taken as 0. Five seconds after a start with 700 ms stored gives 5700, and a clock set
// back by a minute leaves 700.
TEST_F(TimerTest, StopwatchCountsOnTheWallClock) {
    struct Case {
        const char* what;
        int64_t later;  // ms after the start when read again
        int64_t elapsed;
    };
    const Case cases[] = {
        {"five seconds", 5000, 5000 + 700},
        {"a restart an hour later", kHour, kHour + 700},
        {"three hours of sleep", 3 * kHour, 3 * kHour + 700},
        {"the clock set back before the start", -60000, 700},
    };
    for (const Case& c : cases) {
        // Command 1 toggles, so each case has to begin with a stopped stopwatch: swStartedAt of 0
        // means not running.
        host.record.swElapsedMs = 700;
        host.record.swStartedAt = 0;
        now = kStart;
        widget.OnTimerWidgetCommand(1);
        EXPECT_EQ(host.record.swStartedAt, kStart) << c.what;
        now = kStart + c.later;
        // Read through a new widget while the stopwatch runs, which shows that the record alone is
        // enough to go on counting.
        EXPECT_EQ(Restart()->StopwatchElapsedMs(), c.elapsed) << c.what;
        // Stopping keeps what ran; a clock set back adds nothing.
        widget.OnTimerWidgetCommand(1);
        EXPECT_EQ(host.record.swStartedAt, 0) << c.what;
        EXPECT_EQ(host.record.swElapsedMs, c.elapsed) << c.what;
    }
}

TEST_F(TimerTest, LapsKeepTheLast99AndNeedARunningStopwatch) {
    widget.OnTimerWidgetCommand(2);
    EXPECT_TRUE(host.record.swLaps.empty());
    EXPECT_EQ(host.changes, 0) << "a lap while stopped saves nothing";
    widget.OnTimerWidgetCommand(1);
    // A lap stores the total elapsed time, not the time since the lap before. The hundred laps are
    // 1000 to 100000, and the limit of 99 leaves 2000 to 100000.
    for (int i = 1; i <= 100; ++i) {
        now = kStart + i * 1000;
        widget.OnTimerWidgetCommand(2);
    }
    ASSERT_EQ(host.record.swLaps.size(), 99u);
    EXPECT_EQ(host.record.swLaps.front(), 2000) << "the 100th lap drops the first";
    EXPECT_EQ(host.record.swLaps.back(), 100000);
    // Reset while running also stops the stopwatch, so swStartedAt goes back to 0 along with the
    // laps and the stored time.
    widget.OnTimerWidgetCommand(3);
    EXPECT_TRUE(host.record.swLaps.empty());
    EXPECT_EQ(host.record.swElapsedMs, 0);
    EXPECT_EQ(host.record.swStartedAt, 0);
}

TEST_F(TimerTest, CommandsSaveRepaintAndSetTimer85) {
    host.record.swFraction = true;
    widget.OnTimerWidgetCommand(1);
    EXPECT_EQ(host.changes, 1);
    EXPECT_EQ(host.invalidated.size(), 1u);
    // Hundredths need a fast repaint, every 40 ms; whole seconds make do with 200 ms.
    EXPECT_EQ(Timer85(), 40);
    host.record.swFraction = false;
    // The test changed the record behind the widget's back, so the timer keeps its old period
    // until this call works it out again.
    widget.UpdateTimerTick();
    EXPECT_EQ(Timer85(), 200);
    widget.OnTimerWidgetCommand(1);
    EXPECT_EQ(Timer85(), 0);
    // Keys and menu reach the same commands.
    EXPECT_TRUE(widget.OnKeyAction(korv::kKeyStartStop));
    EXPECT_GT(host.record.swStartedAt, 0);
    EXPECT_TRUE(widget.OnKeyAction(korv::kKeyLap));
    EXPECT_EQ(host.record.swLaps.size(), 1u);
    EXPECT_TRUE(widget.OnMenuCommand(korv::area::kCmdTimerReset));
    EXPECT_TRUE(host.record.swLaps.empty());
    // A command that belongs to another widget is refused with false.
    EXPECT_FALSE(widget.OnMenuCommand(korv::area::kCmdCopySystemSummary));
}

TEST_F(TimerTest, CountdownStates) {
    Countdown(300);
    EXPECT_EQ(widget.TimerDisplayKey(), L"0:05:00");
    EXPECT_FALSE(widget.IsCountdownRunning());
    widget.OnTimerWidgetCommand(1);
    // A running countdown is stored as the wall time of its end, not as a remainder that ticks
    // down, so it goes on while the program is closed.
    EXPECT_EQ(host.record.cdEndsAt, kStart + 300000);
    EXPECT_EQ(Timer85(), 200);
    // Pause with 1:30 left, closed for an hour: it still stands at 1:30 and goes on from there.
    now = kStart + 210000;
    widget.OnTimerWidgetCommand(1);
    // 300 s less the 210 s that ran leaves 90 s. A paused countdown keeps this remainder.
    EXPECT_EQ(host.record.cdRemainingMs, 90000);
    EXPECT_EQ(Timer85(), 0);
    now += kHour;
    auto again = Restart();
    EXPECT_EQ(again->TimerDisplayKey(), L"0:01:30");
    again->OnTimerWidgetCommand(1);
    EXPECT_EQ(host.record.cdEndsAt, now + 90000);
    // -1 means that no remainder is stored. Resuming moves the 90 s into cdEndsAt and clears them
    // here.
    EXPECT_EQ(host.record.cdRemainingMs, -1);
    // Restart from the full duration, then reset.
    again->OnTimerWidgetCommand(4);
    // Command 4 takes the full 300 s although only 90 s were left on the running countdown.
    EXPECT_EQ(host.record.cdEndsAt, now + 300000);
    again->OnTimerWidgetCommand(3);
    EXPECT_EQ(host.record.cdEndsAt, 0);
    EXPECT_EQ(host.record.cdRemainingMs, -1);
    EXPECT_EQ(again->TimerDisplayKey(), L"0:05:00");
}

TEST_F(TimerTest, RunOutWhileClosedGivesNoAlarm) {
    Countdown(300);
    widget.OnTimerWidgetCommand(1);
    now += kHour;
    auto again = Restart();
    EXPECT_EQ(host.record.cdEndsAt, 0);
    // A remainder of 0 marks a countdown that has run out, unlike -1, which shows the full
    // duration again.
    EXPECT_EQ(host.record.cdRemainingMs, 0);
    EXPECT_TRUE(again->IsCountdownFinished());
    EXPECT_EQ(Timer85(), 0);
    // The start has already cleared cdEndsAt, so a later tick finds no end to pass and must not
    // raise the alarm late.
    again->CountdownTick();
    EXPECT_FALSE(again->AlarmRunning());
    EXPECT_EQ(beeps, 0);
    // The run-out state: Stop is enabled, Start starts the full duration.
    RECT body{0, 0, 240, 160};
    fw::MemoryDc dc(240, 160);
    again->PaintTimerWidget(dc.Hdc(), body, RGB(255, 255, 255), RGB(0, 0, 0));
    EXPECT_EQ(Row(0), L"1+ 3+ 4+ ");
    EXPECT_EQ(Row(1), L"6+ 7+ ");
    again->OnTimerWidgetCommand(1);
    EXPECT_EQ(host.record.cdEndsAt, now + 300000);
    // Reset on a run-out countdown leaves Stop disabled.
    now += kHour;
    again->CountdownTick();
    again->OnTimerWidgetCommand(3);
    again->PaintTimerWidget(dc.Hdc(), body, RGB(255, 255, 255), RGB(0, 0, 0));
    EXPECT_EQ(Row(0), L"1+ 3- 4+ ");
}

TEST_F(TimerTest, AlarmBeepsFiveTimesAndBlinksTenSeconds) {
    for (const bool sound : {true, false}) {
        Countdown(5);
        host.record.cdSound = sound;
        // Clears the run-out state of the round before, so that command 1 starts the full 5 s
        // again.
        host.record.cdEndsAt = 0;
        host.record.cdRemainingMs = -1;
        beeps = 0;
        widget.OnTimerWidgetCommand(1);
        now += 5000;
        const int changes = host.changes;
        widget.OnTimer(korv::area::kTimerStopwatch);
        EXPECT_TRUE(widget.AlarmRunning()) << sound;
        EXPECT_EQ(host.changes, changes + 1) << "the run-out is saved";
        // The alarm needs a faster timer than the countdown's 200 ms while it blinks and beeps.
        EXPECT_EQ(Timer85(), 100);
        EXPECT_EQ(widget.TimerDisplayKey(), L"0:00:00");
        // ticks has not moved since the alarm began, so this is also the alarm's own start.
        const uint64_t start = ticks;
        ticks = start + 600;
        EXPECT_EQ(widget.TimerDisplayKey(), L"0:00:00*") << "the blink's dark half";
        // Goes back to the alarm's start and ticks every 100 ms up to and including 10000.
        for (uint64_t t = 0; t <= 10000; t += 100) {
            ticks = start + t;
            widget.OnTimer(korv::area::kTimerStopwatch);
        }
        EXPECT_TRUE(widget.AlarmRunning()) << "still at 10 s";
        EXPECT_EQ(beeps, sound ? 5 : 0);
        // The limit is inclusive: at 10000 ms the alarm still runs, one millisecond later it ends
        // and the timer goes with it.
        ticks = start + 10001;
        widget.OnTimer(korv::area::kTimerStopwatch);
        EXPECT_FALSE(widget.AlarmRunning());
        EXPECT_EQ(Timer85(), 0);
        EXPECT_EQ(beeps, sound ? 5 : 0);
    }
}

TEST_F(TimerTest, StopAlarmAndTheDialogCommands) {
    Countdown(5);
    widget.OnTimerWidgetCommand(1);
    now += 6000;
    widget.CountdownTick();
    ASSERT_TRUE(widget.AlarmRunning());
    // Taken after the alarm began, so the save made by the run-out is not counted against the
    // dialogs.
    const int changes = host.changes;
    widget.OnTimerWidgetCommand(6);
    widget.OnTimerWidgetCommand(7);
    EXPECT_EQ(host.countdownDialogs, 1);
    EXPECT_EQ(host.settingsDialogs, 1);
    EXPECT_EQ(host.changes, changes) << "the dialogs save for themselves";
    widget.OnTimerWidgetCommand(5);
    EXPECT_FALSE(widget.AlarmRunning());
    // A new duration from a dialog starts anew without the alarm.
    widget.StartAlarm();
    korv::AreaCfg edited = host.record;
    edited.cdSeconds = 60;
    // The edit arrives as a copy with a new cdSeconds. Applying it drops the old run-out mark as
    // well, otherwise the display would stay at zero instead of 0:01:00.
    widget.OnSettingsApplied(edited);
    EXPECT_FALSE(widget.AlarmRunning());
    EXPECT_EQ(host.record.cdRemainingMs, -1);
    EXPECT_EQ(widget.TimerDisplayKey(), L"0:01:00");
}

TEST_F(TimerTest, UntilModeAlarmsOnceAtTheTarget) {
    Countdown(300);
    host.record.cdMode = L"until";
    host.record.cdTarget = L"2024-05-14 13:10";  // UTC in the test's zone
    widget.Start();
    EXPECT_TRUE(widget.IsCountdownRunning());
    // The target alone makes the countdown run: the timer is set by Start without any start
    // command.
    EXPECT_EQ(Timer85(), 200);
    // From 13:07:09 to 13:10:00 are 171 s, which is 2:51.
    EXPECT_EQ(widget.TimerDisplayKey(), L"0:02:51");
    for (int command : {1, 3, 4})
        widget.OnTimerWidgetCommand(command);
    EXPECT_EQ(host.changes, 0) << "until mode takes no start, reset or restart";
    now = kStart + 171000;
    widget.CountdownTick();
    EXPECT_TRUE(widget.AlarmRunning());
    // In this mode the 0 records that the alarm was given. The target stays in the past, so
    // without the mark the next tick would raise it again.
    EXPECT_EQ(host.record.cdRemainingMs, 0);
    widget.OnTimerWidgetCommand(5);
    widget.CountdownTick();
    EXPECT_FALSE(widget.AlarmRunning()) << "given once";
    // A target that does not parse never alarms and has no main row.
    host.record.cdTarget = L"soon";
    // Removes the mark, so that only the unreadable target can be what keeps the alarm away.
    host.record.cdRemainingMs = -1;
    widget.CountdownTick();
    EXPECT_FALSE(widget.AlarmRunning());
    EXPECT_EQ(widget.TimerDisplayKey(), L"0:00:00");
    fw::MemoryDc dc(240, 160);
    widget.PaintTimerWidget(dc.Hdc(), RECT{0, 0, 240, 160}, RGB(255, 255, 255), RGB(0, 0, 0));
    ASSERT_EQ(host.buttonRows.size(), 1u);
    // With no main row the small row is the first one painted, at index 0.
    EXPECT_EQ(Row(0), L"6+ 7+ ");
}

TEST_F(TimerTest, StateSurvivesConfigJson) {
    korvtest::TempDir dir;
    korv::Config config;
    korv::AreaCfg sw = host.record;
    sw.id = L"a1";
    sw.swElapsedMs = 1234;
    sw.swStartedAt = kStart;
    sw.swLaps = {500, 1000};
    sw.swFraction = false;
    korv::AreaCfg cd;
    cd.id = L"a2";
    cd.kind = L"countdown";
    cd.cdSeconds = 600;
    cd.cdRemainingMs = 90000;
    cd.cdEndsAt = 0;
    cd.cdSound = false;
    cd.cdMessage = L"Tee";
    config.areas = {sw, cd};
    ASSERT_TRUE(config.Save(dir / L"config.json"));
    korv::Config loaded;
    ASSERT_TRUE(korv::LoadConfigFile(dir / L"config.json", loaded));
    ASSERT_EQ(loaded.areas.size(), 2u);
    const korv::AreaCfg& a = loaded.areas[0];
    EXPECT_EQ(a.swElapsedMs, 1234);
    EXPECT_EQ(a.swStartedAt, kStart);
    EXPECT_EQ(a.swLaps, (std::vector<int64_t>{500, 1000}));
    EXPECT_FALSE(a.swFraction);
    const korv::AreaCfg& b = loaded.areas[1];
    EXPECT_EQ(b.cdSeconds, 600);
    EXPECT_EQ(b.cdRemainingMs, 90000);
    EXPECT_FALSE(b.cdSound);
    EXPECT_EQ(b.cdMessage, L"Tee");
    host.record = b;
    // The hour must not matter, since a paused countdown is held by its remainder and not by an
    // end time.
    now += kHour;
    EXPECT_EQ(Restart()->TimerDisplayKey(), L"0:01:30");
}

// Rows stack upwards from the bottom and the time gets what is left. At 96 dpi the small row is 24
// high and ends 4 above the bottom: 122 to 146. After a gap of 8 the main row of 28 takes 86 to
// 114, and after another 8 the time ends at 78. At 144 dpi these sizes grow by half while the body
// stays the same, so the time shrinks to 6 to 42. A row that is not wanted is an empty rectangle.
TEST(TimerLayoutOf, RowsFromTheBottom) {
    struct Case {
        UINT dpi;
        bool main, small;
        RECT mainRow, smallRow, time;
    };
    const RECT body{0, 0, 200, 150};
    const Case cases[] = {
        {96, true, true, RECT{8, 86, 192, 114}, RECT{8, 122, 192, 146}, RECT{8, 4, 192, 78}},
        {96, true, false, RECT{8, 118, 192, 146}, RECT{}, RECT{8, 4, 192, 110}},
        {96, false, true, RECT{}, RECT{8, 122, 192, 146}, RECT{8, 4, 192, 114}},
        {144, true, true, RECT{12, 54, 188, 96}, RECT{12, 108, 188, 144}, RECT{12, 6, 188, 42}},
    };
    for (const Case& c : cases) {
        const korv::TimerLayout l = korv::TimerLayoutOf(body, c.dpi, c.main, c.small);
        // RECT has no comparison operator, so the rectangles are compared as text.
        EXPECT_EQ(korvtest::Text(l.mainRow), korvtest::Text(c.mainRow)) << c.dpi;
        EXPECT_EQ(korvtest::Text(l.smallRow), korvtest::Text(c.smallRow)) << c.dpi;
        EXPECT_EQ(korvtest::Text(l.time), korvtest::Text(c.time)) << c.dpi;
    }
}

TEST_F(TimerTest, PaintsAlarmFillAndProgressBar) {
    Countdown(100);
    const RECT body{0, 0, 240, 160};
    fw::MemoryDc dc(240, 160);
    // Running at half time: the bar is blue over its left half, the track beyond.
    widget.OnTimerWidgetCommand(1);
    now += 50000;
    PaintOnce(dc, body);
    const korv::TimerLayout l = korv::TimerLayoutOf(body, 96, true, true);
    // The bar lies at the lower edge of the time area. The probes 10 px in from each side are far
    // from the middle, where the colour changes at half time.
    const int barY = l.time.bottom - 3;
    EXPECT_EQ(korvtest::RgbAt(dc, l.time.left + 10, barY), korvtest::Rgb(RGB(70, 140, 230)));
    EXPECT_EQ(korvtest::RgbAt(dc, l.time.right - 10, barY), korvtest::Rgb(RGB(55, 60, 70)));
    // Paused: amber.
    widget.OnTimerWidgetCommand(1);
    PaintOnce(dc, body);
    EXPECT_EQ(korvtest::RgbAt(dc, l.time.left + 10, barY), korvtest::Rgb(RGB(235, 170, 50)));
    // Run out with the alarm: the bright fill in the first half second, dark after it and without alarm.
    widget.OnTimerWidgetCommand(1);
    now += 60000;
    widget.CountdownTick();
    ASSERT_TRUE(widget.AlarmRunning());
    PaintOnce(dc, body);
    // The pixel at 1, 1 lies outside the margins of the time and the rows, so it shows the fill
    // alone.
    EXPECT_EQ(korvtest::RgbAt(dc, 1, 1), korvtest::Rgb(RGB(190, 50, 45)));
    // While the alarm runs, command 5 takes the place of command 1 in the main row.
    EXPECT_EQ(Row(0), L"5+ 3+ 4+ ");
    ticks += 700;
    PaintOnce(dc, body);
    EXPECT_EQ(korvtest::RgbAt(dc, 1, 1), korvtest::Rgb(RGB(110, 38, 36)));
    // Command 5 ends only the alarm. The countdown stays run out, so the dark fill remains.
    widget.OnTimerWidgetCommand(5);
    PaintOnce(dc, body);
    EXPECT_EQ(korvtest::RgbAt(dc, 1, 1), korvtest::Rgb(RGB(110, 38, 36)));
}

}  // namespace
