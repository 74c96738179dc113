/*
 * Drives a news widget on a test host through loads, paints, clicks, menu commands and
 * accessibility calls, and checks its rows, texts and stored marks. The fixture hands a finished
 * load to OnRssLoaded and then paints, since the click points are computed from the row positions.
 * The host's record is shared state: the widget writes dismissals, stars, read marks and collapsed
 * groups into it, and the tests both prepare and read it. Shell opens and message boxes are caught
 * by seams that record the request.
 */
#include "widgets/news/NewsWidget.h"

#include "areahost/AreaCommandIds.h"
#include "areahost/AreaKeyActions.h"
#include "areahost/AreaMessages.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/MemoryDc.h"
#include "fw/MessageBoxSeam.h"
#include "support/Pixels.h"
#include "support/UiLanguage.h"
#include "widgets/WidgetTestHost.h"
#include "widgets/feeds/FeedMerge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using korv::FeedItem;
using korv::NewsWidget;

// It starts at 0,0, so right and bottom can also serve as the size of the memory DC.
constexpr RECT kBody{0, 0, 320, 600};

FeedItem Item(const std::wstring& title, const std::wstring& link = L"") {
    FeedItem item;
    item.title = title;
    item.link = link.empty() ? L"http://n.example/" + title : link;
    item.feedTitle = L"Feed";
    return item;
}

// The constructor fills in the record of a news area with one address and no summaries. Tests
// change the record before a load, or paint again after a change.
class News : public ::testing::Test {
protected:
    News() : widget(host) {
        host.record.kind = L"rss";
        host.record.url = L"http://n.example/feed";
        host.record.feedSummary = false;
    }
    // A successful load of these items, as the loader hands it over.
    void Load(std::vector<FeedItem> items, std::vector<FeedItem> hidden = {}, const std::wstring& error = L"") {
        auto payload = std::make_unique<korv::FeedLoadResult>();
        payload->ok = true;
        payload->result.items = std::move(items);
        payload->result.hidden = std::move(hidden);
        // Counted after the move, from the payload, because the parameter no longer holds the
        // items.
        payload->result.itemTotal = static_cast<int>(payload->result.items.size());
        // The error may be set although ok is true: that is a partial failure, with items from the
        // feeds that did load.
        payload->error = error;
        payload->feedsLoaded = 1;
        payload->generation = host.Generations().feed;
        // The payload now belongs to the widget and must not be used afterwards.
        widget.OnRssLoaded(std::move(payload));
        PaintNow();
    }
    void PaintNow() {
        fw::MemoryDc dc(kBody.right, kBody.bottom);
        widget.Paint(dc.Hdc(), kBody, korv::WidgetColors{RGB(230, 230, 230), RGB(30, 34, 40), RGB(0, 120, 215)});
    }
    // A point in the middle of a row's title, or on its dismiss box.
    POINT OnRow(int row) const {
        return POINT{20, widget.RssListRect().top + widget.RssRowTops()[static_cast<size_t>(row)] + 8};
    }
    POINT OnBox(int row) const {
        const RECT box = widget.RssHideBoxRect(row);
        return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    }
    // For payloads a test fills in itself, such as failed loads. The generation is set here, so
    // callers can leave it out.
    void Load(std::unique_ptr<korv::FeedLoadResult> payload) {
        payload->generation = host.Generations().feed;
        widget.OnRssLoaded(std::move(payload));
        PaintNow();
    }
    std::vector<acc::AccChild> AccChildren() {
        std::vector<acc::AccChild> children;
        widget.AppendAccChildren(children);
        return children;
    }
    // Press and release take separate points, so a test can let go on another row or another part
    // of the row.
    void Click(POINT down, POINT up) {
        widget.OnMouse(WM_LBUTTONDOWN, down, 0);
        widget.OnMouse(WM_LBUTTONUP, up, 0);
    }

    // Declared before the widget, which holds on to it: the widget must be built after the host
    // and destroyed before it.
    widgettest::TestWidgetHost host;
    NewsWidget widget;
};

// Press and release on one title open the entry and mark it as read; on one dismiss box they
// remove the entry. Any mix of rows or parts does nothing.
TEST_F(News, APressAndItsReleaseActOnlyOnTheSameRowAndPart) {
    struct Case {
        int downRow;
        bool downBox;
        int upRow;
        bool upBox;
        size_t opened;
        size_t left;  // items left after the click
    } cases[] = {
        {0, false, 0, false, 1, 3}, {0, false, 1, false, 0, 3}, {0, true, 0, true, 0, 2},
        {0, true, 0, false, 0, 3},  {0, false, 0, true, 0, 3},  {0, true, 1, true, 0, 3},
    };
    for (const Case& c : cases) {
        // The cases share one record, so the read mark of the first case and the dismissal of the
        // third must not reach the next one.
        host.record.feedDismissed.clear();
        host.record.feedRead.clear();
        Load({Item(L"a"), Item(L"b"), Item(L"c")});
        std::vector<std::wstring> opened;
        // While the seam lives it receives the open request and reports success, so the test
        // starts no browser.
        korv::ShellOpenSeam seam([&](const korv::ShellOpenRequest& r) {
            opened.push_back(r.verb + L" " + r.path);
            return true;
        });
        Click(c.downBox ? OnBox(c.downRow) : OnRow(c.downRow), c.upBox ? OnBox(c.upRow) : OnRow(c.upRow));
        EXPECT_EQ(opened.size(), c.opened) << c.downRow << c.downBox << c.upRow << c.upBox;
        if (c.opened) {
            EXPECT_EQ(opened[0], L"open http://n.example/a");
            // Opening leaves the entry in the list, so it is still item 0 when its read mark is
            // checked.
            EXPECT_TRUE(widget.IsFeedItemRead(widget.RssItems()[0]));
        }
        EXPECT_EQ(widget.RssItems().size(), c.left) << c.downRow << c.downBox << c.upRow << c.upBox;
    }
}

TEST_F(News, ALinkThatIsNotWebIsNeitherOpenedNorCopied) {
    Load({Item(L"local", L"file:///C:/Windows/notepad.exe"), Item(L"script", L"javascript:alert(1)")});
    std::vector<std::wstring> opened;
    korv::ShellOpenSeam seam([&](const korv::ShellOpenRequest& r) {
        opened.push_back(r.path);
        return true;
    });
    // Each row is tried by click, by the open key and by copying. With a file or script link none
    // of them may open anything or leave a read mark.
    for (int row : {0, 1}) {
        Click(OnRow(row), OnRow(row));
        widget.OnKeyAction(korv::kKeyOpen);
        widget.CopyRssItemToClipboard(row);
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(host.record.feedRead.empty());
    korv::WidgetMenuFacts facts;
    widget.FillMenuFacts(facts, OnRow(0));
    // The menu still knows the row as an entry; only the fact that its link is a web link is
    // missing.
    EXPECT_TRUE(facts.rssItemRow);
    EXPECT_FALSE(facts.rssHttpLink);
}

TEST_F(News, DismissingShowHiddenAndUndoingOnlyTheSecondBatch) {
    FeedItem old = Item(L"old");
    old.hiddenReason = 1;
    // The record already holds the key of the hidden item, as after a dismissal in an earlier run.
    host.record.feedDismissed = {korv::FeedItemKey(old)};
    Load({Item(L"a"), Item(L"b"), Item(L"c")}, {old});
    widget.HideRssItems({0});
    // Dismissing sets the feed retry timer to 2000 ms.
    EXPECT_EQ(host.timers[korv::area::kTimerFeedRetry], 2000u);
    // Rows are numbered as they stand now: "a" is gone, so 0 is "b" and 1 is "c". The repeated 1
    // must not count twice.
    widget.HideRssItems({1, 0, 1});  // "c" and "b" once each
    EXPECT_TRUE(widget.RssItems().empty());
    EXPECT_EQ(widget.RssLastDismissed().size(), 2u);
    // Three dismissals since the load. The key that was in the record beforehand is not part of
    // this count, though the record itself now holds four.
    EXPECT_EQ(widget.RssDismissedCount(), 3);
    // The hidden item shown again and dismissed: counted, but not undoable.
    widget.ToggleRssShowHidden();
    // Only the hidden item that came with the load is shown. The three just dismissed do not come
    // back as rows.
    ASSERT_EQ(widget.RssRows().size(), 1u);
    widget.HideRssItems({0});
    EXPECT_TRUE(widget.RssLastDismissed().empty());
    // The count rises from 3 to 4 while the record stays at four keys, because this item's key was
    // already in it.
    EXPECT_EQ(widget.RssDismissedCount(), 4);
    EXPECT_EQ(host.record.feedDismissed.size(), 4u);
    // Undo takes back the last batch that put keys in: here none.
    widget.HideRssItems({});
    widget.UndoRssHide();
    EXPECT_EQ(host.record.feedDismissed.size(), 4u);
}

// The first call dismisses "a". The rows then close up, so 0 and 1 in the second call are "b" and
// "c". Undo takes these two keys out again, which leaves the key of "a" and lowers the count from
// 3 to 1.
TEST_F(News, UndoRestoresTheSecondBatchOnly) {
    Load({Item(L"a"), Item(L"b"), Item(L"c")});
    widget.HideRssItems({0});
    widget.HideRssItems({0, 1});
    widget.UndoRssHide();
    EXPECT_EQ(host.record.feedDismissed, (std::vector<std::wstring>{L"http://n.example/a"}));
    EXPECT_TRUE(widget.RssLastDismissed().empty());
    EXPECT_EQ(widget.RssDismissedCount(), 1);
}

TEST_F(News, TheOldestStarAndReadMarkGoBeyondTheirCaps) {
    // Pointers to members let the same steps run on both lists, each with its own cap and toggle.
    struct Case {
        std::vector<std::wstring> korv::AreaCfg::*keys;
        size_t cap;
        void (NewsWidget::*toggle)(int);
    } cases[] = {
        {&korv::AreaCfg::feedStarred, 500, &NewsWidget::ToggleRssStar},
        {&korv::AreaCfg::feedRead, 3000, &NewsWidget::ToggleRssRead},
    };
    for (const Case& c : cases) {
        // A reference into the host's record, so it shows what the widget writes there without
        // being fetched again.
        std::vector<std::wstring>& keys = host.record.*c.keys;
        keys.clear();
        // Fills the list exactly to its cap, oldest first, so the next key has to push one out.
        for (size_t i = 0; i < c.cap; ++i)
            keys.push_back(L"k" + std::to_wstring(i));
        Load({Item(L"new")});
        (widget.*c.toggle)(0);
        ASSERT_EQ(keys.size(), c.cap);
        // Adding the new key dropped k0, so k1 is now the oldest and the size stays at the cap.
        EXPECT_EQ(keys.front(), L"k1");
        EXPECT_EQ(keys.back(), L"http://n.example/new");
        (widget.*c.toggle)(0);
        // The second toggle removes the new key and nothing returns for k0, so the stars go from
        // 500 to 499.
        EXPECT_EQ(keys.size(), c.cap - 1);
    }
}

TEST_F(News, MarkAllAsReadLeavesCollapsedGroupsAndHiddenItemsUnread) {
    // Rust is collapsed, so "rust one" has no row of its own, while "go one" and the ungrouped
    // "weather" do.
    host.record.feedGroups = {{L"Rust", L"rust", true}, {L"Go", L"go", false}};
    FeedItem hidden = Item(L"rust hidden");
    hidden.hiddenReason = 2;
    Load({Item(L"rust one"), Item(L"go one"), Item(L"weather")}, {hidden});
    // The hidden item is on show as well, so the test proves that marking skips it even when it
    // has a row.
    widget.ToggleRssShowHidden();
    widget.MarkVisibleRssRead();
    EXPECT_EQ(host.record.feedRead,
              (std::vector<std::wstring>{L"http://n.example/go one", L"http://n.example/weather"}));
    // The rest header cannot be collapsed; a group header can.
    const size_t rest = widget.RssRows().size() - 3;
    // There are six rows: the Rust header, the Go header, "go one", the rest header, "weather" and
    // the appended hidden item. Six minus 3 gives index 3, the rest header.
    ASSERT_EQ(widget.RssRows()[rest].group, -2);
    widget.ToggleRssGroup(static_cast<int>(rest));
    EXPECT_EQ(widget.RssRows()[rest].group, -2);
    widget.ToggleRssGroup(0);
    EXPECT_FALSE(host.record.feedGroups[0].collapsed);
}

TEST_F(News, TheMetaLineShowsTheFeedTitleOnlyWithTwoAddresses) {
    Load({Item(L"a")});
    // The item has no date and the record one address, so this is the height of a row without a
    // meta line.
    const int one = widget.RssRowHeights()[0];
    // Addresses are separated by line breaks. With two of them the feed title is needed to tell
    // the sources apart, and its line makes the row taller.
    host.record.url = L"http://n.example/feed\nhttp://m.example/feed";
    PaintNow();
    EXPECT_GT(widget.RssRowHeights()[0], one);
}

TEST_F(News, TheStatusLineFollowsTheLoadAndItsErrors) {
    Load({Item(L"a")});
    // The expected texts are built from the same text table as the widget's, so the test holds in
    // any interface language.
    EXPECT_EQ(widget.RssStatusText(), fw::FormatText(korv::Tr(92), {widget.RssUpdated(), 1}));
    EXPECT_FALSE(widget.RssStatusIsError());
    // A partial error replaces the status in the error colour.
    Load({Item(L"a")}, {}, L"m.example: HTTP 404");
    // The items did load, but the error text takes the place of the update time and count.
    EXPECT_EQ(widget.RssStatusText(), fw::FormatText(korv::Tr(91), {L"m.example: HTTP 404"}));
    EXPECT_TRUE(widget.RssStatusIsError());
    // A search shows its match count.
    Load({Item(L"a"), Item(L"b")});
    widget.OnSearchChanged(L"b");
    PaintNow();
    // Only a part of the status is compared, as other text may surround the match count. "b"
    // matches one of two items, hence 1 and 2.
    EXPECT_NE(widget.RssStatusText().find(fw::FormatText(korv::Tr(530), {1, 2})), std::wstring::npos)
        << widget.RssStatusText();
    widget.OnSearchChanged(L"zzz");
    PaintNow();
    EXPECT_NE(widget.RssStatusText().find(fw::FormatText(korv::Tr(530), {0, 2})), std::wstring::npos);
    // A search without a match leaves no rows, yet the status still gives the total: 0 of 2.
    EXPECT_TRUE(widget.RssRows().empty());
}

TEST_F(News, ARunningLoadMarksTheStatusOrFillsAnEmptyBody) {
    // A message-only window gives the host a real handle without putting anything on the screen.
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    host.window = window;
    // A local path to a file that is not there, so the load needs no network.
    host.record.url = L"C:\\korvtest-missing\\feed.xml";
    // The feed list is derived from the address, so it has to be rebuilt after the address
    // changes.
    host.record.feeds = korv::MergeFeedList(host.record.url, {});
    Load({Item(L"a")});
    widget.OnMenuCommand(korv::area::kCmdNewsRefresh);
    ASSERT_TRUE(widget.RssLoading());
    PaintNow();
    const std::wstring status = widget.RssStatusText();
    // The mark is two spaces and one arrow, three UTF-16 units in all, so the last three are
    // compared.
    EXPECT_EQ(status.substr(status.size() - 3), L"  ↻");
    // Without rows the body says it loads and the status has no mark.
    widget.HideRssItems({0});
    // The only row was dismissed just before, so this load meets an empty body.
    widget.OnMenuCommand(korv::area::kCmdNewsRefresh);
    PaintNow();
    EXPECT_EQ(widget.RssStatusText().find(L"↻"), std::wstring::npos);
    EXPECT_EQ(widget.RssBodyMessage(), 90);  // "Loading feed …"
    // The widget is stopped while its window still exists.
    widget.Stop();
    DestroyWindow(window);
}

TEST_F(News, HiddenCountsMakeTheStatusAToggle) {
    // A reason of 2 marks a duplicate, here one that the load sorted out.
    FeedItem dup = Item(L"dup");
    dup.hiddenReason = 2;
    auto payload = std::make_unique<korv::FeedLoadResult>();
    payload->ok = true;
    payload->result.items = {Item(L"a")};
    payload->result.hidden = {dup};
    // The payload states this count itself, and the fixture's item loader has no parameter for it,
    // so the payload is built by hand.
    payload->result.duplicateCount = 1;
    payload->generation = host.Generations().feed;
    widget.OnRssLoaded(std::move(payload));
    PaintNow();
    EXPECT_NE(widget.RssStatusText().find(fw::FormatText(korv::Tr(519), {1, 1, 0, 0, korv::Tr(520)})),
              std::wstring::npos)
        << widget.RssStatusText();
    const RECT toggle = widget.RssToggleRect();
    // The click point is computed from this rectangle, so an empty one must end the test here.
    ASSERT_FALSE(IsRectEmpty(&toggle));
    const POINT p{toggle.left + 10, (toggle.top + toggle.bottom) / 2};
    Click(p, p);
    // The click brings the duplicate up below "a", which makes two rows.
    EXPECT_EQ(widget.RssRows().size(), 2u);
}

TEST_F(News, TheEmptyBodySaysWhyItIsEmpty) {
    // The message depends on why there are no rows: an empty feed gives 93, while a search or
    // include keywords that let nothing through give 98. With a row to show it is 0, no message.
    struct Case {
        const wchar_t* keywords;
        const wchar_t* search;
        std::vector<FeedItem> items;
        int message;
    } cases[] = {
        {L"", L"", {}, 93},               // "The feed contains no entries."
        {L"", L"zzz", {Item(L"a")}, 98},  // a search without match
        {L"rust", L"", {}, 98},           // include keywords that let nothing through
        {L"", L"", {Item(L"a")}, 0},
    };
    for (const Case& c : cases) {
        host.record.feedKeywords = c.keywords;
        // The search text outlives a load, so each case sets its own, even an empty one.
        widget.OnSearchChanged(c.search);
        auto payload = std::make_unique<korv::FeedLoadResult>();
        payload->ok = true;
        payload->result.items = c.items;
        // The total is 3 in all cases. It does not decide the message by itself: the first and
        // third case both bring no items and differ only in the keywords.
        payload->result.itemTotal = 3;
        payload->generation = host.Generations().feed;
        widget.OnRssLoaded(std::move(payload));
        PaintNow();
        EXPECT_EQ(widget.RssBodyMessage(), c.message) << c.keywords << "|" << c.search;
    }
}

TEST_F(News, APartialErrorPaintsTheStatusInTheErrorColour) {
    // Counts the pixels in the error colour below the list: all pixels of the strip minus those
    // that differ from that colour.
    auto errorInk = [this](const std::wstring& error) {
        Load({Item(L"a")}, {}, error);
        fw::MemoryDc dc(kBody.right, kBody.bottom);
        widget.Paint(dc.Hdc(), kBody, korv::WidgetColors{RGB(230, 230, 230), RGB(30, 34, 40), RGB(0, 120, 215)});
        // GDI may hold drawing calls back in a batch, so they are flushed before the bitmap's
        // pixels are read.
        GdiFlush();
        const RECT strip{kBody.left, widget.RssListRect().bottom, kBody.right, kBody.bottom};
        const int all = (strip.right - strip.left) * (strip.bottom - strip.top);
        return all - korvtest::CountDiffering(dc, strip, 0xEB6E5A);
    };
    EXPECT_GT(errorInk(L"m.example: HTTP 404"), 10);
    // Without an error not one pixel has the colour, so the count above comes from the error text
    // and not from other parts of the strip.
    EXPECT_EQ(errorInk(L""), 0);
}

TEST_F(News, AccessibleRowsNameEntriesAndHeadersInBothLanguages) {
    host.record.feedGroups = {{L"Rust", L"rust", false}, {L"Go", L"go", true}};
    FeedItem dated = Item(L"rust one");
    dated.dateText = L"2026-03-01 09:30";
    dated.summary = L"Borrowing explained";
    // This entry has no feed title, date or summary, so its help text shrinks to the read state.
    // Its file link makes it the one that cannot be invoked.
    FeedItem bare = Item(L"weather", L"file:///C:/weather.xml");
    bare.feedTitle.clear();
    // The read mark is stored before the load, so the first entry is announced as read and the
    // last as unread.
    host.record.feedRead = {korv::FeedItemKey(dated)};
    Load({dated, Item(L"go one"), bare});
    // Rust, its entry, Go (collapsed), the rest header and its entry.
    ASSERT_EQ(widget.RssRows().size(), 5u);
    struct Case {
        const wchar_t* language;
        std::wstring rust, dated, go, other, bare;
    } cases[] = {
        {L"en", L"Rust, group with 1 entries, expanded", L"Feed, 2026-03-01 09:30, read. Borrowing explained",
         L"Go, group with 1 entries, collapsed", L"Other entries, group with 1 entries, expanded", L"unread"},
        {L"de", L"Rust, Gruppe mit 1 Einträgen, ausgeklappt", L"Feed, 2026-03-01 09:30, gelesen. Borrowing explained",
         L"Go, Gruppe mit 1 Einträgen, eingefaltet", L"Weitere Beiträge, Gruppe mit 1 Einträgen, ausgeklappt",
         L"ungelesen"},
    };
    for (const Case& c : cases) {
        // The language holds until the end of this pass, so each case runs wholly in its own.
        korvtest::UiLanguage language(c.language);
        widget.RebuildRssList();  // the rest header's title is taken at the rebuild
        const std::vector<acc::AccChild> children = AccChildren();
        // One child per row. The collapsed Go group has only its header, though that still counts
        // its one entry.
        ASSERT_EQ(children.size(), 5u) << c.language;
        const int kinds[] = {acc::kAccFeedHeading, acc::kAccFeedEntry, acc::kAccFeedHeading, acc::kAccFeedHeading,
                             acc::kAccFeedEntry};
        for (size_t i = 0; i < children.size(); ++i)
            EXPECT_EQ(children[i].kind, kinds[i]) << i;
        EXPECT_EQ(children[0].name, c.rust);
        EXPECT_TRUE(children[0].helpText.empty());
        EXPECT_EQ(children[1].name, L"rust one");
        EXPECT_EQ(children[1].helpText, c.dated);
        EXPECT_EQ(children[2].name, c.go);
        EXPECT_EQ(children[3].name, c.other);
        EXPECT_EQ(children[4].name, L"weather");
        EXPECT_EQ(children[4].helpText, c.bare) << "neither feed, date nor summary";
        // Headers toggle and web entries open; an entry with another link offers nothing.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_TRUE(children[i].invokable) << i;
        // Invoking would open the link, and a file link is never opened.
        EXPECT_FALSE(children[4].invokable);
    }
}

TEST_F(News, InvokingAnAccessibleRowTogglesItsGroupOrOpensItsEntry) {
    host.record.feedGroups = {{L"Rust", L"rust", false}};
    Load({Item(L"rust one"), Item(L"weather")});
    std::vector<std::wstring> opened;
    korv::ShellOpenSeam seam([&](const korv::ShellOpenRequest& r) {
        opened.push_back(r.path);
        return true;
    });
    // Children are numbered like the rows: 0 is the Rust header and 1 the entry below it.
    widget.InvokeAccChild(1);
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"http://n.example/rust one"}));
    EXPECT_EQ(host.record.feedRead, (std::vector<std::wstring>{L"http://n.example/rust one"}));
    widget.InvokeAccChild(0);
    EXPECT_TRUE(host.record.feedGroups[0].collapsed);
    PaintNow();
    const std::vector<acc::AccChild> children = AccChildren();
    // The three left are the Rust header, the rest header and "weather".
    ASSERT_EQ(children.size(), 3u) << "the collapsed group lists its header only";
    EXPECT_EQ(children[0].name, fw::FormatText(korv::Tr(591), {L"Rust", 1, korv::Tr(592)}));
    // With three rows the last index is 2, so 3 is the first one out of range.
    widget.InvokeAccChild(3);  // beyond the rows: nothing
    widget.InvokeAccChild(-1);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(News, AccessibleRowBoundsAreOnTheScreenAndCutToTheList) {
    // Accessible bounds are in screen coordinates, so the host needs a real window whose position
    // on the screen is known.
    const widgettest::ScreenWindow window(host, kBody.right, kBody.bottom);
    ASSERT_TRUE(window.Hwnd());
    std::vector<FeedItem> items;
    for (int i = 0; i < 100; ++i)  // rows of at least 12 px, whatever the font
        items.push_back(Item(L"entry " + std::to_wstring(i)));
    Load(items);
    const RECT list = widget.RssListRect();
    // More than two list heights of content keep the scroll position below within range and leave
    // rows under the view.
    ASSERT_GT(widget.RssContentHeight(), 2 * (list.bottom - list.top));
    // Scrolled so that the first row is out of view and the second cut by the list's top.
    const int scroll = widget.RssRowTops()[1] + 5;
    widget.ScrollRssList(scroll);
    // Had the position been limited to a smaller value, the rectangles computed below would be
    // wrong.
    ASSERT_EQ(widget.RssScroll(), scroll);
    const std::vector<acc::AccChild> children = AccChildren();
    ASSERT_EQ(children.size(), items.size());
    // The uncut row in the widget's coordinates: tops count from the start of the content, so the
    // scroll position is taken off.
    auto full = [&](size_t row) {
        const int top = list.top + widget.RssRowTops()[row] - scroll;
        return RECT{list.left, top, list.right, top + widget.RssRowHeights()[row]};
    };
    // Out of view: the whole rectangle; in view: the part inside the list.
    int cutAtTop = 0, inside = 0, below = 0;
    // Sorts each row by where it lies. A row cut by the list's bottom edge is checked like the
    // others but enters none of the three counts.
    for (size_t i = 0; i < children.size(); ++i) {
        const RECT row = full(i);
        RECT visible{};
        // Rectangles that only touch do not intersect, so a row that starts exactly at the list's
        // bottom is off screen.
        const bool shown = IntersectRect(&visible, &row, &list) != 0;
        EXPECT_EQ(children[i].offScreen, !shown) << i;
        const RECT expected = window.OnScreen(shown ? visible : row);
        EXPECT_TRUE(EqualRect(&children[i].bounds, &expected))
            << i << ": " << children[i].bounds.top << ".." << children[i].bounds.bottom;
        cutAtTop += shown && row.top < list.top;
        inside += shown && row.top >= list.top && row.bottom <= list.bottom;
        below += row.top >= list.bottom;
    }
    EXPECT_TRUE(children[0].offScreen);
    // Row 1 starts 5 px above the list, so its bounds must begin at the list's top edge and not at
    // its own.
    EXPECT_EQ(children[1].bounds.top, list.top + window.Origin().y);
    EXPECT_EQ(cutAtTop, 1);
    EXPECT_GT(inside, 5);
    EXPECT_GT(below, 5);
    // The window is local and goes before the fixture's widget does, so the widget is stopped
    // while the window exists.
    widget.Stop();
}

TEST_F(News, TheFeedErrorsBoxListsEveryFailedFeed) {
    struct Shown {
        HWND owner;
        std::wstring text, caption;
        UINT type;
    };
    std::vector<Shown> shown;
    // Records each box and answers OK at once, so nothing waits for a user.
    fw::MessageBoxSeam seam([&](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
        shown.push_back({owner, text, caption, type});
        return IDOK;
    });
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    host.window = window;
    // No failed feed: no box, and the menu offers none.
    Load({Item(L"a")});
    // Both ways to the box are tried, the menu command and the direct call.
    widget.OnMenuCommand(korv::area::kCmdNewsErrors);
    widget.ShowRssErrors();
    EXPECT_TRUE(shown.empty());
    korv::WidgetMenuFacts facts;
    widget.FillMenuFacts(facts, OnRow(0));
    EXPECT_FALSE(facts.rssFeedFailed);

    // A partial load: the box lists each address with its error below it, in order; a "%" in
    // an address is not taken for a placeholder.
    auto partial = std::make_unique<korv::FeedLoadResult>();
    partial->ok = true;
    partial->result.items = {Item(L"a")};
    // The addresses are given in the order the box must keep. The first contains %d and %s, which
    // have to come out unchanged.
    partial->result.failed = {{L"http://m.example/feed?q=%d%s", L"HTTP 404"}, {L"http://o.example/rss", L"timeout"}};
    partial->error = L"m.example: HTTP 404";
    Load(std::move(partial));
    widget.FillMenuFacts(facts, OnRow(0));
    EXPECT_TRUE(facts.rssFeedFailed);
    {
        // The braces end the English setting before the German one begins. The box text is made
        // during the call, so each box gets the language in force at that moment.
        korvtest::UiLanguage english(L"en");
        widget.OnMenuCommand(korv::area::kCmdNewsErrors);
    }
    {
        korvtest::UiLanguage german(L"de");
        widget.ShowRssErrors();
    }
    ASSERT_EQ(shown.size(), 2u);
    const std::wstring list = L"http://m.example/feed?q=%d%s\n    HTTP 404\nhttp://o.example/rss\n    timeout\n";
    EXPECT_EQ(shown[0].text, L"These feeds could not be loaded:\n\n" + list);
    EXPECT_EQ(shown[1].text, L"Diese Feeds konnten nicht geladen werden:\n\n" + list);
    for (const Shown& s : shown) {
        EXPECT_EQ(s.owner, host.window);
        EXPECT_EQ(s.caption, L"Korvala");
        EXPECT_EQ(s.type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    }

    // A load that failed whole keeps its failed feeds for the box; the next good load clears them.
    auto failed = std::make_unique<korv::FeedLoadResult>();
    // Unlike the partial load, this one failed as a whole and brings no items, but its failed list
    // must still reach the box.
    failed->ok = false;
    failed->error = L"n.example: no answer";
    failed->result.failed = {{L"http://n.example/feed", L"no answer"}};
    Load(std::move(failed));
    widget.ShowRssErrors();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[2].text.find(L"http://n.example/feed\n    no answer\n"), std::wstring::npos) << shown[2].text;
    // The address belonged to the partial load, so its absence shows that each load replaces the
    // list instead of adding to it.
    EXPECT_EQ(shown[2].text.find(L"o.example"), std::wstring::npos);
    Load({Item(L"a")});
    widget.ShowRssErrors();
    // Still three: after a load without failures the call shows no box.
    EXPECT_EQ(shown.size(), 3u);
    // The host outlives this test's body, so it must not keep the handle of a destroyed window.
    host.window = nullptr;
    DestroyWindow(window);
}

}  // namespace
