#include "widgets/feeds/FeedMerge.h"

#include "TextCases.h"

#include "widgets/feeds/FeedGroups.h"
#include "widgets/feeds/KeyList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using korv::FeedItem;
using korv::FeedMergeOptions;
using korv::FeedResult;

constexpr int64_t kHour = 36000000000LL;  // FILETIME units
constexpr int64_t kBase = 133000000000000000LL;

FeedItem Item(const std::wstring& title, const std::wstring& link = L"", int64_t hours = 0,
              const std::wstring& id = L"") {
    FeedItem i;
    i.title = title;
    i.link = link;
    i.id = id;
    i.time = hours == 0 ? 0 : kBase + hours * kHour;
    return i;
}

FeedResult Feed(std::vector<FeedItem> items, int priority = 1, std::vector<std::wstring> hideWords = {}) {
    FeedResult f;
    f.items = std::move(items);
    f.itemTotal = static_cast<int>(f.items.size());
    f.priority = priority;
    f.hideWords = std::move(hideWords);
    return f;
}

FeedMergeOptions Options(int maxItems = 100) {
    FeedMergeOptions o;
    o.maxItems = maxItems;
    o.collectHidden = true;
    return o;
}

FeedResult Merge(const std::vector<FeedResult>& feeds, const FeedMergeOptions& o) {
    FeedResult r;
    r.title = L"stale";
    r.items.push_back(Item(L"stale"));
    korv::MergeFeedItems(feeds, o, r);
    return r;
}

std::vector<std::wstring> Titles(const std::vector<FeedItem>& items) {
    std::vector<std::wstring> out;
    for (const FeedItem& i : items)
        out.push_back(i.title);
    return out;
}

TEST(StripTrackingParams, Cases) {
    const feedtest::TextCase cases[] = {
        {L"https://Example.COM/Path/?utm_source=x&id=5&FBCLID=1#frag", L"example.com/Path?id=5"},
        {L"http://example.com/a//", L"example.com/a"},
        {L"  http://example.com  ", L"example.com"},
        {L"http://x.org/p?utm_medium=a&gclid=b&mc_cid=c&mc_eid=d", L"x.org/p"},
        {L"http://x.org/p?&&a=1&&b", L"x.org/p?a=1&b"},
        {L"http://x.org/p?Utm_Source=1&fbclidx=2", L"x.org/p?fbclidx=2"},
        {L"http://x.org?q=1", L"x.org?q=1"},
        {L"http://x.org/p#a?b=1", L"x.org/p"},
        {L"HTTPS://x.org/P", L"x.org/P"},
        {L"ftp://X.org/A", L"ftp://x.org/a"},
        {L"No Scheme Here", L"no scheme here"},
    };
    feedtest::ExpectEachMapsTo(korv::StripTrackingParams, cases);
}

TEST(FeedItemKey, LinkOrTitleAndDate) {
    FeedItem a = Item(L"Title", L"HTTP://Ex.org/A?utm_source=x");
    EXPECT_EQ(korv::FeedItemKey(a), L"http://ex.org/a?utm_source=x");
    FeedItem b = Item(L"Big News");
    b.dateText = L"Mon 3 PM";
    EXPECT_EQ(korv::FeedItemKey(b), L"t:big news|Mon 3 PM");
}

TEST(NormalizeTitle, Cases) {
    const feedtest::TextCase cases[] = {
        {L"  Hello, World!! 2024 ", L"hello world 2024"},
        {L"--Gr\u00dc\u00dfe aus M\u00fcnchen--", L"gr\u00fc\u00dfe aus m\u00fcnchen"},
        {L"Short title", L""},  // 11 characters
        {L"Twelve chars", L"twelve chars"},
        {L"!!!", L""},
    };
    feedtest::ExpectEachMapsTo([](const wchar_t* title) { return korv::NormalizeTitle(Item(title)); }, cases);
}

TEST(ContainsKeyword, Cases) {
    struct Case {
        const wchar_t* text;
        const wchar_t* keyword;
        bool whole;
        bool hit;
    };
    const Case cases[] = {
        {L"new cards here", L"car", false, true}, {L"new cards here", L"car", true, false},
        {L"cards and a car", L"car", true, true}, {L"car", L"car", true, true},
        {L"a car.", L"car", true, true},          {L"scar car2 car_x", L"car", true, true},
        {L"\u00fccar", L"car", true, false},      {L"anything", L"", false, false},
        {L"abc", L"abcd", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::ContainsKeyword(c.text, c.keyword, c.whole), c.hit) << c.text << " / " << c.keyword;
}

TEST(MergeFeedItems, TrackingLinksAreOneEntry) {
    FeedResult r = Merge(
        {Feed({Item(L"First", L"https://ex.com/a?utm_source=rss")}), Feed({Item(L"Second", L"http://EX.com/a/#top")})},
        Options());
    ASSERT_EQ(Titles(r.items), std::vector<std::wstring>{L"First"});
    EXPECT_EQ(r.duplicateCount, 1);
    ASSERT_EQ(r.hidden.size(), 1u);
    EXPECT_EQ(r.hidden[0].title, L"Second");
    EXPECT_EQ(r.hidden[0].hiddenReason, 2);
    EXPECT_EQ(r.title, L"");
}

TEST(MergeFeedItems, SameIdIsOneEntry) {
    FeedResult r = Merge({Feed({Item(L"A", L"http://a.org/1", 0, L"urn:x:1"),
                                Item(L"B", L"http://b.org/2", 0, L"urn:x:1"), Item(L"C", L"", 0, L"urn:x:2")})},
                         Options());
    EXPECT_EQ(Titles(r.items), (std::vector<std::wstring>{L"A", L"C"}));
    EXPECT_EQ(r.duplicateCount, 1);
}

TEST(MergeFeedItems, SimilarTitlesWithinTwoDays) {
    const std::wstring t1 = L"Rocket launch delayed again!";
    const std::wstring t2 = L"rocket LAUNCH -- delayed again";
    struct Case {
        bool mergeSimilar;
        int64_t hoursApart;
        size_t kept;
    };
    const Case cases[] = {{true, 12, 1}, {true, 48, 1}, {true, 72, 2}, {false, 12, 2}};
    for (const Case& c : cases) {
        FeedMergeOptions o = Options();
        o.mergeSimilar = c.mergeSimilar;
        FeedResult r =
            Merge({Feed({Item(t1, L"http://a.org/1", 10)}), Feed({Item(t2, L"http://b.org/2", 10 + c.hoursApart)})}, o);
        EXPECT_EQ(r.items.size(), c.kept) << c.mergeSimilar << " " << c.hoursApart;
    }
    // Undated entries take no part in the similarity test.
    FeedMergeOptions o = Options();
    o.mergeSimilar = true;
    EXPECT_EQ(Merge({Feed({Item(t1, L"http://a.org/1", 10), Item(t2, L"http://b.org/2", 0)})}, o).items.size(), 2u);
}

TEST(MergeFeedItems, HigherPriorityFeedReplacesInPlace) {
    FeedResult r = Merge({Feed({Item(L"Low", L"http://x.org/a", 5), Item(L"Other", L"http://x.org/b", 1)}, 0),
                          Feed({Item(L"High", L"https://x.org/a?utm_campaign=1", 5)}, 2)},
                         Options());
    ASSERT_EQ(Titles(r.items), (std::vector<std::wstring>{L"High", L"Other"}));
    EXPECT_EQ(r.items[0].priority, 2);
    EXPECT_EQ(r.items[1].priority, 0);
    ASSERT_EQ(r.hidden.size(), 1u);
    EXPECT_EQ(r.hidden[0].title, L"Low");
    // The same priority keeps the first.
    FeedResult same =
        Merge({Feed({Item(L"One", L"http://x.org/a")}), Feed({Item(L"Two", L"http://x.org/a")})}, Options());
    EXPECT_EQ(Titles(same.items), std::vector<std::wstring>{L"One"});
}

TEST(MergeFeedItems, HideWordsOfAreaAndFeed) {
    FeedItem a = Item(L"Car prices");
    FeedItem b = Item(L"Trading cards");
    FeedItem c = Item(L"Football");
    c.searchText = L"football tonight";
    FeedItem d = Item(L"Weather");
    struct Case {
        bool whole;
        std::vector<std::wstring> kept;
    };
    const Case cases[] = {{false, {L"Weather"}}, {true, {L"Trading cards", L"Weather"}}};
    for (const Case& cs : cases) {
        FeedMergeOptions o = Options();
        o.areaHideWords = {L"car"};
        o.wholeWords = cs.whole;
        FeedResult r = Merge({Feed({a, b}), Feed({c, d}, 1, {L"tonight"})}, o);
        EXPECT_EQ(Titles(r.items), cs.kept);
        EXPECT_EQ(r.filteredCount, 4 - static_cast<int>(cs.kept.size()));
        for (const FeedItem& h : r.hidden)
            EXPECT_EQ(h.hiddenReason, 3);
    }
}

TEST(MergeFeedItems, DismissedKeys) {
    const std::unordered_set<std::wstring> dismissed = {L"http://x.org/a", L"t:no link|"};
    const std::unordered_set<std::wstring> none;
    for (const auto* set : {&dismissed, &none}) {
        FeedMergeOptions o = Options();
        o.dismissed = set;
        FeedResult r =
            Merge({Feed({Item(L"A", L"HTTP://x.org/A"), Item(L"No link"), Item(L"Kept", L"http://x.org/b")})}, o);
        if (set == &none) {
            EXPECT_EQ(r.items.size(), 3u);
            continue;
        }
        EXPECT_EQ(Titles(r.items), std::vector<std::wstring>{L"Kept"});
        EXPECT_EQ(r.dismissedCount, 2);
        ASSERT_EQ(r.hidden.size(), 2u);
        EXPECT_EQ(r.hidden[0].hiddenReason, 1);
    }
}

TEST(MergeFeedItems, IncludeKeywords) {
    FeedMergeOptions o = Options();
    o.keywords = {L"mars", L"moon"};
    FeedResult r = Merge({Feed({Item(L"Mars rover"), Item(L"Earth"), Item(L"Honeymoon")})}, o);
    EXPECT_EQ(Titles(r.items), (std::vector<std::wstring>{L"Mars rover", L"Honeymoon"}));
    EXPECT_EQ(r.filteredCount, 1);
    ASSERT_EQ(r.hidden.size(), 1u);
    EXPECT_EQ(r.hidden[0].hiddenReason, 4);
    o.keywords = {L"nothing", L""};
    EXPECT_EQ(Merge({Feed({Item(L"Earth")})}, o).items.size(), 1u);
}

TEST(MergeFeedItems, PriorityWordsRaiseByOneToTwoAtMost) {
    FeedMergeOptions o = Options();
    o.priorityWords = {L"", L"urgent", L"alert"};
    FeedResult r = Merge({Feed({Item(L"Urgent alert"), Item(L"calm")}, 2), Feed({Item(L"urgent too")}, 0)}, o);
    ASSERT_EQ(r.items.size(), 3u);
    struct Want {
        const wchar_t* title;
        bool hit;
        int priority;
    };
    const Want wants[] = {{L"Urgent alert", true, 2}, {L"calm", false, 2}, {L"urgent too", true, 1}};
    for (const Want& w : wants) {
        auto it = std::find_if(r.items.begin(), r.items.end(), [&](const FeedItem& i) { return i.title == w.title; });
        ASSERT_NE(it, r.items.end());
        EXPECT_EQ(it->priorityHit, w.hit) << w.title;
        EXPECT_EQ(it->priority, w.priority) << w.title;
    }
}

TEST(MergeFeedItems, Order) {
    const FeedResult low = Feed({Item(L"old", L"1", 1), Item(L"undated", L"2"), Item(L"new", L"3", 9)}, 0);
    const FeedResult high = Feed({Item(L"mid-high", L"4", 5), Item(L"undated-high", L"5")}, 2);
    struct Case {
        std::vector<FeedResult> feeds;
        bool byPriority;
        std::vector<std::wstring> order;
    };
    const Case cases[] = {
        {{low}, false, {L"old", L"undated", L"new"}},
        {{low, high}, false, {L"new", L"mid-high", L"old", L"undated", L"undated-high"}},
        {{low}, true, {L"old", L"undated", L"new"}},
        {{low, high}, true, {L"mid-high", L"undated-high", L"new", L"old", L"undated"}},
    };
    for (const Case& c : cases) {
        FeedMergeOptions o = Options();
        o.sortByPriority = c.byPriority;
        EXPECT_EQ(Titles(Merge(c.feeds, o).items), c.order) << c.feeds.size() << c.byPriority;
    }
}

TEST(MergeFeedItems, LimitCountersAndTitle) {
    FeedResult f = Feed({Item(L"a", L"1"), Item(L"b", L"2"), Item(L"c", L"3")});
    f.title = L"Only feed";
    f.itemTotal = 250;
    f.dismissedCount = 1;
    f.duplicateCount = 2;
    f.filteredCount = 3;
    for (int max : {0, -3}) {
        FeedResult r = Merge({f}, Options(max));
        EXPECT_EQ(Titles(r.items), std::vector<std::wstring>{L"a"});
        EXPECT_EQ(r.title, L"Only feed");
        EXPECT_EQ(r.itemTotal, 250);
        EXPECT_EQ(r.dismissedCount, 1);
        EXPECT_EQ(r.duplicateCount, 2);
        EXPECT_EQ(r.filteredCount, 3);
    }
    FeedResult two = Merge({f, Feed({})}, Options(2));
    EXPECT_EQ(two.items.size(), 2u);
    EXPECT_EQ(two.title, L"");
    EXPECT_EQ(two.itemTotal, 250);
}

TEST(MergeFeedItems, AtMostAHundredHiddenButEveryOneCounted) {
    std::vector<FeedItem> items;
    for (int i = 0; i < 151; ++i)
        items.push_back(Item(L"copy " + std::to_wstring(i), L"http://same.org/x"));
    FeedMergeOptions o = Options();
    FeedResult r = Merge({Feed(items)}, o);
    EXPECT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.duplicateCount, 150);
    ASSERT_EQ(r.hidden.size(), 100u);
    EXPECT_EQ(r.hidden.back().title, L"copy 100");
    o.collectHidden = false;
    EXPECT_TRUE(Merge({Feed(items)}, o).hidden.empty());
}

TEST(KeyList, AddMovesCapsAndIgnoresEmpty) {
    korv::KeyList list({L"a", L"b", L"c"});
    list.Add(L"a", 0);
    EXPECT_EQ(list.Keys(), (std::vector<std::wstring>{L"b", L"c", L"a"}));
    list.Add(L"", 2);
    EXPECT_EQ(list.Keys().size(), 3u);
    list.Add(L"d", 2);
    EXPECT_EQ(list.Keys(), (std::vector<std::wstring>{L"a", L"d"}));
    EXPECT_TRUE(list.Contains(L"a"));
    EXPECT_FALSE(list.Contains(L"A"));
    EXPECT_TRUE(list.Remove(L"a"));
    EXPECT_FALSE(list.Remove(L"a"));
    EXPECT_EQ(list.Keys(), std::vector<std::wstring>{L"d"});
}

TEST(KeyList, CapsOfTheAreaLists) {
    for (size_t cap : {korv::kReadKeyCap, korv::kStarredKeyCap}) {
        korv::KeyList list;
        for (size_t i = 0; i < cap + 7; ++i)
            list.Add(L"k" + std::to_wstring(i), cap);
        ASSERT_EQ(list.Keys().size(), cap);
        EXPECT_EQ(list.Keys().front(), L"k7");
        EXPECT_EQ(list.Keys().back(), L"k" + std::to_wstring(cap + 6));
    }
}

// The set follows every change of its list, also one of the same length made
// in the list's own storage, and says when it had to rebuild.
TEST(KeyLookup, FollowsItsList) {
    korv::KeyLookup lookup;
    std::vector<std::wstring> keys{L"a", L"b"};
    EXPECT_TRUE(lookup.Sync(keys));
    EXPECT_FALSE(lookup.Sync(keys));
    EXPECT_TRUE(lookup.Contains(L"b"));
    EXPECT_FALSE(lookup.Contains(L"B"));
    keys[1] = L"c";
    EXPECT_TRUE(lookup.Sync(keys));
    EXPECT_FALSE(lookup.Contains(L"b"));
    EXPECT_TRUE(lookup.Contains(L"c"));
    keys.clear();
    EXPECT_TRUE(lookup.Sync(keys));
    EXPECT_FALSE(lookup.Contains(L"a"));
}

TEST(BuildFeedGroupRows, Cases) {
    using Row = korv::FeedGroupRow;
    std::vector<FeedItem> entries = {Item(L"Mars and moon"), Item(L"Weather"), Item(L"Moon landing"), Item(L"Sport")};
    entries[3].searchText = L"football mars";
    EXPECT_EQ(korv::BuildFeedGroupRows(entries, {}),
              (std::vector<Row>{{-1, 0, 0}, {-1, 1, 0}, {-1, 2, 0}, {-1, 3, 0}}));
    const std::vector<korv::ParsedFeedGroup> groups = {
        {L"Space", {L"", L"mars"}, false},
        {L"Moon", {L"moon"}, true},
        {L"Empty", {L"nothing"}, false},
    };
    EXPECT_EQ(korv::BuildFeedGroupRows(entries, groups),
              (std::vector<Row>{{0, -1, 2}, {-1, 0, 0}, {-1, 3, 0}, {1, -1, 2}, {2, -1, 0}, {-2, -1, 1}, {-1, 1, 0}}));
    const std::vector<korv::ParsedFeedGroup> all = {{L"All", {L"a"}, false}};
    EXPECT_EQ(korv::BuildFeedGroupRows({Item(L"a")}, all), (std::vector<Row>{{0, -1, 1}, {-1, 0, 0}}));
}

}  // namespace
