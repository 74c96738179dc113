/*
 * Loads news feeds from real files through the widget's background thread and checks which results
 * it accepts. A refresh raises the host's feed generation and builds a task from the record; the
 * loader thread puts its result into a shared store and posts a token for it to the window. The
 * tests fetch that message themselves and pass it on, so they control when a result arrives. The
 * widget takes a result only if generation and kind still fit. As the store is shared, several
 * tests compare its outstanding count before and after.
 */
#include "widgets/news/FeedLoad.h"

#include "areahost/AreaCommandIds.h"
#include "areahost/AreaKeyActions.h"
#include "areahost/AreaMessages.h"
#include "support/TempDir.h"
#include "support/Waits.h"
#include "widgets/LoadThreads.h"
#include "widgets/ResultWindow.h"
#include "widgets/WidgetTestHost.h"
#include "widgets/news/NewsWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::NewsWidget;

// Builds a feed whose entries differ in title and link. The hour is a 0 followed by the index
// modulo 10, which keeps it at two valid digits: entry 3 gets 03:00:00, and so would entry 13.
std::string RssFeed(const std::string& tag, int count) {
    std::string doc = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + tag + "</title>";
    for (int i = 0; i < count; ++i)
        doc += "<item><title>" + tag + " entry " + std::to_string(i) + "</title><link>http://news.example/" + tag +
               "/" + std::to_string(i) + "</link><pubDate>Mon, 01 Jan 2024 0" + std::to_string(i % 10) +
               ":00:00 GMT</pubDate></item>";
    return doc + "</channel></rss>";
}

// The host holds the window's handle and is declared after it, so it goes first. The widgets are
// local to the tests and are gone before either of them.
class NewsLoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.Hwnd());
        host.window = window.Hwnd();
        host.record.kind = L"rss";
    }
    // Writes the file and returns its path, which serves as the feed's address. The same name
    // again replaces the contents.
    std::wstring Feed(const std::wstring& name, const std::string& tag, int count) {
        const std::wstring path = dir / name;
        EXPECT_TRUE(korvtest::WriteBytes(path, RssFeed(tag, count)));
        return path;
    }
    // Sets the address text and the feed list together, as the two must agree. Merging with an
    // empty list gives each address fresh settings, with nothing kept from earlier ones.
    void SetAddresses(const std::vector<std::wstring>& paths) {
        std::wstring url;
        for (const std::wstring& p : paths)
            url += p + L"\n";
        host.record.url = url;
        host.record.feeds = korv::MergeFeedList(url, {});
    }
    // Hands the next result to the widget; false when none came.
    bool Deliver(NewsWidget& widget) {
        MSG msg{};
        if (!window.Next(msg)) return false;
        return widget.OnAreaMessage(msg.message, msg.wParam, msg.lParam);
    }

    korvtest::TempDir dir;
    widgettest::ResultWindow window{korv::area::kMsgFeedLoaded};
    widgettest::TestWidgetHost host;
};

TEST_F(NewsLoad, TheTaskTakesTheActiveFeedsAndTheAreasOptions) {
    // The names need no files behind them, because the task is only built here and never run.
    host.record.url = L"a.xml\nb.xml\nc.xml";
    host.record.feeds = korv::MergeFeedList(host.record.url, {});
    host.record.feeds[1].active = false;
    host.record.feeds[2].priority = 2;
    host.record.feeds[2].excludeWords = L"Sport, Wetter";
    host.record.feedExclude = L"Werbung";
    host.record.feedPriorityWords = L"Wichtig";
    host.record.feedSort = L"priority";
    host.record.feedKeywords = L"Rust";
    host.record.feedMaxItems = 12;
    host.record.feedDismissed = {L"k1", L"k2"};
    auto task = korv::MakeFeedLoadTask(host.record, window.Hwnd(), 7);
    ASSERT_TRUE(task);
    // The inactive feed is left out, and the lists by feed close up with the addresses: c.xml
    // moves from index 2 to index 1, so its priority 2 and its words are found there. Word lists
    // are split at commas, trimmed and put in lower case.
    EXPECT_EQ(task->addresses, (std::vector<std::wstring>{L"a.xml", L"c.xml"}));
    EXPECT_EQ(task->options.feedPriorities, (std::vector<int>{1, 2}));
    EXPECT_EQ(task->options.feedHideWords[1], (std::vector<std::wstring>{L"sport", L"wetter"}));
    EXPECT_EQ(task->options.areaHideWords, (std::vector<std::wstring>{L"werbung"}));
    EXPECT_EQ(task->options.priorityWords, (std::vector<std::wstring>{L"wichtig"}));
    EXPECT_TRUE(task->options.sortByPriority);
    EXPECT_TRUE(task->options.collectHidden);
    EXPECT_EQ(task->keywords, (std::vector<std::wstring>{L"rust"}));
    EXPECT_EQ(task->maxItems, 12);
    EXPECT_EQ(task->dismissed.size(), 2u);
    EXPECT_EQ(task->generation, 7);
}

TEST_F(NewsLoad, AllFeedsInactiveStartsNoThread) {
    host.record.url = L"a.xml";
    host.record.feeds = korv::MergeFeedList(host.record.url, {});
    host.record.feeds[0].active = false;
    NewsWidget widget(host);
    // The generation rises even though no load starts, so a result still under way from an earlier
    // refresh would no longer fit.
    const int generation = host.Generations().feed;
    widget.StartRssRefresh();
    EXPECT_FALSE(widget.RssLoading());
    EXPECT_EQ(korv::LoadThreads::Instance().Running(), 0);
    EXPECT_TRUE(host.invalidated.empty());
    EXPECT_EQ(host.Generations().feed, generation + 1);
}

TEST_F(NewsLoad, AResultFillsTheStateAndAFailedLoadKeepsIt) {
    const std::wstring a = Feed(L"a.xml", "a", 3);
    const std::wstring b = Feed(L"b.xml", "b", 2);
    SetAddresses({a, b});
    NewsWidget widget(host);
    widget.Start();
    EXPECT_TRUE(widget.RssLoading());
    ASSERT_TRUE(Deliver(widget));
    EXPECT_FALSE(widget.RssLoading());
    EXPECT_EQ(widget.RssItems().size(), 5u);
    EXPECT_EQ(widget.RssFeedsLoaded(), 2);
    EXPECT_EQ(widget.RssItemTotal(), 5);
    EXPECT_TRUE(widget.RssError().empty());
    EXPECT_FALSE(widget.RssUpdated().empty());

    // One feed gone: the other's entries, and the partial error.
    DeleteFileW(b.c_str());
    widget.OnMenuCommand(korv::area::kCmdNewsRefresh);
    ASSERT_TRUE(Deliver(widget));
    // A partial load replaces the entries: the three of the first feed remain, and the two of the
    // missing one go, though they had been loaded before.
    EXPECT_EQ(widget.RssItems().size(), 3u);
    EXPECT_FALSE(widget.RssError().empty());
    ASSERT_EQ(widget.RssFailed().size(), 1u);
    EXPECT_EQ(widget.RssFailed()[0].first, b);

    // Both gone: the entries of the last good load stay.
    DeleteFileW(a.c_str());
    widget.OnMenuCommand(korv::area::kCmdNewsRefresh);
    ASSERT_TRUE(Deliver(widget));
    EXPECT_FALSE(widget.RssLoading());
    // Three and not five: what stays is the state after the partial load, the last one that
    // brought anything.
    EXPECT_EQ(widget.RssItems().size(), 3u);
    EXPECT_EQ(widget.RssFailed().size(), 2u);
    EXPECT_NE(widget.RssError().find(L"Datei nicht lesbar"), std::wstring::npos);
}

// The second refresh comes while the first load runs (it is cancelled, or its
// result comes and the widget drops it for its generation) or once its result
// is posted (the refresh drops it, so that its message carries a token that
// gives nothing, as the area's handler takes it).
TEST_F(NewsLoad, OnlyTheSecondOfTwoQuickRefreshesIsTaken) {
    // The second refresh reads another file: the first load may still have
    // its own open, and a file open for reading cannot be written meanwhile.
    const std::wstring three = Feed(L"a.xml", "a", 3);
    const std::wstring four = Feed(L"b.xml", "a", 4);
    for (const bool firstPosted : {false, true}) {
        SCOPED_TRACE(firstPosted);
        SetAddresses({three});
        NewsWidget widget(host);
        // Taken as the starting value, since the store is shared and only the difference counts.
        const size_t outstanding = korv::FeedLoadResults().Outstanding();
        widget.OnMenuCommand(korv::area::kCmdNewsRefresh);
        const int first = host.Generations().feed;
        // Waits until the first result is posted but leaves its message in the queue, where the
        // loop below finds it.
        if (firstPosted) {
            ASSERT_TRUE(window.Posted());
        }
        SetAddresses({four});
        widget.OnMenuCommand(korv::area::kCmdNewsRefresh);
        EXPECT_EQ(host.Generations().feed, first + 1);
        MSG msg{};
        int taken = 0;
        int given = 0;
        // Until the current result is taken the wait may be long; afterwards half a second is
        // enough to notice a surplus message.
        while (window.Next(msg, taken ? 500 : korvtest::kWaitLimitMs)) {
            auto payload = korv::FeedLoadResults().Take(msg.lParam);
            // Worked out before the payload is moved into the widget, as it is empty afterwards.
            const bool current = payload && payload->generation == host.Generations().feed;
            if (payload) ++given;
            widget.OnRssLoaded(std::move(payload));
            if (current) ++taken;
            // A stale or empty result must not end the loading state, for the second load is still
            // running. Only the current one does.
            EXPECT_EQ(widget.RssLoading(), !current && taken == 0);
        }
        EXPECT_EQ(taken, 1);
        // Here the count is certain: the first token gives nothing and the second gives its
        // result. In the other case the first load may or may not deliver, so the number is left
        // open.
        if (firstPosted) {
            EXPECT_EQ(given, 1);
        }
        EXPECT_EQ(widget.RssItems().size(), 4u);
        EXPECT_EQ(korv::FeedLoadResults().Outstanding(), outstanding);
    }
}

TEST_F(NewsLoad, StaleAndForeignResultsChangeNothing) {
    SetAddresses({Feed(L"a.xml", "a", 3)});
    NewsWidget widget(host);
    widget.StartRssRefresh();
    MSG msg{};
    ASSERT_TRUE(window.Next(msg));
    // The host raises the generation when the widget stops; a changed kind drops a current result.
    auto payload = korv::FeedLoadResults().Take(msg.lParam);
    ASSERT_TRUE(payload);
    // OnRssLoaded takes the result over, so a copy is kept for the second check, where the kind
    // fits again but the generation does not.
    auto copy = std::make_unique<korv::FeedLoadResult>(*payload);
    host.record.kind = L"clock";
    widget.OnRssLoaded(std::move(payload));
    EXPECT_TRUE(widget.RssItems().empty());
    host.record.kind = L"rss";
    widget.Stop();
    // Done by hand in the host's place, as the widget's Stop alone is not relied on to raise it.
    ++host.Generations().feed;
    widget.OnRssLoaded(std::move(copy));
    EXPECT_TRUE(widget.RssItems().empty());
    // A token nobody issued is ignored too.
    EXPECT_TRUE(widget.OnAreaMessage(korv::area::kMsgFeedLoaded, 0, 12345));
    EXPECT_TRUE(widget.RssItems().empty());
}

TEST_F(NewsLoad, AResultForAWindowThatIsGoneIsFreedAndNothingIsPosted) {
    SetAddresses({Feed(L"a.xml", "a", 3)});
    auto task = korv::MakeFeedLoadTask(host.record, window.Hwnd(), 1);
    ASSERT_TRUE(task);
    // The task already holds the handle, so the loader finds out only when it posts.
    window.Destroy();
    const size_t outstanding = korv::FeedLoadResults().Outstanding();
    // Called directly on the test's thread, so the load is over when it returns and the count can
    // be read without waiting.
    korv::FeedLoaderThread(std::make_unique<korv::FeedLoadTask>(std::move(*task)), nullptr);
    EXPECT_EQ(korv::FeedLoadResults().Outstanding(), outstanding);
}

TEST_F(NewsLoad, F5DuringALoadAndTimer86AtTheLimitStartNothing) {
    SetAddresses({Feed(L"a.xml", "a", 3)});
    host.record.feedMaxItems = 3;
    NewsWidget widget(host);
    widget.StartRssRefresh();
    const int generation = host.Generations().feed;
    // The key and the fetch timer count as handled but start no second load, which the unchanged
    // generation shows.
    EXPECT_TRUE(widget.OnKeyAction(korv::kKeyRefresh));
    EXPECT_TRUE(widget.OnTimer(korv::area::kTimerFeedFetch));
    EXPECT_EQ(host.Generations().feed, generation);
    ASSERT_TRUE(Deliver(widget));
    ASSERT_EQ(widget.RssItems().size(), 3u);
    // Entered by hand as if a refill were due. With three entries at a limit of three there is
    // nothing to refill, so the handler removes the timer and loads nothing.
    host.timers[korv::area::kTimerFeedRetry] = 2000;
    EXPECT_TRUE(widget.OnTimer(korv::area::kTimerFeedRetry));
    EXPECT_EQ(host.timers.count(korv::area::kTimerFeedRetry), 0u);
    EXPECT_FALSE(widget.RssLoading());
    EXPECT_EQ(host.Generations().feed, generation);
    // Below the limit the refill loads.
    host.record.feedMaxItems = 4;
    widget.OnTimer(korv::area::kTimerFeedRetry);
    EXPECT_TRUE(widget.RssLoading());
    EXPECT_TRUE(Deliver(widget));
}

TEST_F(NewsLoad, ALoaderThatCannotStartLeavesTheAreaIdleWithWhatItShows) {
    SetAddresses({Feed(L"a.xml", "a", 3)});
    NewsWidget widget(host);
    widget.StartRssRefresh();
    ASSERT_TRUE(Deliver(widget));
    // The file now has five entries, so a load that ran in spite of the refusal would show in the
    // count.
    Feed(L"a.xml", "a", 5);
    {
        // Refuses new threads inside this block only; the refresh further down can start one
        // again.
        korv::LoadThreadStartSeam refuse([] { return false; });
        widget.OnMenuCommand(korv::area::kCmdNewsRefresh);
    }
    EXPECT_FALSE(widget.RssLoading());
    EXPECT_EQ(widget.RssItems().size(), 3u);
    MSG msg{};
    // No thread ran, so no message may come; 300 milliseconds without one are taken as proof.
    EXPECT_FALSE(window.Next(msg, 300));
    // The next refresh loads again.
    widget.OnKeyAction(korv::kKeyRefresh);
    ASSERT_TRUE(Deliver(widget));
    EXPECT_EQ(widget.RssItems().size(), 5u);
}

TEST_F(NewsLoad, AResultNobodyTakesIsFreedWhenTheAreaStopsOrLoadsAnew) {
    SetAddresses({Feed(L"untaken.xml", "u", 2)});
    for (const bool stop : {true, false}) {
        NewsWidget widget(host);
        const size_t outstanding = korv::FeedLoadResults().Outstanding();
        // A finished result is posted as if a loader had just delivered it, with a fitting
        // generation, so only the stop or the new load can be the reason it is dropped.
        auto payload = std::make_unique<korv::FeedLoadResult>();
        payload->ok = true;
        payload->generation = host.Generations().feed;
        ASSERT_TRUE(korv::FeedLoadResults().Post(window.Hwnd(), korv::area::kMsgFeedLoaded, 0, std::move(payload)));
        if (stop)
            widget.Stop();
        else
            widget.StartRssRefresh();
        MSG msg{};
        ASSERT_TRUE(window.Next(msg));
        // The message itself stays in the queue, but its token gives nothing, because the result
        // was freed at the stop or refresh.
        EXPECT_FALSE(korv::FeedLoadResults().Take(msg.lParam));
        if (!stop) {
            // The new load's own result comes behind it, whenever its thread
            // gets there; once it is taken, nothing else is held.
            ASSERT_TRUE(window.Next(msg));
            auto fresh = korv::FeedLoadResults().Take(msg.lParam);
            ASSERT_TRUE(fresh);
            EXPECT_EQ(fresh->generation, host.Generations().feed);
        }
        EXPECT_EQ(korv::FeedLoadResults().Outstanding(), outstanding) << stop;
        widget.Stop();
        // Empties the queue until two seconds pass without a message, so that nothing from this
        // round reaches the next one.
        while (window.Next(msg, 2000))
            korv::FeedLoadResults().Take(msg.lParam);
    }
}

}  // namespace
