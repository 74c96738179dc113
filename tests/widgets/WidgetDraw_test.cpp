// Fitted text and the activity dot: the font height search as a table over
// measured extents, and the drawing itself checked by pixels (whatever fonts
// the machine has: only where ink lands is checked).
#include "widgets/WidgetDraw.h"

#include "fw/MemoryDc.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using korvtest::CountDiffering;
using korvtest::InkBounds;
using korvtest::RgbAt;
using korvtest::Text;

constexpr uint32_t kBackground = 0x000000;

// A text whose extent grows with the character height: `perHeight` wide and
// 5/4 of the height high (a cell with leading).
struct Measured {
    int perHeight;
    std::vector<int> tried;

    SIZE operator()(int h) {
        tried.push_back(h);
        return SIZE{perHeight * h, h * 5 / 4};
    }
};

TEST(FittedFontHeight, LargestHeightThatFitsNeverBelowSeven) {
    struct Case {
        int width, height, perHeight;
        int chosen;
        std::vector<int> tried;
    };
    const Case cases[] = {
        // Too narrow or too low: nothing is measured or drawn.
        {7, 100, 1, 0, {}},
        {100, 7, 1, 0, {}},
        // 8 × 8: 8 px does not fit (its cell is 10 high), 7 is the last try.
        {8, 8, 1, 7, {8, 7}},
        // Steps of h / 16 from the rectangle's height down to the first fit.
        {60, 40, 2, 30, {40, 38, 36, 34, 32, 30}},
        {400, 40, 2, 32, {40, 38, 36, 34, 32}},
        // A text too long for any height ends at 7, never smaller.
        {20, 100, 50, 7, {100, 94, 89, 84, 79, 75, 71, 67, 63, 60, 57, 54, 51, 48, 45, 43, 41, 39, 37, 35, 33, 31, 30,
                          29,  28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7}},
    };
    for (const Case& c : cases) {
        Measured measured{c.perHeight, {}};
        const int chosen = korv::FittedFontHeight(c.width, c.height, [&measured](int h) { return measured(h); });
        EXPECT_EQ(chosen, c.chosen) << c.width << " x " << c.height;
        EXPECT_EQ(measured.tried, c.tried) << c.width << " x " << c.height;
    }
}

std::unique_ptr<fw::MemoryDc> Canvas(int width, int height) {
    auto dib = std::make_unique<fw::MemoryDc>(width, height);
    RECT all{0, 0, width, height};
    FillRect(dib->Hdc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(dib->Hdc(), TRANSPARENT);
    return dib;
}

TEST(DrawFittedText, NothingForAnEmptyTextOrATooSmallRectangle) {
    struct Case {
        const wchar_t* text;
        RECT r;
    };
    const Case cases[] = {
        {L"12:05", RECT{10, 10, 17, 110}},  // 7 × 100
        {L"12:05", RECT{10, 10, 110, 17}},  // 100 × 7
        {L"", RECT{10, 10, 110, 60}},
    };
    for (const Case& c : cases) {
        auto dib = Canvas(140, 140);
        korv::DrawFittedText(dib->Hdc(), c.text, c.r, RGB(255, 255, 255), FW_SEMIBOLD);
        GdiFlush();
        EXPECT_EQ(CountDiffering(*dib, RECT{0, 0, 140, 140}, kBackground), 0) << Text(c.r);
    }
}

TEST(DrawFittedText, DrawsCentredAndClippedToTheRectangle) {
    struct Case {
        const wchar_t* text;
        RECT r;
    };
    const Case cases[] = {
        {L"8", RECT{20, 20, 28, 28}},  // 8 × 8
        {L"12:05:09", RECT{10, 30, 190, 90}},
        // Even the 7-px font is far too wide: drawn clipped, nothing outside.
        {L"Mittwoch, 31. Dezember 2025, ein sehr langer Text", RECT{60, 60, 90, 70}},
    };
    for (const Case& c : cases) {
        auto dib = Canvas(200, 120);
        korv::DrawFittedText(dib->Hdc(), c.text, c.r, RGB(255, 255, 255), FW_NORMAL);
        GdiFlush();
        const RECT ink = InkBounds(*dib, kBackground);
        ASSERT_LT(ink.left, ink.right) << "something is drawn in " << Text(c.r);
        EXPECT_GE(ink.left, c.r.left) << Text(ink);
        EXPECT_GE(ink.top, c.r.top) << Text(ink);
        EXPECT_LE(ink.right, c.r.right) << Text(ink);
        EXPECT_LE(ink.bottom, c.r.bottom) << Text(ink);
        // Centred: the ink's middle lies near the rectangle's.
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, (c.r.top + c.r.bottom) / 2.0, (c.r.bottom - c.r.top) / 4.0 + 1);
    }
}

TEST(DrawActivityDot, ActiveWithHighlightIdleInADarkShade) {
    const COLORREF color = RGB(80, 200, 120);
    struct Case {
        bool active;
        uint32_t body;     // a point inside the circle away from the highlight
        uint32_t outline;  // the circle's top
        bool highlight;
    };
    const Case cases[] = {
        {true, 0x50C878, 0x28643C, true},
        {false, 0x284030, 0x14161A, false},
    };
    for (const Case& c : cases) {
        auto dib = Canvas(40, 40);
        korv::DrawActivityDot(dib->Hdc(), 10, 10, 20, color, c.active);
        GdiFlush();
        EXPECT_EQ(RgbAt(*dib, 24, 24), c.body) << c.active;
        EXPECT_EQ(RgbAt(*dib, 20, 10), c.outline) << c.active;
        // The highlight spans (15, 14) to (20, 19).
        EXPECT_EQ(RgbAt(*dib, 17, 16) == 0xFFFFFF, c.highlight) << c.active;
        EXPECT_EQ(RgbAt(*dib, 5, 5), kBackground) << "nothing outside the square";
        EXPECT_LE(InkBounds(*dib, kBackground).right, 30);
    }
}

}  // namespace
