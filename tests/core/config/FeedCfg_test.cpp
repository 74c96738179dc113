/*
 * Checks how a feed list is built from text, turned back into text and copied between areas.
 * MergeFeedList takes one address per line and looks each one up in the old list to carry its
 * settings over, and JoinFeedUrls writes the addresses back in that form. CopyFeedSettings carries
 * the feed setup from one area to another, but not the marks set on single entries.
 */
#include "core/config/AreaCfg.h"
#include "core/config/FeedCfg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::FeedCfg;

namespace {

std::vector<std::wstring> Urls(const std::vector<FeedCfg>& feeds) {
    std::vector<std::wstring> urls;
    for (const FeedCfg& f : feeds)
        urls.push_back(f.url);
    return urls;
}

}  // namespace

TEST(FeedCfg, MergeFeedListSplitsTrimsAndDropsRepeats) {
    // In the first case the empty line is dropped, b is trimmed, and A repeats a without regard to
    // case, which leaves a and b. A lone \r ends a line just as \n does, and blanks inside a line
    // stay.
    struct Case {
        std::wstring text;
        std::vector<std::wstring> expect;
    } cases[] = {
        {L"a\r\n\r\n  b\t\r\nA", {L"a", L"b"}},
        {L"", {}},
        {L" \t\r\n\n", {}},
        {L"x\ry\nz", {L"x", L"y", L"z"}},
        {L"\tmit innen blank \t", {L"mit innen blank"}},
    };
    for (const Case& c : cases) {
        std::vector<FeedCfg> feeds = korv::MergeFeedList(c.text, {});
        EXPECT_EQ(Urls(feeds), c.expect);
        for (const FeedCfg& f : feeds) {
            // An address without an old entry starts out active, with priority 1 and no exclude
            // words.
            EXPECT_TRUE(f.active);
            EXPECT_EQ(f.priority, 1);
            EXPECT_TRUE(f.excludeWords.empty());
        }
    }
}

TEST(FeedCfg, MergeFeedListKeepsKnownSettings) {
    // The old list holds one address twice in different case, and the first match wins: x gets
    // inactive, 2 and "w" from X. y is not in the text and drops out, and z is new and gets the
    // defaults.
    std::vector<FeedCfg> old = {{L"X", false, 2, L"w"}, {L"x", true, 0, L"second"}, {L"y", false, 0, L""}};
    std::vector<FeedCfg> feeds = korv::MergeFeedList(L"x\nz", old);
    ASSERT_EQ(feeds.size(), 2u);
    EXPECT_EQ(feeds[0].url, L"x");  // the line's own text, not the old one
    EXPECT_FALSE(feeds[0].active);
    EXPECT_EQ(feeds[0].priority, 2);
    EXPECT_EQ(feeds[0].excludeWords, L"w");
    EXPECT_TRUE(feeds[1].active);
    EXPECT_EQ(feeds[1].priority, 1);
    EXPECT_EQ(old.size(), 3u);
}

TEST(FeedCfg, MergeFeedListKeepsAtMost30) {
    std::wstring text;
    for (int i = 0; i < 40; ++i)
        text += L"https://f" + std::to_wstring(i) + L".example\n";
    std::vector<FeedCfg> feeds = korv::MergeFeedList(text, {});
    // The first 30 of the 40 lines are kept, f0 to f29, and the rest is cut off.
    ASSERT_EQ(feeds.size(), 30u);
    EXPECT_EQ(feeds.back().url, L"https://f29.example");
}

TEST(FeedCfg, JoinFeedUrls) {
    EXPECT_EQ(korv::JoinFeedUrls({}), L"");
    // Only the addresses are written, with no line break after the last. The inactive b is listed
    // too, since a later merge would otherwise drop it.
    EXPECT_EQ(korv::JoinFeedUrls({{L"a", true, 1, L""}, {L"b", false, 2, L"w"}}), L"a\nb");
}

TEST(FeedCfg, CopyFeedSettingsLeavesEntryMarksAlone) {
    korv::AreaCfg src;
    src.url = L"https://a.example";
    src.feeds = {{L"https://a.example", false, 2, L"w"}};
    src.feedMinutes = 5;
    src.feedMaxItems = 7;
    src.feedSummary = false;
    src.feedKeywords = L"k";
    src.feedExclude = L"e";
    src.feedExcludeWholeWords = true;
    src.feedPriorityWords = L"p";
    src.feedSort = L"priority";
    src.feedMergeSimilar = true;
    src.feedGroups = {{L"G", L"g", true}};
    src.feedRead = {L"src-read"};
    src.feedStarred = {L"src-star"};
    src.feedDismissed = {L"src-gone"};
    src.title = L"Quelle";

    korv::AreaCfg dst;
    dst.title = L"Ziel";
    // The marks differ from those of the source, so both overwriting them and adding to them would
    // show below.
    dst.feedRead = {L"r"};
    dst.feedStarred = {L"s"};
    dst.feedDismissed = {L"d"};
    dst.CopyFeedSettings(src);
    EXPECT_EQ(dst.url, src.url);
    ASSERT_EQ(dst.feeds.size(), 1u);
    EXPECT_FALSE(dst.feeds[0].active);
    EXPECT_EQ(dst.feedMinutes, 5);
    EXPECT_EQ(dst.feedMaxItems, 7);
    EXPECT_FALSE(dst.feedSummary);
    EXPECT_EQ(dst.feedKeywords, L"k");
    EXPECT_EQ(dst.feedExclude, L"e");
    EXPECT_TRUE(dst.feedExcludeWholeWords);
    EXPECT_EQ(dst.feedPriorityWords, L"p");
    EXPECT_EQ(dst.feedSort, L"priority");
    EXPECT_TRUE(dst.feedMergeSimilar);
    ASSERT_EQ(dst.feedGroups.size(), 1u);
    EXPECT_TRUE(dst.feedGroups[0].collapsed);
    EXPECT_EQ(dst.feedRead, std::vector<std::wstring>{L"r"});
    EXPECT_EQ(dst.feedStarred, std::vector<std::wstring>{L"s"});
    EXPECT_EQ(dst.feedDismissed, std::vector<std::wstring>{L"d"});
    EXPECT_EQ(dst.title, L"Ziel");

    // Source and target are the same object here. Clearing a target list before reading the source
    // would lose its entries.
    dst.CopyFeedSettings(dst);
    EXPECT_EQ(dst.feeds.size(), 1u);
    EXPECT_EQ(dst.feedGroups.size(), 1u);
}
