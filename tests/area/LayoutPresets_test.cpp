// The layout presets submenu: swatches checked by pixel samples at 96 and
// 144 dpi, and the entries read back from the built menu.
#include "area/LayoutPresets.h"
#include "area/PaintHelpers.h"
#include "area/PixelSupport.h"
#include "core/Looks.h"
#include "fw/MemoryDc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using areatest::RgbAt;

// An unknown id is reported with EXPECT, because ASSERT_NE can only be used in functions that
// return void. The first table entry is returned so that the reference stays valid and the test
// can run on, already marked as failed.
const korv::Layout& Look(const wchar_t* id) {
    const korv::Layout* look = korv::FindLayout(id);
    EXPECT_NE(look, nullptr);
    return look ? *look : korv::LayoutByIndex(0);
}

// Paints one swatch over a buffer filled beforehand with 0x123456. No sample expects that colour,
// so a pixel the painter leaves out shows up as a mismatch.
std::unique_ptr<fw::MemoryDc> Swatch(const wchar_t* id, UINT dpi) {
    const SIZE size = korv::PresetSwatchSize(dpi);
    auto dib = std::make_unique<fw::MemoryDc>(size.cx, size.cy);
    korv::FillBuffer(*dib, 0x123456);
    korv::PaintPresetSwatch(dib->Hdc(), Look(id), dpi);
    // GDI may batch drawing calls, so they must be flushed before the pixels are read straight
    // from the bitmap's memory.
    GdiFlush();
    return dib;
}

// Compares blue, green and red separately at shifts 0, 8 and 16, so the tolerance holds for each
// channel and not for the sum. With tolerance 12, a red of 0xB8 matches 0xC4 but not 0xC5. The
// casts to int keep a negative difference from wrapping around.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// The point is in device pixels at the given dpi and is not scaled. It must lie within 38 x 20 at
// 96 dpi and 57 x 30 at 144 dpi. The name becomes the suffix of the test name, so it must be
// unique and hold only letters and digits or the like.
struct Sample {
    const char* name;
    const wchar_t* look;
    UINT dpi;
    int x, y;
    uint32_t rgb;
};

class AreaPresetSwatch : public ::testing::TestWithParam<Sample> {};

TEST_P(AreaPresetSwatch, PixelSample) {
    const Sample& s = GetParam();
    auto dib = Swatch(s.look, s.dpi);
    // The colour is streamed again in hex, since a failed check prints the integers in decimal.
    EXPECT_EQ(RgbAt(*dib, s.x, s.y), s.rgb) << std::hex << RgbAt(*dib, s.x, s.y);
}

// Points on a line are paired with points beside it. At 96 dpi the first blueprint row is at y 11
// and a column at x 5, while (7, 8) lies inside a cell. "standard" is sampled at y 11 and 16,
// where other looks have rows, to show that it draws none. A change of strip height or grid step
// moves these points.
INSTANTIATE_TEST_SUITE_P(Area, AreaPresetSwatch,
                         ::testing::Values(
                             // "standard": flat body, flat title, accent bar, frame.
                             Sample{"StandardTitle", L"standard", 96, 20, 3, 0x3E4656},
                             Sample{"StandardBody", L"standard", 96, 25, 11, 0x262A32},
                             Sample{"StandardNoLines", L"standard", 96, 25, 16, 0x262A32},
                             Sample{"StandardAccent", L"standard", 96, 10, 14, 0x78BEFF},
                             Sample{"StandardAccentEnds", L"standard", 96, 16, 14, 0x262A32},
                             Sample{"StandardFrame", L"standard", 96, 0, 10, 0x2A303C},
                             Sample{"StandardFrameRight", L"standard", 96, 37, 10, 0x2A303C},
                             // "blueprint": a grid from below the title strip, every 5 px.
                             Sample{"BlueprintRow", L"blueprint", 96, 25, 11, 0x2A66AE},
                             Sample{"BlueprintColumn", L"blueprint", 96, 5, 8, 0x2A66AE},
                             Sample{"BlueprintCell", L"blueprint", 96, 7, 8, 0x0F3F7C},
                             Sample{"BlueprintNoColumnInTitle", L"blueprint", 96, 5, 3, 0x0A2A57},
                             // "paper": horizontal lines only.
                             Sample{"PaperRow", L"paper", 96, 25, 16, 0xE0D4B8},
                             Sample{"PaperNoColumn", L"paper", 96, 5, 8, 0xF4EDDC},
                             // "minimal": its border equals its body, so its body text frames it.
                             Sample{"MinimalFrame", L"minimal", 96, 0, 10, 0xE8EAEE},
                             Sample{"MinimalBody", L"minimal", 96, 25, 10, 0x2B2F36},
                             // 144 dpi: 57 x 30, title strip 9, grid step 8, accent from (6, 21) to (24, 24).
                             Sample{"Blueprint144Title", L"blueprint", 144, 30, 8, 0x0A2A57},
                             Sample{"Blueprint144FirstRow", L"blueprint", 144, 30, 17, 0x2A66AE},
                             Sample{"Blueprint144Between", L"blueprint", 144, 30, 12, 0x0F3F7C},
                             Sample{"Blueprint144Column", L"blueprint", 144, 8, 12, 0x2A66AE},
                             Sample{"Blueprint144Accent", L"blueprint", 144, 23, 23, 0xFFD84D},
                             Sample{"Blueprint144Frame", L"blueprint", 144, 56, 29, 0x071E40},
                             Sample{"Standard144Body", L"standard", 144, 40, 15, 0x262A32}),
                         [](const auto& info) { return std::string(info.param.name); });

// The samples lie just inside the ends of each gradient, hence the tolerances. One flat body
// colour could not pass: the reds 0x2E and 0x1C are 18 apart, more than twice the tolerance of 8.
TEST(AreaPresetSwatches, GradientsRunDownTheBodyAndAcrossTheTitle) {
    auto sunset = Swatch(L"sunset", 96);
    EXPECT_TRUE(Near(RgbAt(*sunset, 1, 3), 0xB8452D, 12));
    EXPECT_TRUE(Near(RgbAt(*sunset, 36, 3), 0x8E3470, 12));
    EXPECT_TRUE(Near(RgbAt(*sunset, 30, 7), 0x2E1B2A, 8));
    EXPECT_TRUE(Near(RgbAt(*sunset, 30, 18), 0x1C1220, 8));
    EXPECT_NE(RgbAt(*sunset, 30, 7), RgbAt(*sunset, 30, 18));
}

// The size grows with the dpi: 38 x 20 at 96 dpi times 144/96 gives 57 x 30.
TEST(AreaPresetSwatches, TheBitmapHasTheScaledSize) {
    for (const UINT dpi : {96u, 144u}) {
        HBITMAP bitmap = korv::DrawPresetSwatch(Look(L"ocean"), dpi);
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        ASSERT_NE(GetObjectW(bitmap, sizeof(info), &info), 0);
        EXPECT_EQ(info.bmWidth, dpi == 96 ? 38 : 57);
        EXPECT_EQ(info.bmHeight, dpi == 96 ? 20 : 30);
        // The caller owns the returned bitmap and has to delete it.
        DeleteObject(bitmap);
    }
}

// A snapshot of one menu item. The text is a copy, but the bitmap is only the handle, which stays
// owned by the list that AppendLayoutPresetItems filled.
struct MenuEntry {
    UINT id = 0;
    bool checked = false;
    HBITMAP bitmap = nullptr;
    std::wstring text;
};

// Reads the items by position, not by id, so the result keeps the menu's order and a wrong or
// repeated id still shows up.
std::vector<MenuEntry> ReadMenu(HMENU menu) {
    std::vector<MenuEntry> entries;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        // The structure is set up anew for each item because GetMenuItemInfoW overwrites cch with
        // the length of the text it returned.
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof(mi);
        mi.fMask = MIIM_BITMAP | MIIM_STRING | MIIM_ID | MIIM_STATE;
        mi.dwTypeData = text;
        mi.cch = 128;
        EXPECT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mi));
        entries.push_back(MenuEntry{mi.wID, (mi.fState & MFS_CHECKED) != 0, mi.hbmpItem, text});
    }
    return entries;
}

// Ids are the first id plus the table index, so entry 9 must have id 609. Turning a chosen id back
// into a look relies on this order.
TEST(AreaPresetMenu, TenLooksInTableOrderWithTheCurrentOneChecked) {
    fw::PopupMenu menu;
    std::vector<HBITMAP> bitmaps;
    korv::AppendLayoutPresetItems(menu, 600, L"ocean", bitmaps, 96);
    const std::vector<MenuEntry> entries = ReadMenu(menu.Get());
    ASSERT_EQ(entries.size(), 10u);
    ASSERT_EQ(bitmaps.size(), 10u);
    for (unsigned i = 0; i < 10; ++i) {
        const korv::Layout& look = korv::LayoutByIndex(i);
        EXPECT_EQ(entries[i].id, 600 + i);
        EXPECT_EQ(entries[i].text, look.DisplayName());
        EXPECT_EQ(entries[i].bitmap, bitmaps[i]);
        EXPECT_EQ(entries[i].checked, std::wstring(look.id) == L"ocean") << i;
    }
    korv::DeleteBitmapList(bitmaps);
    EXPECT_TRUE(bitmaps.empty());
    // The list is empty by now, but the entries still hold the old handle values. GetObjectW
    // returns 0 for a handle that no longer exists, which shows that the bitmap itself was deleted
    // and not just dropped from the list.
    BITMAP info{};
    EXPECT_EQ(GetObjectW(entries[0].bitmap, sizeof(info), &info), 0) << "deleted with the list";
}

// Ids are compared exactly, so "Ocean" does not match "ocean", and no entry is checked as a
// fallback.
TEST(AreaPresetMenu, AnUnknownOrDifferentlyCasedLookChecksNothing) {
    for (const wchar_t* current : {L"Ocean", L"nonexistent", L""}) {
        fw::PopupMenu menu;
        std::vector<HBITMAP> bitmaps;
        korv::AppendLayoutPresetItems(menu, 600, current, bitmaps, 144);
        for (const MenuEntry& e : ReadMenu(menu.Get()))
            EXPECT_FALSE(e.checked) << e.id;
        // A menu does not free the bitmaps of its items, so each round deletes its own.
        korv::DeleteBitmapList(bitmaps);
    }
}

}  // namespace
