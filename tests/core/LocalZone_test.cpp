// The local zone seam and the local offset of an instant, in a fixed zone so
// that the machine's own does not matter.
#include "core/LocalZone.h"
#include "support/TimeZones.h"

#include <gtest/gtest.h>

namespace {

TEST(LocalZone, OffsetsFollowSummerTimeAndSeamsNest) {
    EXPECT_EQ(korv::SeamedLocalZone(), nullptr) << "the system's zone without a seam";
    {
        korv::LocalZoneSeam europe(korvtest::CentralEurope());
        EXPECT_EQ(korv::LocalOffsetMinutes(1705320000), 60);   // 2024-01-15 12:00 UTC
        EXPECT_EQ(korv::LocalOffsetMinutes(1721044800), 120);  // 2024-07-15 12:00 UTC
        EXPECT_EQ(korv::LocalOffsetMinutes(1711846740), 60);   // 2024-03-31 00:59 UTC
        EXPECT_EQ(korv::LocalOffsetMinutes(1711846800), 120);  // 01:00 UTC: the clocks go forward
        {
            korv::LocalZoneSeam newYork(korvtest::FixedZone(300));
            EXPECT_EQ(korv::LocalOffsetMinutes(1721044800), -300);
        }
        EXPECT_EQ(korv::LocalOffsetMinutes(1721044800), 120) << "the outer seam is back";
        EXPECT_EQ(korv::LocalOffsetMinutes(-20000000000LL), 0) << "before 1601 nothing converts";
    }
    EXPECT_EQ(korv::SeamedLocalZone(), nullptr);
}

}  // namespace
