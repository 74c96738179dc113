#include "widgets/feeds/FeedFetch.h"

#include "LocalServer.h"
#include "TextCases.h"
#include "core/FileUtil.h"
#include "support/TempDir.h"
#include "widgets/feeds/FeedLists.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using feedtest::LocalServer;

// An RSS 2.0 feed whose entries are dated hour by hour from `firstHour`.
std::string RssFeed(const std::string& title, const std::string& tag, int count, int firstHour) {
    std::string doc = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel>";
    if (!title.empty()) doc += "<title>" + title + "</title>";
    for (int i = 0; i < count; ++i) {
        const int hour = firstHour + i;
        char date[64];
        std::snprintf(date, sizeof(date), "Mon, 01 Jan 2024 %02d:00:00 GMT", hour % 24);
        doc += "<item><title>" + tag + " entry " + std::to_string(i) + "</title><link>http://news.example/" + tag +
               "/" + std::to_string(i) + "</link><pubDate>" + date + "</pubDate><description>about " + tag +
               "</description></item>";
    }
    return doc + "</channel></rss>";
}

struct Loaded {
    bool ok;
    korv::FeedResult result;
    std::wstring error;
    int loaded;
};

Loaded Load(const std::vector<std::wstring>& urls, int maxItems = 100, const korv::FeedLoadOptions* options = nullptr,
            const std::vector<std::wstring>& keywords = {}) {
    Loaded l{false, {}, L"untouched", -1};
    l.ok = korv::FetchFeeds(urls, maxItems, l.result, &l.error, keywords, &l.loaded, nullptr, options);
    return l;
}

std::wstring HostOf(const LocalServer& s) { return korv::UrlDisplayHost(s.Url(L"/")); }

TEST(FetchFeeds, ThreeFeedsOfWhichTheSecondFails) {
    const LocalServer& s = LocalServer::Get();
    ASSERT_TRUE(s.PutFile(L"three-a.xml", RssFeed("Alpha", "a", 3, 1)));
    ASSERT_TRUE(s.PutFile(L"three-c.xml", RssFeed("", "c", 2, 10)));
    const std::vector<std::wstring> urls = {s.Url(L"/www/three-a.xml"), s.Url(L"/www/three-missing.xml"),
                                            s.Url(L"/www/three-c.xml")};
    Loaded l = Load(urls);
    ASSERT_TRUE(l.ok) << l.error;
    EXPECT_EQ(l.loaded, 2);
    EXPECT_EQ(l.error, HostOf(s) + L": HTTP 404");
    ASSERT_EQ(l.result.failed.size(), 1u);
    EXPECT_EQ(l.result.failed[0].first, urls[1]);
    EXPECT_EQ(l.result.failed[0].second, L"HTTP 404");
    ASSERT_EQ(l.result.items.size(), 5u);
    EXPECT_EQ(l.result.itemTotal, 5);
    // Several feeds: newest first; the feed without a title is named by its host.
    EXPECT_EQ(l.result.items[0].title, L"c entry 1");
    EXPECT_EQ(l.result.items[0].feedTitle, HostOf(s));
    EXPECT_EQ(l.result.items.back().title, L"a entry 0");
    EXPECT_EQ(l.result.items.back().feedTitle, L"Alpha");
    EXPECT_EQ(l.result.title, L"");
}

TEST(FetchFeeds, SingleFeedFailsWithItsPlainError) {
    const LocalServer& s = LocalServer::Get();
    ASSERT_TRUE(s.PutFile(L"plain.html", "<html><body>no feed</body></html>"));
    Loaded l = Load({s.Url(L"/www/plain.html")});
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error, L"Kein RSS- oder Atom-Feed");
    EXPECT_EQ(l.loaded, 0);
    ASSERT_EQ(l.result.failed.size(), 1u);
    EXPECT_TRUE(l.result.items.empty());
}

TEST(FetchFeeds, EveryFeedFailing) {
    korvtest::TempDir dir;
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"broken.xml", "<rss><channel>"));
    Loaded l = Load({dir / L"missing.xml", dir / L"broken.xml"});
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error, L"missing.xml: Datei nicht lesbar; broken.xml: Kein gültiger Feed (XML-Fehler)");
    EXPECT_EQ(l.result.failed.size(), 2u);
    Loaded none = Load({});
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.error, L"Keine Adresse");
}

TEST(FetchFeeds, ThirtyFeedsAtOnce) {
    const LocalServer& s = LocalServer::Get();
    std::vector<std::wstring> urls;
    for (int i = 0; i < 30; ++i) {
        const std::string tag = "f" + std::to_string(i);
        ASSERT_TRUE(s.PutFile(L"thirty-" + std::to_wstring(i) + L".xml", RssFeed("Feed " + tag, tag, 5, i % 19)));
        urls.push_back(s.Url(L"/www/thirty-" + std::to_wstring(i) + L".xml"));
    }
    Loaded l = Load(urls, 200);
    ASSERT_TRUE(l.ok) << l.error;
    EXPECT_EQ(l.error, L"");
    EXPECT_EQ(l.loaded, 30);
    EXPECT_EQ(l.result.items.size(), 150u);
    std::set<std::wstring> feeds;
    for (const korv::FeedItem& i : l.result.items)
        feeds.insert(i.feedTitle);
    EXPECT_EQ(feeds.size(), 30u);
    for (size_t i = 1; i < l.result.items.size(); ++i)
        ASSERT_GE(l.result.items[i - 1].time, l.result.items[i].time);
}

TEST(FetchFeeds, OptionsReachTheMerge) {
    korvtest::TempDir dir;
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"one.xml", RssFeed("", "one", 2, 1)));
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"two.xml", RssFeed("Two", "two", 2, 3)));
    korv::FeedLoadOptions o;
    o.feedPriorities = {7, -1};
    o.feedHideWords = {{}, {L"entry 1"}};
    o.sortByPriority = true;
    o.collectHidden = true;
    Loaded l = Load({dir / L"one.xml", L"file:///" + (dir / L"two.xml")}, 100, &o, {L"entry"});
    ASSERT_TRUE(l.ok) << l.error;
    ASSERT_EQ(l.result.items.size(), 3u);
    EXPECT_EQ(l.result.items[0].title, L"one entry 1");
    EXPECT_EQ(l.result.items[0].priority, 2);
    EXPECT_EQ(l.result.items[0].feedTitle, L"one.xml");
    EXPECT_EQ(l.result.items[2].title, L"two entry 0");
    EXPECT_EQ(l.result.items[2].priority, 0);
    EXPECT_EQ(l.result.filteredCount, 1);
    ASSERT_EQ(l.result.hidden.size(), 1u);
    EXPECT_EQ(l.result.hidden[0].title, L"two entry 1");
}

TEST(UrlDisplayHost, Cases) {
    const feedtest::TextCase cases[] = {
        {L"https://news.example.org/feed.xml", L"news.example.org"},
        {L"http://127.0.0.1:8080/a/b", L"127.0.0.1:8080"},
        {L"http://host.only", L"host.only"},
        {L"file:///C:/feeds/a.xml", L""},
        {L"C:\\feeds\\local.rss", L"local.rss"},
        {L"C:/feeds/fwd.rss", L"fwd.rss"},
        {L"plain", L"plain"},
    };
    feedtest::ExpectEachMapsTo(korv::UrlDisplayHost, cases);
}

TEST(ParseUrlList, TrimsDropsRepeatsAndStopsAtThirty) {
    EXPECT_EQ(korv::ParseUrlList(L"http://a.org/feed\r\n  HTTP://A.org/FEED  \n\n\r\thttp://c.org/x\r"),
              (std::vector<std::wstring>{L"http://a.org/feed", L"http://c.org/x"}));
    std::wstring many;
    for (int i = 0; i < 40; ++i)
        many += L"http://h" + std::to_wstring(i) + L".org\n";
    const std::vector<std::wstring> list = korv::ParseUrlList(many);
    ASSERT_EQ(list.size(), 30u);
    EXPECT_EQ(list.back(), L"http://h29.org");
    EXPECT_TRUE(korv::ParseUrlList(L" \r\n\t").empty());
}

TEST(ParseKeywordList, Cases) {
    EXPECT_EQ(korv::ParseKeywordList(L"Linux; linux,  Mars ,,"), (std::vector<std::wstring>{L"linux", L"mars"}));
    EXPECT_EQ(korv::ParseKeywordList(L"a\r\nB;c\nb,A"), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_TRUE(korv::ParseKeywordList(L"").empty());
}

}  // namespace
