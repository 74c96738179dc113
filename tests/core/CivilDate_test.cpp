/*
 * Checks that day numbers and civil dates convert into each other without loss, first on known
 * dates and then on each day of a full leap-year cycle.
 */
#include "core/CivilDate.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct CivilCase {
    int64_t days;
    int y, m, d;
};

}  // namespace

TEST(CivilDate, KnownDaysBothWays) {
    // The Gregorian rules also apply before 1582, and there is a year 0, which is a leap year: day
    // -719469 is its 29 February.
    const CivilCase cases[] = {
        {0, 1970, 1, 1},      {-1, 1969, 12, 31},      {18630, 2021, 1, 3},  {59, 1970, 3, 1},
        {11016, 2000, 2, 29}, {11017, 2000, 3, 1},     {-25508, 1900, 3, 1}, {-719468, 0, 3, 1},
        {-719469, 0, 2, 29},  {2932896, 9999, 12, 31}, {19875, 2024, 6, 1},  {-141427, 1582, 10, 15},
    };
    for (const CivilCase& c : cases) {
        int y = 0, m = 0, d = 0;
        korv::CivilFromDays(c.days, y, m, d);
        EXPECT_EQ(y, c.y) << c.days;
        EXPECT_EQ(m, c.m) << c.days;
        EXPECT_EQ(d, c.d) << c.days;
        EXPECT_EQ(korv::DaysFromCivil(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(CivilDate, EveryDayOfFourCenturiesRoundTrips) {
    int64_t expected = korv::DaysFromCivil(1800, 1, 1);
    // 146097 days are 400 years, 400 * 365 + 97 leap days, after which the pattern repeats.
    for (int64_t day = expected; day < expected + 146097; ++day) {
        int y = 0, m = 0, d = 0;
        korv::CivilFromDays(day, y, m, d);
        ASSERT_EQ(korv::DaysFromCivil(y, m, d), day);
        ASSERT_GE(m, 1);
        ASSERT_LE(m, 12);
        ASSERT_GE(d, 1);
        ASSERT_LE(d, 31);
    }
}
