// The local zone seam and the local offset of an instant, in a fixed zone so
// that the machine's own does not matter.
#include "core/LocalZone.h"

#include <gtest/gtest.h>

namespace {

TIME_ZONE_INFORMATION Zone(LONG bias, bool summerTime) {
    TIME_ZONE_INFORMATION z{};
    z.Bias = bias;
    if (summerTime) {
        // The last Sunday of March at 02:00 to the last Sunday of October at 03:00.
        z.DaylightBias = -60;
        z.StandardDate.wMonth = 10;
        z.StandardDate.wDay = 5;
        z.StandardDate.wHour = 3;
        z.DaylightDate.wMonth = 3;
        z.DaylightDate.wDay = 5;
        z.DaylightDate.wHour = 2;
    }
    return z;
}

TEST(LocalZone, OffsetsFollowSummerTimeAndSeamsNest) {
    EXPECT_EQ(korv::SeamedLocalZone(), nullptr) << "the system's zone without a seam";
    {
        korv::LocalZoneSeam europe(Zone(-60, true));
        EXPECT_EQ(korv::LocalOffsetMinutes(1705320000), 60);   // 2024-01-15 12:00 UTC
        EXPECT_EQ(korv::LocalOffsetMinutes(1721044800), 120);  // 2024-07-15 12:00 UTC
        EXPECT_EQ(korv::LocalOffsetMinutes(1711846740), 60);   // 2024-03-31 00:59 UTC
        EXPECT_EQ(korv::LocalOffsetMinutes(1711846800), 120);  // 01:00 UTC: the clocks go forward
        {
            korv::LocalZoneSeam newYork(Zone(300, false));
            EXPECT_EQ(korv::LocalOffsetMinutes(1721044800), -300);
        }
        EXPECT_EQ(korv::LocalOffsetMinutes(1721044800), 120) << "the outer seam is back";
        EXPECT_EQ(korv::LocalOffsetMinutes(-20000000000LL), 0) << "before 1601 nothing converts";
    }
    EXPECT_EQ(korv::SeamedLocalZone(), nullptr);
}

}  // namespace
