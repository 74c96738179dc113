// The local zone seam and the local offset of an instant, in a fixed zone so
// that the machine's own does not matter.
#include "core/LocalZone.h"
#include "support/TestZones.h"

#include <gtest/gtest.h>

namespace {

using korvtest::TestZone;

TEST(LocalZone, OffsetsFollowSummerTimeAndSeamsNest) {
    EXPECT_EQ(korv::SeamedLocalZone(), nullptr) << "the system's zone without a seam";
    {
        korv::LocalZoneSeam europe(TestZone(-60, true));
        EXPECT_EQ(korv::LocalOffsetMinutes(1705320000), 60);   // 2024-01-15 12:00 UTC
        EXPECT_EQ(korv::LocalOffsetMinutes(1721044800), 120);  // 2024-07-15 12:00 UTC
        EXPECT_EQ(korv::LocalOffsetMinutes(1711846740), 60);   // 2024-03-31 00:59 UTC
        EXPECT_EQ(korv::LocalOffsetMinutes(1711846800), 120);  // 01:00 UTC: the clocks go forward
        {
            korv::LocalZoneSeam newYork(TestZone(300, false));
            EXPECT_EQ(korv::LocalOffsetMinutes(1721044800), -300);
        }
        EXPECT_EQ(korv::LocalOffsetMinutes(1721044800), 120) << "the outer seam is back";
        EXPECT_EQ(korv::LocalOffsetMinutes(-20000000000LL), 0) << "before 1601 nothing converts";
    }
    EXPECT_EQ(korv::SeamedLocalZone(), nullptr);
}

}  // namespace
