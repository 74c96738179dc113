#include "widgets/feeds/FeedDate.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
    const wchar_t* text;
    bool ok;
    int y, mo, d, h, mi, s;
};

TEST(ParseFeedDate, Cases) {
    const DateCase cases[] = {
        {L"Tue, 10 Jun 2003 04:00:00 GMT", true, 2003, 6, 10, 4, 0, 0},
        {L"10 Jun 03 04:00 +0200", true, 2003, 6, 10, 2, 0, 0},
        {L"Tue, 10 Jun 2003 04:00:00 EDT", true, 2003, 6, 10, 8, 0, 0},
        {L"Tue, 10 Jun 2003 04:00:00 est", true, 2003, 6, 10, 9, 0, 0},
        {L"Wed, 31 Dec 2003 23:30:00 -0130", true, 2004, 1, 1, 1, 0, 0},
        {L"Thu, 01 Jan 2004 00:15:00 +0030", true, 2003, 12, 31, 23, 45, 0},
        {L"1 January 1999 12:00 PST", true, 1999, 1, 1, 20, 0, 0},
        {L"Sun, 5 Sep 99 7:05:09 UT", true, 1999, 9, 5, 7, 5, 9},
        {L" Mon, 01 Jan 2024 10:00:00 Z ", true, 2024, 1, 1, 10, 0, 0},
        {L"Fri, 01 Mar 2024 10:00:00 CEST", true, 2024, 3, 1, 10, 0, 0},
        // Zones written with a colon, as the ISO form writes them.
        {L"Tue, 10 Jun 2003 04:00:00 +02:00", true, 2003, 6, 10, 2, 0, 0},
        {L"Tue, 10 Jun 2003 04:00:00 -02:30", true, 2003, 6, 10, 6, 30, 0},
        {L"Tue, 10 Jun 2003 04:00:00 +02:00:00", true, 2003, 6, 10, 2, 0, 0},
        {L"Tue, 10 Jun 2003 04:00:00 +0530", true, 2003, 6, 9, 22, 30, 0},
        // Calendar days, by our own calendar.
        {L"Thu, 29 Feb 2024 12:00:00 GMT", true, 2024, 2, 29, 12, 0, 0},
        {L"Wed, 29 Feb 2023 12:00:00 GMT", false, 0, 0, 0, 0, 0, 0},
        {L"Thu, 31 Apr 2003 12:00:00 GMT", false, 0, 0, 0, 0, 0, 0},
        {L"2023-02-29T12:00Z", false, 0, 0, 0, 0, 0, 0},
        {L"1900-02-29", false, 0, 0, 0, 0, 0, 0},
        {L"2000-02-29", true, 2000, 2, 29, 0, 0, 0},
        {L"1600-06-01", false, 0, 0, 0, 0, 0, 0},
        {L"1601-01-01T00:30+01:00", false, 0, 0, 0, 0, 0, 0},
        {L"Tue, 10 Foo 2003 04:00:00 GMT", false, 0, 0, 0, 0, 0, 0},
        {L"Tue, 31 Feb 2003 04:00:00 GMT", false, 0, 0, 0, 0, 0, 0},
        {L"Tue, 10 Jun 2003", false, 0, 0, 0, 0, 0, 0},
        {L"2003-12-13T18:30:02Z", true, 2003, 12, 13, 18, 30, 2},
        {L"2003-12-13T18:30:02.25+01:00", true, 2003, 12, 13, 17, 30, 2},
        {L"2003-12-13T18:30:02,999-05:30", true, 2003, 12, 14, 0, 0, 2},
        {L"2003-12-13T18:30+0100", true, 2003, 12, 13, 17, 30, 0},
        {L"2003-12-13 18:30:02", true, 2003, 12, 13, 18, 30, 2},
        {L"2003-12-13", true, 2003, 12, 13, 0, 0, 0},
        {L"2003-12-13T", false, 0, 0, 0, 0, 0, 0},
        {L"2003-13-01T00:00Z", false, 0, 0, 0, 0, 0, 0},
        {L"2003-12-13T24:00Z", false, 0, 0, 0, 0, 0, 0},
        {L"2003-12-13T23:59:60Z", false, 0, 0, 0, 0, 0, 0},
        {L"2003-12", false, 0, 0, 0, 0, 0, 0},
        {L"yesterday", false, 0, 0, 0, 0, 0, 0},
        {L"", false, 0, 0, 0, 0, 0, 0},
    };
    for (const DateCase& c : cases) {
        SYSTEMTIME t{};
        ASSERT_EQ(korv::ParseFeedDate(c.text, t), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(t.wYear, c.y) << c.text;
        EXPECT_EQ(t.wMonth, c.mo) << c.text;
        EXPECT_EQ(t.wDay, c.d) << c.text;
        EXPECT_EQ(t.wHour, c.h) << c.text;
        EXPECT_EQ(t.wMinute, c.mi) << c.text;
        EXPECT_EQ(t.wSecond, c.s) << c.text;
    }
}

TEST(FormatFeedDate, GivenZoneAndLocale) {
    SYSTEMTIME utc{};
    ASSERT_TRUE(korv::ParseFeedDate(L"2003-12-13T18:30:02Z", utc));
    TIME_ZONE_INFORMATION plusOne{};
    plusOne.Bias = -60;  // UTC+1, no daylight saving
    EXPECT_EQ(korv::FormatFeedDateIn(utc, &plusOne, LOCALE_INVARIANT), L"12/13/2003 19:30");
    TIME_ZONE_INFORMATION minusFive{};
    minusFive.Bias = 300;
    ASSERT_TRUE(korv::ParseFeedDate(L"2004-01-01T02:05:00Z", utc));
    EXPECT_EQ(korv::FormatFeedDateIn(utc, &minusFive, LOCALE_INVARIANT), L"12/31/2003 21:05");
}

}  // namespace
