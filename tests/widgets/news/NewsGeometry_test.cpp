// The row geometry a news list keeps between paints, and the parts of the
// list a pointer move repaints.
#include "widgets/news/NewsWidget.h"

#include "fw/MemoryDc.h"
#include "widgets/WidgetTestHost.h"
#include "widgets/feeds/FeedMerge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using korv::FeedItem;
using korv::NewsWidget;

// Every paint in this file uses the same colours, so a difference in the measured rows never comes
// from them.
constexpr korv::WidgetColors kColors{RGB(230, 230, 230), RGB(30, 34, 40), RGB(0, 120, 215)};

FeedItem Item(const std::wstring& title, const std::wstring& summary = L"") {
    FeedItem item;
    item.title = title;
    item.link = L"http://n.example/" + std::to_wstring(title.size()) + L"/" + title.substr(0, 8);
    item.feedTitle = L"Feed";
    item.dateText = L"01.01.2024 10:00";
    item.summary = summary;
    return item;
}

// Two titles or summaries are long enough to wrap in a narrow list and two rows are short, so a
// change of width alters some heights and not others.
std::vector<FeedItem> Items() {
    return {Item(L"Short"), Item(L"A title long enough to need a second line in a narrow list of news", L"A summary."),
            Item(L"Another short one", L"A summary long enough to wrap onto a second line in a narrow list."),
            Item(L"Word")};
}

// One news widget on its own host, loaded and painted into a memory DC.
struct Loaded {
    // The host must stay declared before the widget: the widget is built on a reference to it and
    // is destroyed first.
    widgettest::TestWidgetHost host;
    NewsWidget widget{host};

    explicit Loaded(const korv::AreaCfg& record, std::vector<FeedItem> items) {
        // The record is in place before the load arrives, so the widget sees its final settings
        // from the start.
        host.record = record;
        auto payload = std::make_unique<korv::FeedLoadResult>();
        payload->ok = true;
        payload->result.items = std::move(items);
        // The count is read from the payload because the parameter has been moved from by now.
        payload->result.itemTotal = static_cast<int>(payload->result.items.size());
        payload->feedsLoaded = 1;
        payload->generation = host.Generations().feed;
        widget.OnRssLoaded(std::move(payload));
    }
    void Paint(const RECT& body) {
        // Right and bottom serve as width and height, which holds only for a body that starts at
        // 0,0.
        fw::MemoryDc dc(body.right, body.bottom);
        widget.Paint(dc.Hdc(), body, kColors);
    }
};

korv::AreaCfg NewsRecord() {
    korv::AreaCfg record;
    record.kind = L"rss";
    record.url = L"http://n.example/feed";
    record.feedSummary = true;
    return record;
}

// Whatever changed since the last paint, the heights are those a fresh list
// measures for the same state.
TEST(NewsGeometry, KeptHeightsFollowEveryChangeOfTheirInputs) {
    // Each change gets the painted list and the body of the second paint, so it can touch the
    // widget, its host's record or the width alone.
    struct Case {
        const char* change;
        void (*apply)(Loaded& list, RECT& body);
    } cases[] = {
        {"narrower", [](Loaded&, RECT& body) { body.right = 180; }},
        {"wider", [](Loaded&, RECT& body) { body.right = 900; }},
        {"starred behind its back",
         [](Loaded& list, RECT&) {
             // The record is replaced in the host without a call to the widget, so only the next
             // paint can find out that row 1 now has a star.
             korv::AreaCfg record = list.host.record;
             record.feedStarred = {korv::FeedItemKey(list.widget.RssRows()[1])};
             list.host.record = record;
         }},
        {"starred through the menu", [](Loaded& list, RECT&) { list.widget.ToggleRssStar(0); }},
        {"summaries off", [](Loaded& list, RECT&) { list.host.record.feedSummary = false; }},
        {"searched", [](Loaded& list, RECT&) { list.widget.OnSearchChanged(L"short"); }},
        {"dpi", [](Loaded& list, RECT&) { list.host.dpi = 144; }},
    };
    for (const Case& c : cases) {
        RECT body{0, 0, 320, 600};
        Loaded list(NewsRecord(), Items());
        // This first paint makes the widget keep heights for the old state. Without it the second
        // paint would measure everything anew and the comparison would prove nothing.
        list.Paint(body);
        c.apply(list, body);
        list.Paint(body);

        // The fresh list takes over the changed record, DPI and search before its first paint, so
        // it has never measured the old state.
        Loaded fresh(list.host.record, Items());
        fresh.host.dpi = list.host.dpi;
        // The search text is derived from the row count. Only the search leaves fewer than four
        // rows: "short" matches "Short" and "Another short one", which makes two.
        fresh.widget.OnSearchChanged(list.widget.RssRows().size() < Items().size() ? L"short" : L"");
        fresh.Paint(body);
        EXPECT_EQ(list.widget.RssRowHeights(), fresh.widget.RssRowHeights()) << c.change;
        EXPECT_EQ(list.widget.RssRowTops(), fresh.widget.RssRowTops()) << c.change;
        EXPECT_EQ(list.widget.RssContentHeight(), fresh.widget.RssContentHeight()) << c.change;
    }
}

// Row tops count from the list's top edge. The test never scrolls, so no scroll offset is
// subtracted, and the 5 px at the right edge are not part of a row's repaint.
RECT RowRect(const NewsWidget& widget, int row) {
    const RECT& list = widget.RssListRect();
    const int top = list.top + widget.RssRowTops()[static_cast<size_t>(row)];
    return RECT{list.left, top, list.right - 5, top + widget.RssRowHeights()[static_cast<size_t>(row)]};
}

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// A move repaints the rows whose hover look changes and nothing else: the
// row left and the row entered, or the dismiss box the pointer crossed into
// or out of.
TEST(NewsGeometry, APointerMoveRepaintsOnlyWhatItsHoverChanges) {
    const RECT body{0, 0, 320, 600};
    Loaded list(NewsRecord(), Items());
    list.Paint(body);
    NewsWidget& widget = list.widget;
    auto title = [&](int row) {
        return POINT{20, widget.RssListRect().top + widget.RssRowTops()[static_cast<size_t>(row)] + 8};
    };
    auto box = [&](int row) {
        const RECT r = widget.RssHideBoxRect(row);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    // The steps run in order on one widget, and each expected repaint depends on the hover the
    // step before it left. The rectangles are computed once, up front, as no step moves a row.
    struct Step {
        const char* what;
        POINT at;
        bool leave;
        std::vector<RECT> repainted;
    } steps[] = {
        {"onto row 0", title(0), false, {RowRect(widget, 0)}},
        {"within row 0", POINT{title(0).x + 30, title(0).y + 2}, false, {}},
        {"onto the box of row 0", box(0), false, {widget.RssHideBoxRect(0)}},
        {"within the box", POINT{box(0).x + 1, box(0).y}, false, {}},
        {"off the box", title(0), false, {widget.RssHideBoxRect(0)}},
        {"onto row 2", title(2), false, {RowRect(widget, 0), RowRect(widget, 2)}},
        {"out of the area", POINT{}, true, {RowRect(widget, 2)}},
    };
    for (const Step& step : steps) {
        // Cleared before each step, so that only the repaints of this one move are compared.
        list.host.invalidated.clear();
        if (step.leave)
            widget.OnMouseLeave();
        else
            widget.OnMouse(WM_MOUSEMOVE, step.at, 0);
        // The counts must agree before the loop below may index both lists. The order counts too:
        // moving from row 0 to row 2 reports row 0 first.
        ASSERT_EQ(list.host.invalidated.size(), step.repainted.size()) << step.what;
        for (size_t i = 0; i < step.repainted.size(); ++i)
            EXPECT_TRUE(Same(list.host.invalidated[i], step.repainted[i])) << step.what;
    }
    // -1 stands for no row under the pointer.
    EXPECT_EQ(widget.RssHoverRow(), -1);
}

}  // namespace
