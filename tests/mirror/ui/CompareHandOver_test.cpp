// The hand-over of compare rows in batches, with the times given.
#include "mirror/ui/CompareHandOver.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace korv {
namespace {

CompareRow RowNamed(const std::wstring& path) {
    CompareRow r;
    r.op.relPath = path;
    r.lowerPath = path;
    return r;
}

// Flush moves the pending rows to the end of the vector and separately returns whether a batch is
// due, so rows can arrive while the answer is still false.
TEST(CompareHandOver, BatchesByTime) {
    CompareHandOver h;
    std::vector<CompareRow> rows;
    EXPECT_FALSE(h.Flush(rows, true, 1000)) << "nothing pending";
    h.Push(RowNamed(L"a"));
    EXPECT_TRUE(h.Flush(rows, false, 1000)) << "the first batch is due at once";
    ASSERT_EQ(rows.size(), 1u);
    h.Push(RowNamed(L"b"));
    EXPECT_FALSE(h.Flush(rows, false, 1299));
    EXPECT_EQ(rows.size(), 2u) << "taken out even when no batch is due";
    EXPECT_FALSE(h.Flush(rows, false, 1299)) << "still waiting";
    // The row taken out at 1299 still counts as new, so it makes this batch due without another
    // Push.
    EXPECT_TRUE(h.Flush(rows, false, 1300)) << "300 ms after the last batch";
    EXPECT_FALSE(h.Flush(rows, false, 5000)) << "nothing new since";
    h.Push(RowNamed(L"c"));
    EXPECT_TRUE(h.Flush(rows, true, 5001)) << "forced";
    EXPECT_EQ(rows.back().op.relPath, L"c");
    // Above 20,000 rows a batch waits a second.
    rows.resize(kLargeCompareRowCount + 1);
    h.Push(RowNamed(L"d"));
    // The last batch was at 5001, so this is only 900 ms later, and 6001 completes the second.
    EXPECT_FALSE(h.Flush(rows, false, 5901));
    EXPECT_TRUE(h.Flush(rows, false, 6001));
}

TEST(CompareHandOver, ResultAndReset) {
    CompareHandOver h;
    // Rows are pushed on one thread and taken on another. The join ensures that all 1000 and the
    // result are in before the first Flush.
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i)
            h.Push(RowNamed(std::to_wstring(i)));
        h.Finish({L"Not reachable: X"}, true);
    });
    worker.join();
    std::vector<CompareRow> rows;
    EXPECT_TRUE(h.Flush(rows, true, 1));
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(rows[999].op.relPath, L"999") << "in the order found";
    std::vector<std::wstring> errors;
    bool truncated = false;
    h.TakeResult(errors, truncated);
    EXPECT_EQ(errors, std::vector<std::wstring>{L"Not reachable: X"});
    EXPECT_TRUE(truncated);
    h.Push(RowNamed(L"late"));
    h.Reset();
    std::vector<CompareRow> more;
    EXPECT_FALSE(h.Flush(more, true, 2));
    EXPECT_TRUE(more.empty());
    // Both variables still hold the first result, so the checks below show that TakeResult
    // overwrites them after a Reset.
    h.TakeResult(errors, truncated);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(truncated);
}

}  // namespace
}  // namespace korv
