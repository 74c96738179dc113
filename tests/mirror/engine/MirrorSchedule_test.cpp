/*
 * Checks the arithmetic behind three decisions: when the next run is due, how long changes may
 * settle and when planned deletions are held back. Times go in as plain numbers and LocalZoneSeam
 * fixes the time zone, so neither the clock nor the settings of the machine matter. Due times are
 * UTC milliseconds, but the daily minute is local time, which is why the changes to and from
 * summer time have cases of their own.
 */
#include "mirror/engine/MirrorGuard.h"
#include "mirror/engine/MirrorSchedule.h"

#include "MirrorTestFiles.h"
#include "support/TimeZones.h"

#include "core/LocalZone.h"

#include <gtest/gtest.h>

namespace korv {
namespace {

constexpr int64_t kMinute = 60000;
constexpr int64_t kHour = 60 * kMinute;

// A file time counts 100 ns steps from 1601. The subtraction moves the start to 1970, and the
// division by 10000 turns the steps into milliseconds.
int64_t UtcMs(int year, int month, int day, int hour, int minute) {
    return static_cast<int64_t>((mirrortest::FileTimeOf(year, month, day, hour, minute, 0) - 116444736000000000ull) /
                                10000);
}

using korvtest::CentralEurope;

// dailyMinute counts from local midnight: 1260 is 21 * 60, so the default is 21:00.
MirrorOptions Runs(int run, int intervalMin = 60, int dailyMinute = 1260) {
    MirrorOptions o;
    o.run = run;
    o.intervalMin = intervalMin;
    o.dailyMinute = dailyMinute;
    return o;
}

TEST(MirrorSchedule, NextDueTime) {
    LocalZoneSeam zone(CentralEurope());
    const int64_t june = UtcMs(2024, 6, 10, 18, 0);  // 20:00 local
    // A last run of 0 means that none took place, and the pair is due at once. A missed run is due
    // now, not at its past time. A result of 0 means that no time applies, as for start, manual
    // and continuous. Daily runs fall on the first daily time strictly after the last run: one at
    // exactly 19:00 UTC, 21:00 local in June, moves the next to the following day. The minute 1500
    // becomes 1439, so 23:59.
    struct Case {
        const char* name;
        MirrorOptions options;
        int64_t last;
        int64_t now;
        int64_t due;
    } cases[] = {
        {"interval, never ran", Runs(kRunInterval), 0, june, june},
        {"interval, 20 min ago", Runs(kRunInterval), june - 20 * kMinute, june, june + 40 * kMinute},
        {"interval, missed", Runs(kRunInterval), june - 2 * kHour, june, june},
        {"interval below 1 counts as 1", Runs(kRunInterval, 0), june - kMinute / 2, june, june + kMinute / 2},
        {"daily, never ran", Runs(kRunDaily), 0, june, june},
        {"daily, ran yesterday at 21:05: today at 21:00", Runs(kRunDaily), UtcMs(2024, 6, 9, 19, 5), june,
         UtcMs(2024, 6, 10, 19, 0)},
        {"daily, today's run missed", Runs(kRunDaily), UtcMs(2024, 6, 9, 19, 0), UtcMs(2024, 6, 10, 20, 0),
         UtcMs(2024, 6, 10, 20, 0)},
        {"daily, ran today: tomorrow", Runs(kRunDaily), UtcMs(2024, 6, 10, 19, 0), UtcMs(2024, 6, 10, 20, 0),
         UtcMs(2024, 6, 11, 19, 0)},
        // The clocks go forward in the night: 23 hours later, at 21:00 summer time.
        {"daily, into summer time", Runs(kRunDaily), UtcMs(2024, 3, 30, 20, 0), UtcMs(2024, 3, 30, 21, 0),
         UtcMs(2024, 3, 31, 19, 0)},
        // The clocks go back: 25 hours after the last run, at 21:00 winter time.
        {"daily, out of summer time", Runs(kRunDaily), UtcMs(2024, 10, 26, 19, 0), UtcMs(2024, 10, 26, 20, 0),
         UtcMs(2024, 10, 27, 20, 0)},
        {"daily minute clamped to 23:59", Runs(kRunDaily, 60, 1500), UtcMs(2024, 6, 9, 21, 59), june,
         UtcMs(2024, 6, 10, 21, 59)},
        {"start", Runs(kRunStart), june - kHour, june, 0},
        {"manual", Runs(kRunManual), june - kHour, june, 0},
        {"continuous", Runs(kRunContinuous), june - kHour, june, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextDueTime(c.options, c.last, c.now), c.due) << c.name;
}

TEST(MirrorSchedule, SettleDueTick) {
    // Quiet for 1.5 s, but at most settleMs after the first change.
    EXPECT_EQ(SettleDueTick(1000, 1000, 30000), 2500u);
    // The earlier of 40000 + 1500 and 1000 + 30000 wins, so steady changes cannot put a run off
    // without end.
    EXPECT_EQ(SettleDueTick(1000, 40000, 30000), 31000u);
    // The limit can also undercut the quiet time: 1000 + 100 comes before 1200 + 1500.
    EXPECT_EQ(SettleDueTick(1000, 1200, 100), 1100u);
    EXPECT_EQ(SettleDueTick(1000, 5000, -5), 1000u) << "a negative settle time counts as 0";
}

struct GuardCase {
    const char* name;
    DeletionPlan plan;
    int maxFiles;
    int percent;
    HoldReason hold;
};

// files is the number of planned deletions, source and target the files seen on each side. Without
// a full rescan the cases leave both at 0, and that must not be read as an empty side.
DeletionPlan Plan(uint64_t files, bool full, uint64_t source, uint64_t target, bool twoWay = false, bool cap = false) {
    DeletionPlan p;
    p.files = files;
    p.fullRescan = full;
    p.seen.source = source;
    p.seen.target = target;
    p.twoWay = twoWay;
    p.capReached = cap;
    return p;
}

TEST(MirrorGuard, Cases) {
    // The share has to exceed the limit: 26 of 100 is held at 25 percent, 25 is not. Nine
    // deletions pass even with an empty source, though they are the whole target; ten are held as
    // EmptySide. Two-way plans measure against the larger side, so 25 deletions pass with 100 and
    // 40 files, although they are over half of the smaller side.
    const GuardCase cases[] = {
        {"26 of 100 seen", Plan(26, true, 74, 100), 100, 25, HoldReason::Percent},
        {"25 of 100 seen", Plan(25, true, 75, 100), 100, 25, HoldReason::None},
        {"9 files, the source empty", Plan(9, true, 0, 9), 100, 25, HoldReason::None},
        {"9 files, at most 8", Plan(9, true, 0, 9), 8, 25, HoldReason::MaxFiles},
        {"10 files, the source empty", Plan(10, true, 0, 10), 100, 25, HoldReason::EmptySide},
        {"changed paths, 150 files", Plan(150, false, 0, 0), 100, 25, HoldReason::MaxFiles},
        {"changed paths, no limit", Plan(150, false, 0, 0), 0, 25, HoldReason::None},
        {"the cap reached", Plan(5, true, 100, 100, false, true), 0, 0, HoldReason::MaxFiles},
        {"101 files, at most 100", Plan(101, true, 1000, 1000), 100, 25, HoldReason::MaxFiles},
        {"no share limit", Plan(60, true, 40, 100), 100, 0, HoldReason::None},
        {"two-way, the target empty", Plan(10, true, 50, 0, true), 100, 25, HoldReason::EmptySide},
        {"two-way, a share of the larger side", Plan(30, true, 100, 40, true), 100, 25, HoldReason::Percent},
        {"two-way, 25 of the larger side", Plan(25, true, 100, 40, true), 100, 25, HoldReason::None},
        {"one-way, the target seen only", Plan(12, true, 50, 0), 100, 0, HoldReason::None},
    };
    for (const GuardCase& c : cases) {
        MirrorOptions o;
        // 0 switches a limit off, yet a plan whose cap was reached is still held as MaxFiles.
        o.guardMaxFiles = c.maxFiles;
        o.guardPercent = c.percent;
        EXPECT_EQ(DecideDeletionHold(c.plan, o), c.hold) << c.name;
    }
}

}  // namespace
}  // namespace korv
