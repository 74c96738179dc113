// The search glyph of a news area's title bar: lit while the search is open
// or its filter is in force, dimmed otherwise.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "area/TitleGlyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using areatest::CountDiffering;
using areatest::Rgb;

// Compares pixels of the painted glyph with the two exact colours, going through one area's search
// from closed to open, filtering and closed again.
TEST(AreaFeedSearchGlyph, IsLitWhileTheSearchIsOpenOrFilters) {
    // The glyph drawn as shapes: the same pixels wherever the test runs.
    korv::GlyphFaceSeam missing(L"Korv Missing Face");
    korv::AreaCfg record = areatest::Record(L"rss", RECT{100, 100, 420, 300});
    record.url = L"http://127.0.0.1:9/feed.xml";
    auto area = areatest::MakeArea(record);
    ASSERT_TRUE(area);
    const RECT r = area->SearchButtonRect();
    // An empty rectangle would hold no pixels, and the counts below would mean nothing.
    ASSERT_GT(r.right, r.left);
    const korv::AreaPaintColors c = area->ResolveColors();
    const uint32_t lit = Rgb(c.titleText);
    // Halfway between title background and text, channel by channel in whole numbers: 0 and 255
    // give 127.
    const uint32_t dimmed = Rgb(RGB((GetRValue(c.titleLeft) + GetRValue(c.titleText)) / 2,
                                    (GetGValue(c.titleLeft) + GetGValue(c.titleText)) / 2,
                                    (GetBValue(c.titleLeft) + GetBValue(c.titleText)) / 2));
    // CountDiffering counts the pixels unlike the colour, so the matching ones are the rest: 400
    // pixels with 390 differing leave 10.
    auto pixelsOf = [&r](const fw::MemoryDc& dib, uint32_t rgb) {
        return (r.right - r.left) * (r.bottom - r.top) - CountDiffering(dib, r, rgb);
    };
    struct Step {
        const char* name;
        void (*act)(CAreaWnd&);
        bool lit;
        const wchar_t* filter;
    };
    // The steps build on each other and must stay in this order. The last toggle closes the search
    // and clears the filter "wetter" too.
    const Step steps[] = {
        {"closed", [](CAreaWnd&) {}, false, L""},
        {"opened", [](CAreaWnd& a) { a.ToggleFeedSearch(); }, true, L""},
        {"filtering", [](CAreaWnd& a) { SetWindowTextW(a.FeedSearchWindow(), L"wetter"); }, true, L"wetter"},
        {"closed again", [](CAreaWnd& a) { a.ToggleFeedSearch(); }, false, L""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act(*area);
        const auto dib = areatest::Paint(*area);
        // Exactly one of the two colours may appear in the glyph's rectangle, so a half-updated
        // state fails as well.
        EXPECT_EQ(pixelsOf(*dib, lit) > 0, s.lit);
        EXPECT_EQ(pixelsOf(*dib, dimmed) > 0, !s.lit);
        EXPECT_EQ(area->FeedFilter(), s.filter);
    }
}

}  // namespace
