/*
 * Exercises the usage history in Config::usage. RecordUsage adds a path or updates its entry, and
 * UsageList returns the paths by count or by time without reordering the history itself.
 */
#include "core/config/Config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::Config;
using korv::UsageEntry;
using Paths = std::vector<std::wstring>;

TEST(History, RecordUsage) {
    Config c;
    c.RecordUsage(L"", 5);
    EXPECT_TRUE(c.usage.empty());

    c.RecordUsage(L"C:\\Docs\\A.txt", 100);
    c.RecordUsage(L"C:\\Docs\\B.txt", 150);
    // Matches the first entry without regard to case. That entry stays at index 0, counts 2, and
    // takes over the new time and the new spelling.
    c.RecordUsage(L"c:\\docs\\a.TXT", 200);
    ASSERT_EQ(c.usage.size(), 2u);
    EXPECT_EQ(c.usage[0].p, L"c:\\docs\\a.TXT");
    EXPECT_EQ(c.usage[0].t, 200);
    EXPECT_EQ(c.usage[0].n, 2);

    // Separators are compared as they stand.
    c.RecordUsage(L"C:/Docs/A.txt", 300);
    EXPECT_EQ(c.usage.size(), 3u);

    // The count stops at one million, while the time still moves on.
    c.usage[1].n = 1000000;
    c.RecordUsage(L"C:\\Docs\\B.txt", 400);
    EXPECT_EQ(c.usage[1].n, 1000000);
    EXPECT_EQ(c.usage[1].t, 400);
}

TEST(History, AFullHistoryDropsTheOldestEntry) {
    Config c;
    // The times fall from 1000 to 701, so p299 is the oldest and has to go when the 301st path
    // arrives.
    for (int i = 0; i < 300; ++i)
        c.usage.push_back(UsageEntry{L"p" + std::to_wstring(i), 1000 - i, 1});
    c.RecordUsage(L"new", 5000);
    ASSERT_EQ(c.usage.size(), 300u);
    EXPECT_EQ(c.usage.front().p, L"new");
    for (const auto& u : c.usage)
        EXPECT_NE(u.p, L"p299");

    // Recording a known path never drops anything.
    c.RecordUsage(L"P5", 6000);
    EXPECT_EQ(c.usage.size(), 300u);
}

TEST(History, UsageListOrders) {
    Config c;
    // By count, b, c and d tie at 5. The later time puts c and d before b, and they keep their
    // list order because they tie on time as well.
    c.usage = {{L"a", 9, 3}, {L"b", 1, 5}, {L"c", 2, 5}, {L"d", 2, 5}, {L"e", 0, 1}};
    struct Case {
        bool byCount;
        uint64_t max;
        Paths expected;
    } cases[] = {
        // equal keys keep their list order
        {true, 60, {L"c", L"d", L"b", L"a", L"e"}},
        {false, 60, {L"a", L"c", L"d", L"b", L"e"}},
        {true, 2, {L"c", L"d"}},
        {false, 0, {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.UsageList(k.byCount, k.max), k.expected) << k.byCount << " " << k.max;
    EXPECT_EQ(c.usage[0].p, L"a");  // the list itself keeps its order
}
