// The mirror widget's pure parts: the settings-to-options mapping, the state
// folder, the throughput sampler, the share bar and the time texts (in a
// zone and locale the test sets).
#include "core/LocalZone.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "fw/FormatText.h"
#include "support/TimeZones.h"
#include "support/UiLanguage.h"
#include "widgets/mirror/MirrorAreaOptions.h"
#include "widgets/mirror/MirrorTimeText.h"
#include "widgets/mirror/ThroughputSampler.h"

#include <gtest/gtest.h>

namespace {

using namespace korv;

constexpr uint64_t kEpochFileTime = 116444736000000000ULL;

// Milliseconds since 1970 become 100 ns steps since 1601; MsOf goes the other way, so a time made
// by one can be fed to the other.
uint64_t FileTimeOfMs(int64_t ms) { return static_cast<uint64_t>(ms) * 10000 + kEpochFileTime; }

int64_t MsOf(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s) {
    return static_cast<int64_t>((korvtest::UtcFileTime(y, mo, d, h, mi, s) - kEpochFileTime) / 10000);
}

TEST(MirrorOptionsFromAreaCfg, ConvertsSizesWaitsAndPatternsAndKeepsTheSettleTime) {
    AreaCfg area;
    area.kind = L"mirror";
    MirrorSettings& m = area.mirror;
    m.mirrorMinSizeMb = 3;
    // 10000000 MB is about 10.5 * 10^12 bytes, so this value fails if the conversion is done in 32
    // bits.
    m.mirrorMaxSizeMb = 10000000;
    m.mirrorRetryWaitSec = 10;
    m.mirrorExclude = L"*.tmp;~*";
    m.mirrorInclude = L"*.doc";
    m.mirrorRun = 2;
    m.mirrorDailyMinute = 61;
    m.mirrorDeleteMode = 1;
    m.mirrorVerifyHash = true;
    const MirrorOptions o = MirrorOptionsFromAreaCfg(area, L"C:\\state");
    EXPECT_EQ(o.minSizeBytes, 3145728u);
    EXPECT_EQ(o.maxSizeBytes, 10000000ull << 20);
    EXPECT_EQ(o.retryWaitMs, 10000);
    // The area sets neither a settle time nor a throttle, so these two lines check the values the
    // mapping leaves in place.
    EXPECT_EQ(o.settleMs, 30000);
    EXPECT_EQ(o.throttleBytesPerSec, 0u);
    // The pattern list is split at the semicolon and keeps its order.
    EXPECT_EQ(o.excludes, (std::vector<std::wstring>{L"*.tmp", L"~*"}));
    EXPECT_EQ(o.includes, (std::vector<std::wstring>{L"*.doc"}));
    EXPECT_EQ(o.run, 2);
    EXPECT_EQ(o.dailyMinute, 61);
    EXPECT_EQ(o.deleteMode, 1);
    EXPECT_TRUE(o.verifyHash);
    EXPECT_EQ(o.stateFolder, L"C:\\state");
}

TEST(DefaultMirrorStateFolder, IsTheDataFoldersMirrorFolderOrEmpty) {
    // The Mirror folder is a sibling of the given one: the last path part is replaced, not
    // extended. An empty path stays empty instead of becoming a relative folder.
    EXPECT_EQ(DefaultMirrorStateFolder(L"D:\\Data\\Korvala\\Links"), L"D:\\Data\\Korvala\\Mirror");
    EXPECT_EQ(DefaultMirrorStateFolder(L""), L"");
}

TEST(ThroughputSampler, BaselineThenEqualSamplesOfTheAverageRate) {
    ThroughputSampler t;
    t.Update(0, 0);
    EXPECT_TRUE(t.started);
    EXPECT_EQ(t.count, 0u);
    // Less than a second has passed, so no sample is made. Since the baseline stays at 0, the 10
    // bytes still count in the next update.
    t.Update(400, 10);
    EXPECT_EQ(t.count, 0u);
    EXPECT_EQ(t.lastTick, 0u);  // the baseline stays
    // 3500 ms hold three whole seconds, which gives three equal samples of 3000010 / 3.5, about
    // 857146 bytes per second.
    t.Update(3500, 3000010);
    ASSERT_EQ(t.count, 3u);
    const float rate = static_cast<float>(3000010 * 1000.0 / 3500);
    for (float s : t.Stored())
        EXPECT_FLOAT_EQ(s, rate);
    EXPECT_FLOAT_EQ(t.Latest(), rate);
    EXPECT_FLOAT_EQ(t.Peak(), rate);
    EXPECT_TRUE(t.AnyFlowInLast(1));
}

TEST(ThroughputSampler, ACounterGoingBackTakesANewBaselineAndAMinuteGapFillsTheRing) {
    ThroughputSampler t;
    t.Update(0, 5000);
    // The counter falls from 5000 to 0, so no rate can be formed; tick 2000 with 0 bytes becomes
    // the new baseline.
    t.Update(2000, 0);
    EXPECT_EQ(t.count, 0u);
    EXPECT_EQ(t.lastBytes, 0u);
    t.Update(3000, 1000);
    EXPECT_EQ(t.count, 1u);
    // 120 idle seconds would be 120 samples, but the ring holds 60. They push out the earlier 1000
    // bytes per second, so the peak drops to 0 as well.
    t.Update(3000 + 120000, 1000);
    EXPECT_EQ(t.count, 60u);
    EXPECT_FLOAT_EQ(t.Latest(), 0.0f);
    EXPECT_FALSE(t.AnyFlowInLast(8));
    EXPECT_FLOAT_EQ(t.Peak(), 0.0f);
}

TEST(MirrorShareBar, Table) {
    struct Case {
        int64_t a, b, c, g, m, r;
    };
    // Shares are in thousandths and add up to 1000 unless all counts are 0. A count above 0 gets
    // at least 1: 1 of 2001 is about 0.5 thousandths, is shown as 1, and the large part takes the
    // remaining 999.
    for (const Case& k : {Case{0, 0, 0, 0, 0, 0}, Case{1, 2000, 0, 1, 999, 0}, Case{999, 0, 1, 999, 0, 1},
                          Case{1, 0, 999, 1, 0, 999}, Case{1, 0, 0, 1000, 0, 0}, Case{2, 1, 1, 500, 250, 250}}) {
        const auto share = MirrorShareBar(k.a, k.b, k.c);
        EXPECT_EQ(share[0], k.g) << k.a << "," << k.b << "," << k.c;
        EXPECT_EQ(share[1], k.m) << k.a << "," << k.b << "," << k.c;
        EXPECT_EQ(share[2], k.r) << k.a << "," << k.b << "," << k.c;
    }
}

TEST(MirrorRelativeTimeText, StepsAndTheFuture) {
    korvtest::UiLanguage english(L"en");
    const int64_t now = MsOf(2025, 3, 10, 12, 0, 0);
    fw::ClockSeam clock({}, [now] { return FileTimeOfMs(now); });
    struct Case {
        int64_t agoMs;
        std::wstring text;
    };
    // Each step begins exactly at its limit: 59900 ms is still "just now", 60000 ms is one minute.
    // The negative value lies ten minutes in the future and also reads "just now".
    for (const Case& k : {Case{59900, L"just now"}, Case{60000, fw::FormatText(Tr(682), {1})},
                          Case{3600000, fw::FormatText(Tr(683), {1})}, Case{86400000, fw::FormatText(Tr(684), {1})},
                          Case{-600000, L"just now"}})
        EXPECT_EQ(MirrorRelativeTimeText(static_cast<uint64_t>(now - k.agoMs)), k.text) << k.agoMs;
}

TEST(FormatLocalStamp, InTheTestsZoneAndLocaleTodayOnlyTheTime) {
    // The bias is what must be added to local time to get UTC, so a zone east of Greenwich has a
    // negative one.
    LocalZoneSeam zone(korvtest::FixedZone(-120));  // two hours ahead of UTC
    DateFormatSeam locale(L"de-DE");
    const int64_t now = MsOf(2025, 3, 10, 12, 0, 0);
    fw::ClockSeam clock({}, [now] { return FileTimeOfMs(now); });
    // The locale's own digits are the system's; the instants are the zone's.
    const auto local = [](WORD y, WORD mo, WORD d, WORD h, WORD mi) {
        SYSTEMTIME t{};
        t.wYear = y;
        t.wMonth = mo;
        t.wDay = d;
        t.wHour = h;
        t.wMinute = mi;
        return t;
    };
    // 07:05 UTC is 09:05 in the zone. The full stamp keeps the date even for today; the short one
    // drops it.
    EXPECT_EQ(FormatLocalStamp(MsOf(2025, 3, 10, 7, 5, 0)), FormatShortDateTime(local(2025, 3, 10, 9, 5)));
    EXPECT_EQ(FormatLocalStampShort(MsOf(2025, 3, 10, 7, 5, 0)), FormatShortTime(local(2025, 3, 10, 9, 5)));
    // Makes sure the two formats differ in this locale, since the other checks could not tell them
    // apart otherwise.
    EXPECT_NE(FormatShortTime(local(2025, 3, 10, 9, 5)), FormatShortDateTime(local(2025, 3, 10, 9, 5)));
    // 23:30 UTC on the day before is 01:30 today in the zone.
    EXPECT_EQ(FormatLocalStampShort(MsOf(2025, 3, 9, 23, 30, 0)), FormatShortTime(local(2025, 3, 10, 1, 30)));
    // 21:30 UTC is 23:30 in the zone, still the day before, so the short stamp shows the date too.
    EXPECT_EQ(FormatLocalStampShort(MsOf(2025, 3, 9, 21, 30, 0)), FormatShortDateTime(local(2025, 3, 9, 23, 30)));
    // A negative time gives the same stamp as 0, which is 02:00 on the first day of 1970 in this
    // zone.
    EXPECT_EQ(FormatLocalStamp(-5), FormatShortDateTime(local(1970, 1, 1, 2, 0)));
}

}  // namespace
