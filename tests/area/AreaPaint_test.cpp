// Painting into memory DCs, checked by pixel samples. Text is checked only as
// "some pixels differ from the background": fonts differ between machines.
#include "area/AreaBackground.h"
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "area/IconLayerCompose.h"
#include "area/IconLayerWnd.h"
#include "area/TitleGlyphs.h"
#include "core/KnownFolders.h"
#include "core/Looks.h"
#include "support/Pixels.h"
#include "support/TempDir.h"
#include "widgets/Widget.h"
#include "support/QuietWebView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using areatest::CountDiffering;
using areatest::Rgb;

// Written as 0xRRGGBB like the sampled pixels. A COLORREF has red in its low byte, so such colours
// go through Rgb() before they are compared.
constexpr uint32_t kIconRed = 0xE03030;

// The default of 255 is for areas that paint their items themselves; the icon layer tests pass 160
// to get an area with a layer window.
std::unique_ptr<CAreaWnd> MakeArea(const korv::AreaCfg& record, int itemsAlpha = 255) {
    return areatest::MakeArea(record, nullptr, itemsAlpha);
}

// Compares red, green and blue separately and ignores the top byte. With a tolerance of 2,
// 0x102030 is near 0x122030 but not near 0x132030. The casts to int are needed because an unsigned
// difference would wrap instead of going negative.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Checks each channel on its own, so the two ends may be given in either order and one channel may
// rise while another falls. One step of slack on both sides allows for rounding: between 0x10 and
// 0x20, the values 0x0F to 0x21 pass.
bool Between(uint32_t v, uint32_t a, uint32_t b) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int x = (v >> shift) & 0xFF;
        const int lo = std::min((a >> shift) & 0xFF, (b >> shift) & 0xFF);
        const int hi = std::max((a >> shift) & 0xFF, (b >> shift) & 0xFF);
        if (x < lo - 1 || x > hi + 1) return false;
    }
    return true;
}

// --- every look with every body pattern

struct LookPattern {
    // Index for LayoutByIndex.
    unsigned look;
    // One of the four body patterns, 0 to 3, which takes the place of the look's own.
    int pattern;
};

class AreaLookPatterns : public ::testing::TestWithParam<LookPattern> {};

// Passed where ResolveAreaColors wants a lookup of system colours. A fixed answer keeps the
// expected colours independent of the theme of the machine.
COLORREF NoSystemColor(int) { return 0; }

TEST_P(AreaLookPatterns, BodyPixelsFollowThePattern) {
    const korv::Layout& look = korv::LayoutByIndex(GetParam().look);
    korv::AreaPaintColors c = korv::ResolveAreaColors(look.id, 0, false, &NoSystemColor);
    // Overrides the look's pattern but keeps its colours, so each set of colours is tried with
    // each pattern.
    c.pattern = GetParam().pattern;
    const RECT client{0, 0, 200, 200};
    const RECT title{0, 0, 200, 26};
    fw::MemoryDc dib(200, 200);
    korv::PaintBodyBackground(dib.Hdc(), client, title, c, 96);
    korv::PaintTitleBackground(dib.Hdc(), title, c);
    // GDI may batch drawing calls, and the samples read the bitmap's memory directly. Without the
    // flush they could see pixels from before the drawing.
    GdiFlush();
    const uint32_t top = Rgb(c.bodyTop);
    const uint32_t bottom = Rgb(c.bodyBottom);
    const uint32_t line = Rgb(c.patternLine);
    // Sampled a few pixels inside the ends, where a gradient has already moved a little; hence the
    // tolerance.
    EXPECT_TRUE(Near(areatest::RgbAt(dib, 2, 13), Rgb(c.titleLeft), 2)) << "title bar at its left end";
    EXPECT_TRUE(Near(areatest::RgbAt(dib, 197, 13), Rgb(c.titleRight), 2)) << "title bar at its right end";
    switch (c.pattern) {
        case korv::kPatternPlain:
            EXPECT_EQ(areatest::RgbAt(dib, 5, 30), top);
            EXPECT_EQ(areatest::RgbAt(dib, 150, 190), top);
            break;
        case korv::kPatternGradient:
            // The gradient starts below the title bar, so row 27 is close to the top colour and
            // the last row, 199, close to the bottom one.
            EXPECT_TRUE(Near(areatest::RgbAt(dib, 5, 27), top, 3)) << std::hex << areatest::RgbAt(dib, 5, 27);
            EXPECT_TRUE(Near(areatest::RgbAt(dib, 5, 199), bottom, 3)) << std::hex << areatest::RgbAt(dib, 5, 199);
            EXPECT_TRUE(Between(areatest::RgbAt(dib, 5, 100), top, bottom));
            break;
        case korv::kPatternLines:
            // Lines are counted from the title bar's lower edge in steps of 20 pixels: 26 + 20 =
            // 46 is the first and 26 + 8 * 20 = 186 the eighth. Column 18 is sampled because the
            // grid has a vertical line there.
            EXPECT_EQ(areatest::RgbAt(dib, 5, 26), top) << "no line at the title bar's edge";
            EXPECT_EQ(areatest::RgbAt(dib, 5, 46), line);
            EXPECT_EQ(areatest::RgbAt(dib, 5, 47), top);
            EXPECT_EQ(areatest::RgbAt(dib, 5, 186), line);
            EXPECT_EQ(areatest::RgbAt(dib, 18, 100), top) << "no vertical lines";
            break;
        case korv::kPatternGrid:
            // The grid's first horizontal line lies 18 pixels below the title bar, at 26 + 18 =
            // 44, and a vertical one at x = 18. Row 100 is not on a horizontal line, so the hit at
            // (18, 100) belongs to the vertical one.
            EXPECT_EQ(areatest::RgbAt(dib, 5, 44), line);
            EXPECT_EQ(areatest::RgbAt(dib, 5, 45), top);
            EXPECT_EQ(areatest::RgbAt(dib, 18, 100), line);
            EXPECT_EQ(areatest::RgbAt(dib, 19, 100), top);
            EXPECT_EQ(areatest::RgbAt(dib, 5, 30), top);
            break;
    }
}

// The full cross product of looks and patterns; a look added to the library is picked up through
// LayoutCount().
std::vector<LookPattern> AllLookPatterns() {
    std::vector<LookPattern> all;
    for (unsigned i = 0; i < korv::LayoutCount(); ++i)
        for (int p = 0; p <= 3; ++p)
            all.push_back({i, p});
    return all;
}

// The suffix becomes part of the test's name, where gtest accepts only ASCII letters, digits and
// underscores and wants each name once. Narrowing character by character is enough for plain ASCII
// ids, and the pattern number keeps the four cases of a look apart.
INSTANTIATE_TEST_SUITE_P(Area, AreaLookPatterns, ::testing::ValuesIn(AllLookPatterns()), [](const auto& info) {
    std::string name;
    for (const wchar_t* p = korv::LayoutByIndex(info.param.look).id; *p; ++p)
        name += static_cast<char>(*p);
    return name + "_pattern" + std::to_string(info.param.pattern);
});

TEST(AreaBackground, WithTheTitleBarAtTheBottomNoPatternLinesAreDrawn) {
    korv::AreaPaintColors c = korv::ResolveAreaColors(L"blueprint", 0, false, &NoSystemColor);
    fw::MemoryDc dib(200, 200);
    // The title rectangle covers the last 26 rows. It is not painted here, so the whole bitmap,
    // title strip included, must show the body colour.
    korv::PaintBodyBackground(dib.Hdc(), RECT{0, 0, 200, 200}, RECT{0, 174, 200, 200}, c, 96);
    GdiFlush();
    EXPECT_EQ(CountDiffering(dib, RECT{0, 0, 200, 200}, Rgb(c.bodyTop)), 0);
}

// --- whole areas, one per look

class AreaLooks : public ::testing::TestWithParam<unsigned> {};

TEST_P(AreaLooks, TitleBarBorderAndBody) {
    const korv::Layout& look = korv::LayoutByIndex(GetParam());
    korv::AreaCfg record = areatest::Record(L"clock", RECT{100, 100, 340, 300});
    record.layout = look.id;
    auto area = MakeArea(record);
    ASSERT_TRUE(area);
    const auto dib = areatest::Paint(*area);
    const korv::AreaPaintColors c = area->ResolveColors();
    // All samples move inwards by the border's width. A look may have no border, in which case the
    // border checks are skipped.
    const int b = c.borderWidth;
    if (b > 0) {
        EXPECT_EQ(areatest::RgbAt(*dib, 0, 100), Rgb(c.border));
        EXPECT_EQ(areatest::RgbAt(*dib, b - 1, 100), Rgb(c.border));
    }
    EXPECT_TRUE(Near(areatest::RgbAt(*dib, b + 1, 13), Rgb(c.titleLeft), 3));
    // Just inside the left border, where neither a vertical grid line nor the widget's content is
    // expected.
    const uint32_t body = areatest::RgbAt(*dib, b + 3, 100);
    if (c.pattern == korv::kPatternGradient) {
        EXPECT_TRUE(Between(body, Rgb(c.bodyTop), Rgb(c.bodyBottom)));
    } else {
        EXPECT_EQ(body, Rgb(c.bodyTop));
    }
    // Screenshots are saved for the first three looks only.
    if (GetParam() < 3) {
        std::wstring name = L"look-";
        name += look.id;
        EXPECT_TRUE(areatest::SaveScreenshot(*dib, name));
    }
}

// The end of Range is exclusive, so this covers the indices 0 to 9. Unlike the pattern tests it
// does not follow LayoutCount().
INSTANTIATE_TEST_SUITE_P(Area, AreaLooks, ::testing::Range(0u, 10u), [](const auto& info) {
    std::string name;
    for (const wchar_t* p = korv::LayoutByIndex(info.param).id; *p; ++p)
        name += static_cast<char>(*p);
    return name;
});

TEST(AreaPaint, ACustomColourPaintsFlatWithItsOwnBorder) {
    korv::AreaCfg record = areatest::Record(L"disks", RECT{100, 100, 340, 300});
    record.layout = L"blueprint";
    // The record holds the colour as 0xRRGGBB, so the title pixels can be compared with the same
    // number, while values built with RGB() need converting.
    record.color = 0x2060A0;
    auto area = MakeArea(record);
    ASSERT_TRUE(area);
    const auto dib = areatest::Paint(*area);
    // Border and body are both derived from the one custom colour, with the factors 140 and 45.
    // Column 0 has the border's shade and column 1 already the body's, which proves the width of
    // one pixel.
    EXPECT_EQ(areatest::RgbAt(*dib, 0, 100), Rgb(korv::ScaleColor(RGB(0x20, 0x60, 0xA0), 140)));
    EXPECT_EQ(areatest::RgbAt(*dib, 1, 100), Rgb(korv::ScaleColor(RGB(0x20, 0x60, 0xA0), 45))) << "a 1-px border";
    EXPECT_EQ(areatest::RgbAt(*dib, 2, 13), 0x2060A0u);
    EXPECT_EQ(areatest::RgbAt(*dib, 200, 5), 0x2060A0u) << "flat, no gradient";
    // The window is 240 by 200 and RECT excludes its right and bottom edges, so this leaves out
    // the border columns 0 and 239 and the border row 199. Starting at row 60 keeps clear of the
    // title bar.
    EXPECT_EQ(CountDiffering(*dib, RECT{1, 60, 239, 199}, Rgb(korv::ScaleColor(RGB(0x20, 0x60, 0xA0), 45))), 0)
        << "no blueprint grid";
    EXPECT_TRUE(areatest::SaveScreenshot(*dib, L"custom-colour"));
}

// --- title bar

TEST(AreaTitleBar, ButtonsAndTitleAreDrawnAndAMissingGlyphFontFallsBackToShapes) {
    // Set before the area is made and kept for the whole test, so the title bar also has to do
    // without the icon font.
    korv::GlyphFaceSeam missing(L"Korv Missing Face");
    // GDI hands out a valid font even for an unknown face name by substituting another, so a
    // non-null handle alone would prove nothing.
    EXPECT_FALSE(korv::CreateGlyphFont(96)) << "a substituted face must count as missing";
    korv::AreaCfg record = areatest::Record(L"clock", RECT{100, 100, 400, 260});
    record.onTop = false;
    auto area = MakeArea(record);
    ASSERT_TRUE(area);
    const auto dib = areatest::Paint(*area);
    const uint32_t titleBg = areatest::RgbAt(*dib, 2, 2);
    ASSERT_EQ(titleBg, Rgb(area->ResolveColors().titleLeft));
    for (const RECT& r :
         {area->HideButtonRect(), area->PinButtonRect(), area->AllConfigsButtonRect(), area->SettingsButtonRect()}) {
        // Shrunk by a pixel on each side, so that an outline alone would not pass for a glyph.
        RECT inner = r;
        InflateRect(&inner, -1, -1);
        EXPECT_GT(CountDiffering(*dib, inner, titleBg), 4) << "an empty button at " << r.left;
    }
    RECT roll = area->TitleBarRect();
    roll.left = roll.right - area->Scale(28);
    EXPECT_GT(CountDiffering(*dib, roll, titleBg), 0) << "the roll glyph";
    // The settings button is the leftmost of the buttons, so the title's text has the space up to
    // its left edge.
    const RECT title{area->Scale(8), 0, area->SettingsButtonRect().left, area->TitleBarHeight()};
    EXPECT_GT(CountDiffering(*dib, title, titleBg), 0) << "the title";
    EXPECT_TRUE(area->SearchButtonRect().right == 0) << "only news areas have a search button";
}

TEST(AreaTitleBar, TheIconFontIsUsedOnlyWhenTheSystemReallySelectsIt) {
    fw::GdiObject<HFONT> font = korv::CreateGlyphFont(96);
    if (!font) GTEST_SKIP() << "the icon font is not installed here; the shapes stand in (tested above)";
    HDC dc = CreateCompatibleDC(nullptr);
    // Asks the DC for the face it really selected. The old font is put back before the DC is
    // deleted, because a font must not be destroyed while it is still selected.
    HGDIOBJ old = SelectObject(dc, font.Get());
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_STREQ(face, korv::kGlyphFace);
}

TEST(AreaTitleBar, PinAndAllConfigsAreDimmedWhenOff) {
    // The shapes are used so that exact colours can be counted. Smoothed font edges would mix the
    // text and the background and could hit the dimmed tone by chance.
    korv::GlyphFaceSeam missing(L"Korv Missing Face");
    korv::AreaCfg record = areatest::Record(L"clock", RECT{100, 100, 400, 260});
    auto off = MakeArea(record);
    record.allConfigs = true;
    auto on = MakeArea(record);
    ASSERT_TRUE(off && on);
    const auto dOff = areatest::Paint(*off);
    const auto dOn = areatest::Paint(*on);
    const korv::AreaPaintColors c = on->ResolveColors();
    const RECT r = on->AllConfigsButtonRect();
    // CountDiffering counts the pixels that are not of the colour, so the button's area minus that
    // number gives the pixels that match exactly.
    auto countOf = [&r](const fw::MemoryDc& dib, uint32_t rgb) {
        return (r.right - r.left) * (r.bottom - r.top) - CountDiffering(dib, r, rgb);
    };
    // Halfway between the bar and its text in each channel; for example 40 and 240 give 140.
    const uint32_t dimmed = Rgb(RGB((GetRValue(c.titleLeft) + GetRValue(c.titleText)) / 2,
                                    (GetGValue(c.titleLeft) + GetGValue(c.titleText)) / 2,
                                    (GetBValue(c.titleLeft) + GetBValue(c.titleText)) / 2));
    EXPECT_GT(countOf(*dOn, Rgb(c.titleText)), 0) << "on: in the title text colour";
    EXPECT_EQ(countOf(*dOn, dimmed), 0);
    EXPECT_GT(countOf(*dOff, dimmed), 0) << "off: dimmed";
    EXPECT_EQ(countOf(*dOff, Rgb(c.titleText)), 0);
}

// --- tabs

TEST(AreaTabs, TheStripAppearsFromTwoTabsOn) {
    // The record comes with one tab, which is not enough for a strip.
    korv::AreaCfg record = areatest::ItemsRecord({}, RECT{100, 100, 400, 300});
    auto one = MakeArea(record);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->TabStripHeight(), 0);
    EXPECT_TRUE(one->TabRects().empty());

    korv::AreaTab second;
    second.title = L"Zwei";
    record.tabs.push_back(second);
    // Counted from zero, so the added tab is the active one and the first tab shows the inactive
    // colours.
    record.activeTab = 1;
    auto two = MakeArea(record);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->TabStripHeight(), two->Scale(24));
    const std::vector<RECT> tabs = two->TabRects();
    ASSERT_EQ(tabs.size(), 2u);
    const auto dib = areatest::Paint(*two);
    const korv::AreaPaintColors c = two->ResolveColors();
    // Sampled one pixel inside the corner, away from the centred or indented title text. The
    // inactive tab is derived from the body's colour, the active one from the title bar's.
    EXPECT_EQ(areatest::RgbAt(*dib, tabs[0].left + 1, tabs[0].top + 1), Rgb(korv::ScaleColor(c.bodyTop, 125)));
    EXPECT_EQ(areatest::RgbAt(*dib, tabs[1].left + 1, tabs[1].top + 1), Rgb(korv::ScaleColor(c.titleLeft, 110)));
    EXPECT_EQ(areatest::RgbAt(*dib, tabs[1].left + 1, tabs[1].bottom - 1), Rgb(c.accent)) << "the active tab's bar";
    EXPECT_GT(CountDiffering(*dib, tabs[0], Rgb(korv::ScaleColor(c.bodyTop, 125))), 0) << "a tab title";
    EXPECT_TRUE(areatest::SaveScreenshot(*dib, L"two-tabs"));
}

// --- items

class AreaItemsPaint : public ::testing::Test {
protected:
    // Writes n real files of one byte each, named from "Datei 0.txt" on, and returns their paths
    // in that order, so an index in a test matches the number in the name.
    std::vector<std::wstring> Files(int n) {
        std::vector<std::wstring> paths;
        for (int i = 0; i < n; ++i) {
            const std::wstring path = m_dir / (L"Datei " + std::to_wstring(i) + L".txt");
            korvtest::WriteBytes(path, "x");
            paths.push_back(path);
        }
        return paths;
    }

    korvtest::TempDir m_dir;
    // Gives a solid red square for each icon, so one sample at the centre identifies it, and
    // counts the loads.
    areatest::SolidIcons m_icons{kIconRed};
};

TEST_F(AreaItemsPaint, GridShowsIconsLabelsAndTheSelection) {
    auto area = MakeArea(areatest::ItemsRecord(Files(5), RECT{100, 100, 420, 320}));
    ASSERT_TRUE(area);
    area->SetSelection({1});
    const auto dib = areatest::Paint(*area);
    const korv::AreaPaintColors c = area->ResolveColors();
    const int icon = area->IconPixelSize();
    for (int i = 0; i < 5; ++i) {
        const RECT r = area->ItemRect(i);
        // The icon is centred across the cell and begins 6 pixels below its top. The label follows
        // 2 pixels under the icon.
        const int iconX = r.left + (r.right - r.left - icon) / 2;
        EXPECT_EQ(areatest::RgbAt(*dib, iconX + icon / 2, r.top + 6 + icon / 2), kIconRed) << "item " << i;
        const RECT label{r.left + 3, r.top + 6 + icon + 2, r.right - 3, r.bottom - 2};
        // The selected item's label lies on the selection colour, the others' on the body. Text is
        // then whatever differs from that background.
        const uint32_t labelBg = i == 1 ? 0x4268A0u : Rgb(c.bodyTop);
        EXPECT_GT(CountDiffering(*dib, label, labelBg), 0) << "label of item " << i;
        // The bottom left corner of the label's rectangle, where the fill must reach but no text
        // is expected.
        EXPECT_EQ(areatest::RgbAt(*dib, r.left + 3, r.bottom - 3), labelBg) << "selection fill of item " << i;
    }
    // With four columns the fifth item wraps, so the loop above has also covered the second row.
    EXPECT_EQ(area->ColumnCount(), 4);
    EXPECT_EQ(m_icons.Loads(), 5);
    EXPECT_TRUE(areatest::SaveScreenshot(*dib, L"items-grid"));
}

TEST_F(AreaItemsPaint, ListRowsSpanTheBodyWithTheIconAtTheLeft) {
    korv::AreaCfg record = areatest::ItemsRecord(Files(4), RECT{100, 100, 400, 300});
    record.listView = true;
    record.layout = L"paper";
    auto area = MakeArea(record);
    ASSERT_TRUE(area);
    area->SetSelection({0, 2});
    const auto dib = areatest::Paint(*area);
    const RECT body = area->BodyRect();
    EXPECT_EQ(area->CellHeight(), 26);
    for (int i = 0; i < 4; ++i) {
        const RECT r = area->ItemRect(i);
        EXPECT_EQ(r.left, body.left);
        EXPECT_EQ(r.right, body.right);
        // The row's icon starts 6 pixels from the left, and 10 more reach its middle; 13 is half
        // the row height of 26.
        EXPECT_EQ(areatest::RgbAt(*dib, r.left + 6 + 10, r.top + 13), kIconRed) << "item " << i;
        const bool selected = i == 0 || i == 2;
        // Compared as a truth value, so the test fails both when a selected row's fill stops short
        // of the right edge and when an unselected row has one.
        EXPECT_EQ(areatest::RgbAt(*dib, r.right - 4, r.top + 13) == 0x4268A0u, selected) << "item " << i;
    }
    EXPECT_TRUE(areatest::SaveScreenshot(*dib, L"items-list"));
}

TEST_F(AreaItemsPaint, OnlyVisibleCellsLoadTheirIconsAndScrollingLoadsTheNextRows) {
    auto area = MakeArea(areatest::ItemsRecord(Files(400), RECT{100, 100, 420, 320}));
    ASSERT_TRUE(area);
    areatest::Paint(*area);
    const RECT body = area->BodyRect();
    int visible = 0;
    for (int i = 0; i < 400; ++i) {
        const RECT r = area->ItemRect(i);
        // Cells that merely touch the body's edge count as well, hence >= and <=. The number of
        // loads has to match this count exactly.
        visible += r.bottom >= body.top && r.top <= body.bottom;
    }
    const int first = m_icons.Loads();
    EXPECT_EQ(first, visible);
    EXPECT_LT(first, 400);
    areatest::Paint(*area);
    EXPECT_EQ(m_icons.Loads(), first) << "icons are loaded once";
    // Brings in rows that were not visible before, whose icons are not loaded yet.
    area->SetScrollRow(4);
    areatest::Paint(*area);
    EXPECT_GT(m_icons.Loads(), first);
    const auto dib = areatest::Paint(*area);
    RECT client{};
    GetClientRect(area->Hwnd(), &client);
    // A strip one pixel wide, close to the right edge and as tall as the body.
    const RECT thumbColumn{client.right - 3, body.top, client.right - 2, body.bottom};
    // The strip's height minus the pixels that differ from the thumb's colour gives the thumb's
    // length, which must be more than 15 pixels.
    EXPECT_GT(thumbColumn.bottom - thumbColumn.top - CountDiffering(*dib, thumbColumn, 0x788296), 15)
        << "the scroll thumb";
}

TEST_F(AreaItemsPaint, AGroupIsABoxWithItsMembers) {
    auto area = MakeArea(areatest::ItemsRecord({}, RECT{100, 100, 420, 320}));
    ASSERT_TRUE(area);
    korv::AreaItem group;
    group.path = m_dir / L"Start.korvgroup";
    group.label = L"Start";
    group.group = true;
    group.members = {{L"a", L"Alpha", true}, {L"b", L"Beta", false}};
    korv::AreaItem single;
    single.path = m_dir / L"x.txt";
    single.label = L"x";
    std::vector<korv::AreaItem> items;
    items.push_back(group);
    items.push_back(single);
    area->ReplaceItems(std::move(items));
    const auto dib = areatest::Paint(*area);
    const korv::AreaPaintColors c = area->ResolveColors();
    const RECT r = area->ItemRect(0);
    // A group takes two cells side by side, so the item after it starts two cell widths further
    // on.
    EXPECT_EQ(r.right - r.left, 2 * area->CellWidth());
    EXPECT_GT(CountDiffering(*dib, area->GroupMemberRect(0, 1), Rgb(c.bodyTop)), 0) << "member label";
    // Of the two items only the single one asks for an icon.
    EXPECT_EQ(m_icons.Loads(), 1) << "groups load no icon";
    EXPECT_EQ(area->ItemRect(1).left, r.right) << "the single item beside the group";
}

TEST(AreaEmpty, APlainTabShowsTheDropHintAPortalItsStatusOrNothing) {
    auto area = MakeArea(areatest::ItemsRecord({}, RECT{100, 100, 400, 300}));
    ASSERT_TRUE(area);
    const korv::AreaPaintColors c = area->ResolveColors();
    RECT body = area->BodyRect();
    RECT hint = body;
    InflateRect(&hint, -10, -8);
    auto dib = areatest::Paint(*area);
    // Only the frame's top row is counted. The dots leave gaps, so the check asks for more than 20
    // coloured pixels and not for a full line.
    EXPECT_GT(CountDiffering(*dib, RECT{hint.left, hint.top, hint.right, hint.top + 1}, Rgb(c.bodyTop)), 20)
        << "dotted frame";
    // Set further in than the frame, so that its dots are not taken for text.
    EXPECT_GT(CountDiffering(*dib, RECT{hint.left + 9, hint.top + 5, hint.right - 9, hint.bottom - 5}, Rgb(c.bodyTop)),
              0)
        << "hint text";

    // No desktop folders: the unsorted portal is empty and says so.
    korv::KnownFolderSeam noDesktops([](const KNOWNFOLDERID&) { return std::wstring(); });
    korv::AreaCfg portal = area->Config();
    portal.tabs[0].portal = L"::unsorted";
    area->ApplyConfig(portal);
    dib = areatest::Paint(*area);
    EXPECT_GT(CountDiffering(*dib, body, Rgb(c.bodyTop)), 0) << "the status text";

    // Takes away the text just seen. With no items and no status the body must be one plain
    // colour, without the drop hint of an ordinary tab.
    area->SetStatusText(L"");
    dib = areatest::Paint(*area);
    EXPECT_EQ(CountDiffering(*dib, body, Rgb(c.bodyTop)), 0) << "an empty portal without status shows nothing";
}

// --- icon layer

TEST_F(AreaItemsPaint, UnderTheIconLayerNoItemsAndOnItOnlyItemsAndTabs) {
    auto area = MakeArea(areatest::ItemsRecord(Files(3), RECT{100, 100, 420, 320}), 160);
    ASSERT_TRUE(area);
    ASSERT_NE(area->IconLayerWindow(), nullptr);
    const korv::AreaPaintColors c = area->ResolveColors();
    const RECT r = area->ItemRect(0);
    const int icon = area->IconPixelSize();
    const POINT iconCentre{r.left + (r.right - r.left) / 2, r.top + 6 + icon / 2};

    // The area's own window leaves the items out, because the layer above it draws them; otherwise
    // they would appear twice.
    const auto under = areatest::Paint(*area, PaintMode::UnderIconLayer);
    EXPECT_EQ(areatest::RgbAt(*under, iconCentre.x, iconCentre.y), Rgb(c.bodyTop));

    RECT client{};
    GetClientRect(area->Hwnd(), &client);
    // The layer is painted once over black and once over white. A pixel that is equal in both was
    // covered by an item, and one that differs lets the background through. Both buffers must
    // therefore be the same size and get the same paint.
    fw::MemoryDc black(client.right, client.bottom);
    fw::MemoryDc white(client.right, client.bottom);
    korv::FillBuffer(black, 0x000000);
    korv::FillBuffer(white, 0xFFFFFF);
    area->PaintArea(black.Hdc(), client, PaintMode::IconLayer);
    area->PaintArea(white.Hdc(), client, PaintMode::IconLayer);
    GdiFlush();
    // The point lies in the title bar. It has kept the black fill, so the layer paint did not
    // touch it.
    EXPECT_EQ(areatest::RgbAt(black, 5, 5), 0u) << "no title bar on the layer";
    // Writes the result into the first buffer, so from here on `black` holds the composed layer.
    // The cast comes before the multiplication so that the product is formed as size_t.
    korv::ComposeIconLayer(black.Bits(), white.Bits(), static_cast<size_t>(client.right) * client.bottom,
                           Rgb(c.bodyTop));
    EXPECT_EQ(areatest::RgbAt(black, iconCentre.x, iconCentre.y), kIconRed);
    // Uncovered pixels get the colour key, which marks them as see-through.
    EXPECT_EQ(areatest::RgbAt(black, 5, 5), korv::kIconLayerColorKey);
    EXPECT_EQ(areatest::RgbAt(black, r.left + 1, r.top + 2), korv::kIconLayerColorKey) << "between icons is a hole";
    EXPECT_TRUE(areatest::SaveScreenshot(black, L"icon-layer"));
    area->PaintBuffered();  // the real path runs without failing
}

// A layer paint copies to the window only the rows that changed, nothing when
// nothing did, and everything once the window lost its pixels; what the
// window shows is always what a full paint composes.
TEST_F(AreaItemsPaint, TheIconLayerCopiesOnlyWhatChanged) {
    auto area = MakeArea(areatest::ItemsRecord(Files(6), RECT{100, 100, 420, 320}), 160);
    ASSERT_TRUE(area);
    // The cast yields null if the handle belongs to another window class, which the next line
    // catches.
    auto* layer = dynamic_cast<CIconLayerWnd*>(fw::Window::FromHwnd(area->IconLayerWindow()));
    ASSERT_NE(layer, nullptr);
    RECT client{};
    GetClientRect(area->Hwnd(), &client);
    RECT target{};
    const RECT layerRect = area->IconLayerRect();
    // The layer covers only the part of its rectangle that lies within the client area. Copies are
    // reported relative to the corner of this intersection.
    IntersectRect(&target, &client, &layerRect);
    const int width = target.right - target.left;
    const int height = target.bottom - target.top;
    // RECT has no operator==, so the rectangles are compared as text, which also makes a failure
    // readable.
    auto copied = [&] { return korvtest::Text(layer->LastCopy()); };

    // Marks the whole layer as exposed, and UpdateWindow then paints it at once without waiting
    // for a message loop.
    InvalidateRect(area->IconLayerWindow(), nullptr, FALSE);
    UpdateWindow(area->IconLayerWindow());
    EXPECT_EQ(copied(), korvtest::Text(RECT{0, 0, width, height})) << "an exposed layer is copied whole";
    area->PaintBuffered();
    EXPECT_EQ(copied(), korvtest::Text(RECT{})) << "nothing changed";

    const RECT cell = area->ItemRect(4);
    // Changes the look of one cell, and the paint is limited to that cell.
    area->SetSelection({4});
    area->PaintBuffered(&cell);
    const RECT copy = layer->LastCopy();
    EXPECT_FALSE(IsRectEmpty(&copy));
    // The cell is in client coordinates and the copy in the layer's, so the corner of `target` is
    // subtracted. The copy may be smaller than the cell but must not reach beyond it.
    EXPECT_GE(copy.top, cell.top - target.top) << copied();
    EXPECT_LE(copy.bottom, cell.bottom - target.top) << copied();
    EXPECT_GE(copy.left, cell.left - target.left) << copied();
    EXPECT_LE(copy.right, cell.right - target.left) << copied();
    area->PaintBuffered(&cell);
    EXPECT_EQ(copied(), korvtest::Text(RECT{})) << "the same selection again";

    // What the partial copies left is what a full paint composes.
    const std::vector<uint32_t> shown = layer->ShownPixels();
    // Without a rectangle the whole layer is composed again. If a partial copy had left out a
    // changed pixel, this paint would have to copy it.
    area->PaintBuffered();
    EXPECT_EQ(copied(), korvtest::Text(RECT{})) << "a full paint finds nothing left to copy";
    EXPECT_EQ(layer->ShownPixels(), shown);
}

// --- helpers for the widget painters

TEST(AreaWidgetButtons, ThreeIn200PxAndOnlyEnabledOnesRegister) {
    auto area = MakeArea(areatest::Record(L"clock"));
    ASSERT_TRUE(area);
    fw::MemoryDc dib(300, 100);
    // The checks below index the list from 0, so buttons left from an earlier paint would shift
    // them.
    area->ClearWidgetButtons();
    area->DrawWidgetButtons(
        dib.Hdc(), RECT{10, 10, 210, 40},
        {{1, L"A", true, RGB(40, 90, 160)}, {2, L"B", false, RGB(40, 90, 160)}, {3, L"C", true, RGB(40, 90, 160)}},
        RGB(250, 250, 250));
    // The disabled button is drawn but gets no entry, so index 1 holds the button with id 3.
    ASSERT_EQ(area->WidgetButtonIds(), (std::vector<int>{1, 3}));
    const RECT& first = area->WidgetButtonRects()[0];
    const RECT& third = area->WidgetButtonRects()[1];
    // Two gaps of 6 pixels leave 188 of the 200, and a third of that rounds down to 62. Each
    // button starts 62 + 6 = 68 after the one before, so the third is at 10 + 136 = 146.
    EXPECT_EQ(first.right - first.left, 62);
    EXPECT_EQ(first.left, 10);
    EXPECT_EQ(third.left, 10 + 2 * 68);
    GdiFlush();
    // Samples the second button near its top left corner, off the letter. The shift leaves the red
    // channel, which has to be at its maximum.
    EXPECT_EQ(areatest::RgbAt(dib, 10 + 68 + 5, 14) >> 16, 255u) << "a disabled button on a light base stays light";
}

TEST(AreaWidgetButtons, TheHtmlPlaceholderShowsItsSetUpButton) {
    // Created before the area and destroyed after it, so it is in force for the area's whole life.
    korvtest::QuietWebView quietWeb;
    auto area = MakeArea(areatest::Record(L"html", RECT{100, 100, 500, 400}));
    ASSERT_TRUE(area);
    const auto dib = areatest::Paint(*area);
    ASSERT_EQ(area->WidgetButtonIds(), (std::vector<int>{100}));
    const RECT b = area->WidgetButtonRects()[0];
    EXPECT_EQ(b.right - b.left, 140);
    EXPECT_EQ(b.bottom - b.top, 28);
    EXPECT_TRUE(areatest::SaveScreenshot(*dib, L"web-placeholder"));

    korv::AreaCfg withUrl = area->Config();
    withUrl.url = L"https://example.org/";
    area->ApplyConfig(withUrl);
    // Removes the placeholder's button, so an id found afterwards could only come from the new
    // paint.
    area->ClearWidgetButtons();
    areatest::Paint(*area);
    EXPECT_TRUE(area->WidgetButtonIds().empty()) << "the web view covers the body";
}

TEST(AreaRolledUp, ShowsOnlyTheFrameAndTitleBar) {
    korv::AreaCfg record = areatest::ItemsRecord({L"C:\\x\\a.txt"}, RECT{100, 100, 400, 300});
    record.rolledUp = true;
    korv::AreaTab second;
    // A single tab would have no strip anyway. With two, the missing strip is due to the area
    // being rolled up.
    second.title = L"Zwei";
    record.tabs.push_back(second);
    auto area = MakeArea(record);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->TabStripHeight(), 0);
    EXPECT_TRUE(area->TabRects().empty());
}

}  // namespace
