/*
 * Checks how BuildNewsRows turns loaded items, hidden items, groups and a search text into the
 * flat list of rows a news list shows. Each test feeds it small item lists, flattens the result to
 * strings with Titles and compares them with the expected order. The counts that come with the
 * rows are checked beside them, as they do not all cover the same rows.
 */
#include "widgets/news/NewsRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::FeedItem;

FeedItem Item(const std::wstring& title, const std::wstring& summary = L"", const std::wstring& feed = L"") {
    FeedItem item;
    item.title = title;
    item.summary = summary;
    item.feedTitle = feed;
    item.link = L"http://n.example/" + title;
    return item;
}

// A group of -1 marks an entry and gives its bare title. Any other value is a header and is
// written with its count, such as "[Rust 2]".
std::vector<std::wstring> Titles(const korv::NewsRows& rows) {
    std::vector<std::wstring> out;
    for (const FeedItem& r : rows.rows)
        out.push_back(r.group == -1 ? r.title : L"[" + r.title + L" " + std::to_wstring(r.groupCount) + L"]");
    return out;
}

// Case does not matter and blank searches filter nothing. In the tab case, "compiler" occurs only
// in the first item and "rain" only in the second, so neither item has both words and no row is
// left.
TEST(NewsRows, SearchWordsMustAllOccurAcrossTitleSummaryAndFeedTitle) {
    const std::vector<FeedItem> items = {Item(L"Rust release", L"compiler news", L"Heise"),
                                         Item(L"Weather", L"rain in Berlin", L"Tagesschau")};
    struct Case {
        const wchar_t* search;
        std::vector<std::wstring> titles;
    } cases[] = {
        {L"", {L"Rust release", L"Weather"}},
        {L"  ", {L"Rust release", L"Weather"}},
        {L"RUST", {L"Rust release"}},
        {L"rust heise", {L"Rust release"}},  // title and feed title
        {L"rain tagesschau", {L"Weather"}},  // summary and feed title
        {L"compiler\train", {}},
        {L"nothing", {}},
    };
    for (const Case& c : cases) {
        korv::NewsRows rows = korv::BuildNewsRows(items, {}, {}, c.search, false, L"Other");
        EXPECT_EQ(Titles(rows), c.titles) << c.search;
        EXPECT_EQ(rows.matchCount, static_cast<int>(c.titles.size())) << c.search;
    }
}

// An item is listed under each open group it matches, so "rust and go" counts for both Rust and
// Go. A group without a match keeps its header with 0, and a comma in the keywords means that
// either word is enough.
TEST(NewsRows, GroupsCountTheirItemsAndTheRestComesLast) {
    const std::vector<FeedItem> items = {Item(L"rust and go"), Item(L"rust only"), Item(L"weather")};
    struct Case {
        std::vector<korv::FeedGroup> groups;
        std::vector<std::wstring> titles;
    } cases[] = {
        {{{L"Rust", L"rust", false}, {L"Go", L"go", false}, {L"Java", L"java", false}},
         {L"[Rust 2]", L"rust and go", L"rust only", L"[Go 1]", L"rust and go", L"[Java 0]", L"[Other 1]", L"weather"}},
        {{{L"Rust", L"rust", true}},  // collapsed: the header keeps its count
         {L"[Rust 2]", L"[Other 1]", L"weather"}},
        {{{L"All", L"rust, weather", false}},  // nothing left over: no rest header
         {L"[All 3]", L"rust and go", L"rust only", L"weather"}},
    };
    for (const Case& c : cases) {
        korv::NewsRows rows = korv::BuildNewsRows(items, {}, c.groups, L"", false, L"Other");
        EXPECT_EQ(Titles(rows), c.titles);
        // Headers count as shown rows: the first case has four headers and four entries, so 8.
        EXPECT_EQ(rows.shownCount, static_cast<int>(c.titles.size()));
    }
    korv::NewsRows rows = korv::BuildNewsRows(items, {}, {{L"Rust", L"rust", true}}, L"", false, L"Other");
    EXPECT_TRUE(rows.rows[0].collapsed);
    // The rest header has group -2. It is row 1 here because the collapsed group before it
    // contributes its header only.
    EXPECT_EQ(rows.rows[1].group, -2);
    EXPECT_FALSE(rows.rows[1].collapsed);
}

// The hidden items pass the same search, so "weather again" is left out. "old rust" becomes row 1
// but stays outside both counts, which lets a caller tell the appended rows by their index from
// shownCount on.
TEST(NewsRows, HiddenItemsThatMatchAreAppendedAfterTheShownCount) {
    FeedItem dismissed = Item(L"old rust");
    dismissed.hiddenReason = 1;
    FeedItem duplicate = Item(L"weather again");
    duplicate.hiddenReason = 2;
    korv::NewsRows rows = korv::BuildNewsRows({Item(L"rust")}, {dismissed, duplicate}, {}, L"rust", true, L"Other");
    EXPECT_EQ(Titles(rows), (std::vector<std::wstring>{L"rust", L"old rust"}));
    EXPECT_EQ(rows.shownCount, 1);
    EXPECT_EQ(rows.matchCount, 1);
}

}  // namespace
