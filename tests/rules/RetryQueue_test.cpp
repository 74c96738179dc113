/*
 * Checks the waiting list for files that were busy, with the time passed in as a number so that
 * nothing sleeps. A test queues paths with Add, asks Due which are ripe and reports another busy
 * try with Bump, which either sets the next wait or takes the item from items to gaveUp, where
 * TakeGaveUp collects it. Add, Bump and Remove match paths without regard to case.
 */
#include "rules/RetryQueue.h"

#include <gtest/gtest.h>

#include <cstdint>

using korv::RetryQueue;

namespace {

constexpr int64_t kT0 = 1'700'000'000;

TEST(RetryQueue, SamePathInOtherCaseKeepsTheFirstItem) {
    RetryQueue q;
    q.Add(L"C:\\In\\A.pdf", L"D:\\Ziel", L"rule-1", kT0);
    q.Add(L"c:\\in\\a.PDF", L"E:\\Anders", L"rule-2", kT0 + 100);
    ASSERT_EQ(q.items.size(), 1u);
    EXPECT_EQ(q.items[0].path, L"C:\\In\\A.pdf");
    EXPECT_EQ(q.items[0].moveTo, L"D:\\Ziel");
    EXPECT_EQ(q.items[0].ruleId, L"rule-1");
    EXPECT_EQ(q.items[0].firstSeen, kT0);
    EXPECT_EQ(q.items[0].nextDue, kT0 + 5);
}

TEST(RetryQueue, NewItemIsDueAfterFiveSeconds) {
    RetryQueue q;
    q.Add(L"C:\\a.pdf", L"D:\\", L"rule-1", kT0);
    EXPECT_TRUE(q.Due(kT0 + 4).empty());
    ASSERT_EQ(q.Due(kT0 + 5).size(), 1u);
    EXPECT_EQ(q.items.size(), 1u);  // Due only looks
}

// Each wait counts from the time given to Bump, not from firstSeen: the try at kT0 + 5 makes the
// item due at kT0 + 20. The last wait of 900 repeats.
TEST(RetryQueue, WaitsGrowWithEachBusyTry) {
    RetryQueue q;
    q.Add(L"C:\\a.pdf", L"D:\\", L"rule-1", kT0);
    const int64_t expected[] = {15, 60, 300, 900, 900};
    int64_t now = kT0 + 5;
    for (int64_t wait : expected) {
        ASSERT_FALSE(q.Bump(L"C:\\A.PDF", now));
        EXPECT_TRUE(q.Due(now + wait - 1).empty()) << wait;
        EXPECT_EQ(q.Due(now + wait).size(), 1u) << wait;
        now += wait;
    }
}

// Age counts from the first Add, however few tries there were: one Bump at 3599 s keeps the item,
// one at 3600 s ends it.
TEST(RetryQueue, GivesUpAtTheFirstBusyTryAtMaxAge) {
    struct Case {
        int64_t age;
        bool gaveUp;
    };
    for (const Case c : {Case{3599, false}, Case{3600, true}, Case{3980, true}}) {
        RetryQueue q;
        q.Add(L"C:\\a.pdf", L"D:\\", L"rule-1", kT0);
        EXPECT_EQ(q.Bump(L"C:\\a.pdf", kT0 + c.age), c.gaveUp) << c.age;
        EXPECT_EQ(q.items.size(), c.gaveUp ? 0u : 1u);
        EXPECT_EQ(q.gaveUp.size(), c.gaveUp ? 1u : 0u);
    }
}

TEST(RetryQueue, TicksEverySecondGiveUpAfterTheDocumentedTries) {
    RetryQueue q;
    q.Add(L"C:\\a.pdf", L"D:\\", L"rule-1", kT0);
    std::vector<int64_t> tries;
    for (int64_t t = kT0; t <= kT0 + 5000 && !q.items.empty(); ++t)
        for (const auto& item : q.Due(t)) {
            tries.push_back(t - kT0);
            q.Bump(item.path, t);
        }
    // 5 + 15 = 20, then + 60, + 300 and steps of 900. At 3080 the age is still below 3600, so only
    // the try at 3980 gives up.
    EXPECT_EQ(tries, (std::vector<int64_t>{5, 20, 80, 380, 1280, 2180, 3080, 3980}));
    EXPECT_EQ(q.gaveUp.size(), 1u);
}

TEST(RetryQueue, TakeGaveUpReturnsEachItemOnce) {
    RetryQueue q;
    q.Add(L"C:\\a.pdf", L"D:\\", L"rule-1", kT0);
    q.Add(L"C:\\b.pdf", L"D:\\", L"rule-1", kT0);
    q.Bump(L"C:\\b.pdf", kT0 + 4000);
    const auto first = q.TakeGaveUp();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].path, L"C:\\b.pdf");
    EXPECT_TRUE(q.TakeGaveUp().empty());
    EXPECT_EQ(q.items.size(), 1u);
}

TEST(RetryQueue, RemoveAndBumpOfUnknownPathsChangeNothing) {
    RetryQueue q;
    q.Add(L"C:\\a.pdf", L"D:\\", L"rule-1", kT0);
    q.Add(L"C:\\b.pdf", L"D:\\", L"rule-1", kT0);
    q.Add(L"C:\\c.pdf", L"D:\\", L"rule-1", kT0);
    // False is also the answer for an item that keeps waiting, so it does not prove that the path
    // is queued.
    EXPECT_FALSE(q.Bump(L"C:\\x.pdf", kT0 + 9000));
    q.Remove(L"C:\\x.pdf");
    EXPECT_EQ(q.items.size(), 3u);
    q.Remove(L"C:\\B.pdf");
    ASSERT_EQ(q.items.size(), 2u);
    EXPECT_EQ(q.items[0].path, L"C:\\a.pdf");
    EXPECT_EQ(q.items[1].path, L"C:\\c.pdf");
}

}  // namespace
