// The snippets widget on a test host: the pixels of rows, headers, hover,
// protected snippets and the scroll bar; the wheel by 28 px a notch; a click
// on a header collapsing its section into `snippetCollapsed`; the favourite
// and delete commands and a text added, up to the 1000 limit.
#include "widgets/snippets/SnippetsWidget.h"

#include "areahost/AreaCommandIds.h"
#include "fw/MemoryDc.h"
#include "support/Pixels.h"
#include "core/PaintHelpers.h"
#include "widgets/WidgetTestHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korv::BlendColor;
using korvtest::Rgb;
using korvtest::RgbAt;

constexpr COLORREF kText = RGB(240, 240, 240);
constexpr COLORREF kBody = RGB(30, 40, 50);
constexpr COLORREF kAccent = RGB(0, 120, 215);

// Row 0 the favourites header, 1 "Fav" in it, 2 "Fav" again, 3 "Plain", 4
// "Secret" (protected), 5 the header of "G", 6 "In G".
const wchar_t kText5[] = L"@favorit\nFav\nf\n---\nPlain\np\n---\n@geschuetzt\nSecret\ns\n---\n@gruppe: G\nIn G\ng\n";

class SnippetsWidgetTest : public testing::Test {
protected:
    void SetUp() override {
        host.record.kind = L"snippets";
        host.record.snippetText = kText5;
        host.body = RECT{0, 0, 240, 300};
    }
    std::unique_ptr<fw::MemoryDc> Paint() {
        auto dib = std::make_unique<fw::MemoryDc>(host.body.right, host.body.bottom);
        RECT all{0, 0, dib->Width(), dib->Height()};
        FillRect(dib->Hdc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SelectObject(dib->Hdc(), host.AreaFont());
        widget.Paint(dib->Hdc(), host.body, korv::WidgetColors{kText, kBody, kAccent});
        return dib;
    }
    // A pixel left of every text of the row, above its bottom line.
    static POINT FillPoint(const RECT& r) { return POINT{r.left + 4, r.top + 3}; }

    widgettest::TestWidgetHost host;
    korv::SnippetsWidget widget{host};
};

TEST_F(SnippetsWidgetTest, RowsStartBelowTheSearchRowAndShowHover) {
    widget.OnMouse(WM_MOUSEMOVE, POINT{50, 26 + 28 * 2 + 5}, 0);
    auto dib = Paint();
    ASSERT_EQ(widget.Rows().size(), 7u);
    ASSERT_EQ(widget.RowRects().size(), 7u);
    // The hover was taken from the rows of no paint yet; it comes with the next move.
    EXPECT_EQ(widget.HoverRow(), -1);
    for (int i = 0; i < 7; ++i) {
        const RECT& r = widget.RowRects()[static_cast<size_t>(i)];
        EXPECT_EQ(r.top, 26 + 28 * i) << i;
        EXPECT_EQ(r.bottom, 26 + 28 * (i + 1)) << i;
        EXPECT_EQ(r.right, 240) << i;  // no overflow, no scroll bar
        // The unhovered rows leave the background; every row has its line.
        EXPECT_EQ(RgbAt(*dib, FillPoint(r).x, FillPoint(r).y), 0u) << i;
        EXPECT_EQ(RgbAt(*dib, 20, r.bottom - 1), Rgb(BlendColor(kBody, kText, 18))) << i;
        EXPECT_EQ(RgbAt(*dib, 5, r.bottom - 1), 0u) << i;
    }
    widget.OnMouse(WM_MOUSEMOVE, POINT{50, 26 + 28 * 2 + 5}, 0);
    EXPECT_EQ(widget.HoverRow(), 2);
    dib = Paint();
    POINT p = FillPoint(widget.RowRects()[2]);
    EXPECT_EQ(RgbAt(*dib, p.x, p.y), Rgb(BlendColor(kBody, kText, 14)));
    // A header is marked fainter.
    widget.OnMouse(WM_MOUSEMOVE, POINT{50, 26 + 5}, 0);
    dib = Paint();
    p = FillPoint(widget.RowRects()[0]);
    EXPECT_EQ(RgbAt(*dib, p.x, p.y), Rgb(BlendColor(kBody, kText, 10)));
    EXPECT_EQ(widget.SnippetItemHitTest(POINT{50, 10}), -1);  // the search row
    host.visible = false;
    EXPECT_EQ(widget.SnippetItemHitTest(POINT{50, 26 + 5}), -1);
}

TEST_F(SnippetsWidgetTest, AProtectedRowShowsItsDotsAtTheRight) {
    auto dib = Paint();
    const uint32_t dots = Rgb(BlendColor(kBody, kText, 45));
    auto count = [&](int row) {
        const RECT& r = widget.RowRects()[static_cast<size_t>(row)];
        int n = 0;
        for (int y = r.top; y < r.bottom - 1; ++y)
            for (int x = r.right / 2; x < r.right; ++x)
                n += RgbAt(*dib, x, y) == dots;
        return n;
    };
    EXPECT_GT(count(4), 10);
    EXPECT_EQ(count(3), 0);
    EXPECT_EQ(count(2), 0);
}

TEST_F(SnippetsWidgetTest, ALowBodyHasNoSearchRowAndScrollsBy28PxANotch) {
    host.body = RECT{0, 0, 200, 60};
    auto dib = Paint();
    EXPECT_EQ(widget.RowRects()[0].top, 0);
    // 7 rows of 28 px in 60 px.
    EXPECT_EQ(widget.MaxScroll(), 7 * 28 - 60);
    EXPECT_EQ(widget.RowRects()[0].right, 200 - 6);
    // The thumb: max(16, 60 × 60 / 196) = 18 px at the top.
    EXPECT_EQ(RgbAt(*dib, 197, 2), 0x788296u);
    EXPECT_EQ(RgbAt(*dib, 197, 17), 0x788296u);
    EXPECT_EQ(RgbAt(*dib, 197, 19), 0u);
    EXPECT_EQ(RgbAt(*dib, 199, 5), 0u);
    struct Step {
        int delta, offset;
    };
    const Step steps[] = {{-120, 28}, {-240, 84}, {60, 70}, {-1200, 136}, {120, 108}, {2400, 0}};
    for (const Step& s : steps) {
        widget.OnWheel(s.delta, POINT{10, 10});
        EXPECT_EQ(widget.ScrollOffset(), s.offset) << s.delta;
    }
    widget.OnWheel(-1200, POINT{10, 10});
    dib = Paint();
    EXPECT_EQ(widget.RowRects()[0].top, -136);
    // The thumb at the bottom.
    EXPECT_EQ(RgbAt(*dib, 197, 59), 0x788296u);
    EXPECT_EQ(RgbAt(*dib, 197, 41), 0u);
    host.dpi = 144;
    widget.OnWheel(120, POINT{10, 10});
    EXPECT_EQ(widget.ScrollOffset(), 136 - 42);
}

TEST_F(SnippetsWidgetTest, AClickOnAHeaderCollapsesItsSection) {
    Paint();
    const POINT header{50, 26 + 5};
    widget.OnMouse(WM_LBUTTONDOWN, header, 0);
    widget.OnMouse(WM_LBUTTONUP, header, 0);
    EXPECT_EQ(host.record.snippetCollapsed, L"\u2605\n");
    EXPECT_EQ(host.changes, 1);
    Paint();
    ASSERT_EQ(widget.Rows().size(), 6u);
    EXPECT_TRUE(widget.Rows()[0].collapsed);
    // A release on another row than the press does nothing.
    widget.OnMouse(WM_LBUTTONDOWN, header, 0);
    widget.OnMouse(WM_LBUTTONUP, POINT{50, 26 + 28 * 5 + 5}, 0);
    EXPECT_EQ(host.changes, 1);
    EXPECT_EQ(widget.PressedRow(), -1);
    widget.OnMouse(WM_LBUTTONDOWN, header, 0);
    widget.OnMouse(WM_LBUTTONUP, header, 0);
    EXPECT_EQ(host.record.snippetCollapsed, L"");
    // The section of G.
    Paint();
    const POINT g{50, 26 + 28 * 5 + 5};
    widget.OnMouse(WM_LBUTTONDBLCLK, g, 0);
    widget.OnMouse(WM_LBUTTONUP, g, 0);
    EXPECT_EQ(host.record.snippetCollapsed, L"G\n");
}

TEST_F(SnippetsWidgetTest, FavouriteAndDeleteCommandsRewriteTheText) {
    Paint();
    korv::WidgetMenuFacts facts;
    widget.FillMenuFacts(facts, POINT{50, 26 + 28 * 3 + 5});  // "Plain"
    EXPECT_TRUE(facts.snippetRow);
    EXPECT_FALSE(facts.snippetFavourite);
    EXPECT_TRUE(widget.OnMenuCommand(korv::area::kCmdSnippetFavourite));
    EXPECT_EQ(host.changes, 1);
    std::vector<korv::Snippet> now = korv::ParseSnippetText(host.record.snippetText);
    ASSERT_EQ(now.size(), 4u);
    EXPECT_TRUE(now[1].favorite);
    Paint();
    // A favourite's second row: "Fav" at its own place.
    facts = {};
    widget.FillMenuFacts(facts, POINT{50, 26 + 28 * 3 + 5});
    EXPECT_TRUE(facts.snippetFavourite);
    EXPECT_TRUE(widget.OnMenuCommand(korv::area::kCmdSnippetDelete));
    now = korv::ParseSnippetText(host.record.snippetText);
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0].title, L"Plain");
    // A header offers no snippet commands, and a command on it changes nothing.
    Paint();
    facts = {};
    widget.FillMenuFacts(facts, POINT{50, 26 + 5});
    EXPECT_FALSE(facts.snippetRow);
    EXPECT_TRUE(widget.OnMenuCommand(korv::area::kCmdSnippetDelete));
    EXPECT_EQ(korv::ParseSnippetText(host.record.snippetText).size(), 3u);
    EXPECT_EQ(host.changes, 2);
    EXPECT_FALSE(widget.OnMenuCommand(korv::area::kCmdOpen));
}

// A line "---" with a tab behind it would end the snippet on the next read.
TEST_F(SnippetsWidgetTest, ASavedTextWithASeparatorAndATabStaysOneSnippet) {
    const size_t before = korv::ParseSnippetText(host.record.snippetText).size();
    EXPECT_TRUE(widget.AddSnippetFromText(L"Neu", L"oben\n---\t\nunten"));
    const std::vector<korv::Snippet> now = korv::ParseSnippetText(host.record.snippetText);
    ASSERT_EQ(now.size(), before + 1);
    EXPECT_EQ(now.back().title, L"Neu");
    EXPECT_EQ(now.back().text, L"oben\n***\nunten");
}

TEST_F(SnippetsWidgetTest, AddSnippetFromTextUpToTheLimit) {
    EXPECT_TRUE(widget.AddSnippetFromText(L"Neu", L"a\n---\nb  "));
    std::vector<korv::Snippet> now = korv::ParseSnippetText(host.record.snippetText);
    ASSERT_EQ(now.size(), 5u);
    EXPECT_EQ(now[4].title, L"Neu");
    EXPECT_EQ(now[4].text, L"a\n***\nb");
    EXPECT_EQ(now[4].format, L"text");
    EXPECT_EQ(host.changes, 1);

    std::vector<korv::Snippet> full(korv::kMaxSnippets - 1, korv::Snippet{});
    for (size_t i = 0; i < full.size(); ++i)
        full[i].title = L"S" + std::to_wstring(i);
    host.record.snippetText = korv::SnippetsToText(full);
    EXPECT_TRUE(widget.AddSnippetFromText(L"Last", L"x"));
    EXPECT_EQ(korv::ParseSnippetText(host.record.snippetText).size(), korv::kMaxSnippets);
    const std::wstring before = host.record.snippetText;
    EXPECT_FALSE(widget.AddSnippetFromText(L"Over", L"y"));
    EXPECT_EQ(host.record.snippetText, before);
    EXPECT_EQ(host.changes, 2);

    host.record.kind = L"notes";
    host.record.snippetText.clear();
    EXPECT_FALSE(widget.AddSnippetFromText(L"T", L"t"));
    EXPECT_TRUE(host.record.snippetText.empty());
}

}  // namespace
