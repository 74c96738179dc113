// A news area of the running program whose feeds a local HTTP server serves:
// the first load on screen, F5 after the server changed a feed, one feed
// failing, then all of them; the marks surviving a restart; a held answer
// while the program ends.
#include "AreaShellFixture.h"

#include "app/MainWnd.h"
#include "area/AreaWnd.h"
#include "areahost/AreaCommandIds.h"
#include "core/config/FeedCfg.h"
#include "fw/FormatText.h"
#include "fw/MemoryDc.h"
#include "fw/PopupMenu.h"
#include "support/MessagePump.h"
#include "support/Pixels.h"
#include "widgets/LoadThreads.h"
#include "widgets/feeds/LocalServer.h"
#include "widgets/news/NewsWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using apptest::kWaitMs;
using apptest::LogHasPrefix;
using korvtest::PumpUntil;

// Builds a small RSS document whose entries are numbered from 0: Feed("a", 3) has "a 0", "a 1" and
// "a 2", with links ending in a/0 to a/2. The tag goes in unescaped, so it must not contain
// characters with a meaning in XML. The entries have no date.
std::string Feed(const std::string& tag, int count) {
    std::string doc = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + tag + "</title>";
    for (int i = 0; i < count; ++i)
        doc += "<item><title>" + tag + " " + std::to_string(i) + "</title><link>http://n.example/" + tag + "/" +
               std::to_string(i) + "</link></item>";
    return doc + "</channel></rss>";
}

class MainNews : public AreaShell {
protected:
    korv::AreaCfg NewsArea(const std::vector<std::wstring>& names) const {
        const feedtest::LocalServer& server = feedtest::LocalServer::Get();
        korv::AreaCfg news = Area(L"n", 60, 60, 320, 400, L"rss");
        for (const std::wstring& name : names)
            news.url += server.Url(L"/www/" + name) + L"\n";
        // The url field holds one address per line; the feed list is derived from it, so both
        // describe the same feeds. It has to be built after the loop has added the last address.
        news.feeds = korv::MergeFeedList(news.url, {});
        return news;
    }
    // Gives null for a missing area as well as for one with another widget, so callers need a
    // single check.
    static korv::NewsWidget* WidgetOf(CAreaWnd* area) {
        return area ? dynamic_cast<korv::NewsWidget*>(&area->AreaWidget()) : nullptr;
    }
    // Pumps messages until the log has a line with this prefix. It looks at the whole log, so a
    // line from an earlier load would satisfy it at once; the steps of a test need texts that
    // differ, such as 5 entries and then 6.
    bool Logged(const std::wstring& prefix) {
        return PumpUntil([&] { return LogHasPrefix(Log(), prefix); }, kWaitMs);
    }
    // The menu command chosen on the row, as the user picks it from the area's menu.
    static void MenuOnRow(CAreaWnd& area, korv::NewsWidget& widget, size_t row, UINT command) {
        // A point inside the row, 20 pixels from the left and 8 below its top. The scroll offset
        // is not taken off here as it is in InkInRow, so the list has to stand at its top.
        POINT at{widget.RssListRect().left + 20, widget.RssListRect().top + widget.RssRowTops()[row] + 8};
        ClientToScreen(area.Hwnd(), &at);
        fw::MenuTrackSeam menu([command](HMENU, HWND, POINT) { return command; });
        SendMessageW(area.Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(area.Hwnd()), MAKELPARAM(at.x, at.y));
    }
    static size_t RowOf(const korv::NewsWidget& widget, const std::wstring& title) {
        const std::vector<korv::FeedItem>& rows = widget.RssRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].title == title) return i;
        // A missing title fails the test but does not stop it: the caller goes on with row 0, so
        // later failures may just follow from this one.
        ADD_FAILURE() << "no row " << std::string(title.begin(), title.end());
        return 0;
    }
    static std::vector<std::wstring> Titles(const korv::NewsWidget& widget) {
        std::vector<std::wstring> titles;
        for (const korv::FeedItem& row : widget.RssRows())
            titles.push_back(row.title);
        return titles;
    }
};

// Pixels of a row's title strip that differ from the row's background.
int InkInRow(CAreaWnd& area, const korv::NewsWidget& widget, size_t row) {
    RECT client{};
    GetClientRect(area.Hwnd(), &client);
    fw::MemoryDc dib(client.right, client.bottom);
    area.PaintArea(dib.Hdc(), client, PaintMode::Normal);
    // GDI may still hold drawing calls in its batch. They must be carried out before the pixels of
    // the bitmap are read directly.
    GdiFlush();
    const RECT list = widget.RssListRect();
    const int top = list.top + widget.RssRowTops()[row] - widget.RssScroll();
    // The strip leaves out 6 pixels above and below and 24 at the right edge. A row 40 pixels high
    // is examined from 6 to 34.
    const RECT title{list.left + 6, top + 6, list.right - 24, top + widget.RssRowHeights()[row] - 6};
    // The background colour is taken 2 pixels below the row's top, above the strip where the title
    // begins.
    return korvtest::CountDiffering(dib, title, korvtest::RgbAt(dib, list.left + 6, top + 2));
}

TEST_F(MainNews, ANewsAreaLoadsItsFeedsFromTheServerAndKeepsThemWhenTheyFail) {
    const feedtest::LocalServer& server = feedtest::LocalServer::Get();
    ASSERT_TRUE(server.PutFile(L"news-a.xml", Feed("a", 3)));
    ASSERT_TRUE(server.PutFile(L"news-b.xml", Feed("b", 2)));
    korv::CMainWnd& w =
        Start({NewsArea({L"news-a.xml", L"news-b.xml"})}, [](korv::Config& cfg) { cfg.logLevel = L"debug"; });
    CAreaWnd* area = w.FindAreaWnd(L"n");
    korv::NewsWidget* widget = WidgetOf(area);
    ASSERT_NE(widget, nullptr);
    // 3 entries of a and 2 of b make 5.
    EXPECT_TRUE(Logged(L"Feed geladen: 2 Feed(s), 5 Einträge"));
    ASSERT_EQ(widget->RssRows().size(), 5u);
    EXPECT_EQ(widget->RssFeedsLoaded(), 2);
    UpdateWindow(area->Hwnd());
    EXPECT_GT(InkInRow(*area, *widget, 0), 20) << "the first entry's title is painted";
    EXPECT_EQ(widget->RssStatusText(),
              fw::FormatText(korv::Tr(92), {widget->RssUpdated(), 5}) + fw::FormatText(korv::Tr(102), {2}));

    // The server now has one more entry, "a 3", so F5 must fetch again: 4 + 2 = 6.
    ASSERT_TRUE(server.PutFile(L"news-a.xml", Feed("a", 4)));
    SendMessageW(area->Hwnd(), WM_KEYDOWN, VK_F5, 0);
    EXPECT_TRUE(Logged(L"Feed geladen: 2 Feed(s), 6 Einträge"));
    const std::vector<std::wstring> titles = Titles(*widget);
    EXPECT_NE(std::find(titles.begin(), titles.end(), L"a 3"), titles.end());

    // The server still answers, but with a page that is no feed. That counts as a failure of this
    // feed; the other one loads, and its 4 entries are what remains in the list.
    ASSERT_TRUE(server.PutFile(L"news-b.xml", "<html>no feed</html>"));
    SendMessageW(area->Hwnd(), WM_KEYDOWN, VK_F5, 0);
    EXPECT_TRUE(Logged(L"Feed teilweise nicht ladbar: "));
    EXPECT_TRUE(Logged(L"Feed geladen: 1 Feed(s), 4 Einträge"));
    UpdateWindow(area->Hwnd());
    EXPECT_TRUE(widget->RssStatusIsError());
    // rfind with position 0 tests whether the status begins with the error text; the empty
    // argument leaves just its fixed part. The reason after it is not checked.
    EXPECT_EQ(widget->RssStatusText().rfind(fw::FormatText(korv::Tr(91), {L""}), 0), 0u) << "Error: …";
    ASSERT_EQ(widget->RssFailed().size(), 1u);

    ASSERT_TRUE(server.PutFile(L"news-a.xml", "<html>no feed</html>"));
    SendMessageW(area->Hwnd(), WM_KEYDOWN, VK_F5, 0);
    // Wait for this line before counting rows. The list had 4 rows before the failed load too, so
    // an earlier check would pass without proving anything.
    EXPECT_TRUE(Logged(L"Feed nicht ladbar: "));
    // The entries of the last good load stay on screen.
    EXPECT_EQ(widget->RssRows().size(), 4u);
    EXPECT_EQ(widget->RssFailed().size(), 2u);
    UpdateWindow(area->Hwnd());
    EXPECT_GT(InkInRow(*area, *widget, 0), 20);
}

TEST_F(MainNews, StarsReadMarksDismissalsAndCollapsedGroupsSurviveARestart) {
    const feedtest::LocalServer& server = feedtest::LocalServer::Get();
    ASSERT_TRUE(server.PutFile(L"keep.xml", Feed("k", 4)));
    korv::AreaCfg news = NewsArea({L"keep.xml"});
    // A group "Eins" that gathers the entries matching "k 1" and starts expanded. Headings are
    // rows as well, which is why the 4 entries give 6 rows.
    news.feedGroups = {{L"Eins", L"k 1", false}};
    korv::CMainWnd& w = Start({news});
    CAreaWnd* area = w.FindAreaWnd(L"n");
    korv::NewsWidget* widget = WidgetOf(area);
    ASSERT_NE(widget, nullptr);
    // "Eins (1)", k 1, "Other entries (3)" and its three entries.
    ASSERT_TRUE(PumpUntil([&] { return widget->RssRows().size() == 6u; }, kWaitMs));
    // Carries out the pending paint before the menu clicks read the positions of the rows.
    UpdateWindow(area->Hwnd());
    // Each mark goes to a different entry, so a mark stored in the wrong list shows up below. The
    // row is looked up by title each time, as a change to the list may move the others.
    MenuOnRow(*area, *widget, RowOf(*widget, L"k 0"), korv::area::kCmdNewsToggleStar);
    MenuOnRow(*area, *widget, RowOf(*widget, L"k 2"), korv::area::kCmdNewsToggleRead);
    MenuOnRow(*area, *widget, RowOf(*widget, L"k 3"), korv::area::kCmdNewsHide);
    UpdateWindow(area->Hwnd());
    // Row 0 is the heading of "Eins".
    widget->ToggleRssGroup(0);
    korv::Config cfg = Saved();
    ASSERT_EQ(cfg.areas.size(), 1u);
    const korv::AreaCfg& saved = cfg.areas[0];
    // The marks are stored by the link of an entry, not by its row or title, so they can be
    // matched to entries that are loaded again later.
    EXPECT_EQ(saved.feedStarred, (std::vector<std::wstring>{L"http://n.example/k/0"}));
    EXPECT_EQ(saved.feedRead, (std::vector<std::wstring>{L"http://n.example/k/2"}));
    EXPECT_EQ(saved.feedDismissed, (std::vector<std::wstring>{L"http://n.example/k/3"}));
    ASSERT_EQ(saved.feedGroups.size(), 1u);
    EXPECT_TRUE(saved.feedGroups[0].collapsed);

    korv::CMainWnd& again = Restart();
    // The restarted program has its own windows, so the widget must be looked up again; the old
    // pointer must not be used any more.
    widget = WidgetOf(again.FindAreaWnd(L"n"));
    ASSERT_NE(widget, nullptr);
    // The load after the restart shows the entries but the dismissed one, with their marks.
    ASSERT_TRUE(PumpUntil([&] { return !widget->RssUpdated().empty(); }, kWaitMs));
    std::vector<std::wstring> titles = Titles(*widget);
    // The two headings keep their places at the front; the entries behind them are sorted, so the
    // check does not depend on their order. "k 1" is absent because its group is collapsed, "k 3"
    // because it was dismissed.
    std::sort(titles.begin() + 2, titles.end());
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Eins", korv::Tr(541), L"k 0", L"k 2"}));
    EXPECT_TRUE(widget->RssRows()[0].collapsed);
    EXPECT_TRUE(widget->IsFeedItemStarred(widget->RssRows()[RowOf(*widget, L"k 0")]));
    // A star does not mark an entry as read; the two marks are independent.
    EXPECT_FALSE(widget->IsFeedItemRead(widget->RssRows()[RowOf(*widget, L"k 0")]));
    EXPECT_TRUE(widget->IsFeedItemRead(widget->RssRows()[RowOf(*widget, L"k 2")]));
    EXPECT_EQ(widget->RssDismissedCount(), 1);
}

TEST_F(MainNews, AHeldAnswerDoesNotHoldTheProgramsEnd) {
    korv::AreaCfg news = Area(L"n", 60, 60, 320, 400, L"rss");
    news.url = feedtest::LocalServer::Get().Url(L"/slow?every=1");
    news.feeds = korv::MergeFeedList(news.url, {});
    korv::CMainWnd& w = Start({news});
    korv::NewsWidget* widget = WidgetOf(w.FindAreaWnd(L"n"));
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->RssLoading());
    // The widget reports loading right after the start, but the end is only put to the test once a
    // thread is really waiting for the server.
    ASSERT_TRUE(PumpUntil([] { return korv::LoadThreads::Instance().Running() == 1; }, kWaitMs));
    // The answer would take 100 s; closing the area cancels its fetch and the end waits for the thread.
    main->Shutdown();
    // Shutdown returns after the thread has finished, so no load is left that could report to a
    // widget already gone.
    EXPECT_EQ(korv::LoadThreads::Instance().Running(), 0);
    // This log line would mean that the program gave up waiting while loads were still active.
    EXPECT_FALSE(apptest::LogHas(Log(), L"Ladevorgänge beim Beenden noch aktiv"));
}

}  // namespace
