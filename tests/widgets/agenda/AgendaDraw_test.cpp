// The agenda's anti-aliased shapes: their coverage and what they leave in a
// buffer.
#include "widgets/agenda/AgendaDraw.h"

#include "core/PaintHelpers.h"
#include "fw/MemoryDc.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

std::vector<uint8_t> Coverage(const korv::RoundShape& s, int width, int height) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height);
    korv::RoundShapeCoverage(s, 0, 0, width, height, out.data());
    return out;
}

TEST(AgendaDraw, CoverageIsWholeInsideNoneOutsideAndPartOnTheArcs) {
    const korv::RoundShape shape{2, 1, 22, 13, 5};
    const int w = 26;
    const int h = 15;
    const std::vector<uint8_t> c = Coverage(shape, w, h);
    auto at = [&](int x, int y) { return c[static_cast<size_t>(y) * w + x]; };
    const struct {
        int x, y;
        int least, most;
    } cases[] = {
        {12, 7, 255, 255},  // the middle
        {12, 1, 255, 255},  // on the straight top edge
        {2, 7, 255, 255},   // on the straight left edge
        {1, 7, 0, 0},       // left of it
        {12, 0, 0, 0},      // above it
        {22, 7, 0, 0},      // right of it
        {2, 1, 0, 40},      // the corner pixel, mostly outside the arc
        {3, 2, 60, 200},    // on the arc
        {5, 4, 255, 255},   // inside the arc
    };
    for (const auto& k : cases) {
        EXPECT_GE(at(k.x, k.y), k.least) << k.x << "," << k.y;
        EXPECT_LE(at(k.x, k.y), k.most) << k.x << "," << k.y;
    }
    // The four corners are mirror images.
    for (int y = 0; y <= 13; ++y)
        for (int x = 0; x <= 23; ++x) {
            EXPECT_EQ(at(x, y), at(23 - x, y)) << x << "," << y;
            EXPECT_EQ(at(x, y), at(x, 13 - y)) << x << "," << y;
        }
    // In sum the area of the shape.
    double sum = 0;
    for (uint8_t v : c)
        sum += v / 255.0;
    const double area = 20.0 * 12.0 - (4 - std::numbers::pi) * 25;
    EXPECT_NEAR(sum, area, area * 0.01);
}

TEST(AgendaDraw, ACircleOffTheGridCoversItsArea) {
    const korv::RoundShape circle{3.5f, 2.5f, 12.5f, 11.5f, 4.5f};
    const std::vector<uint8_t> c = Coverage(circle, 16, 14);
    double sum = 0;
    for (uint8_t v : c)
        sum += v / 255.0;
    EXPECT_NEAR(sum, std::numbers::pi * 4.5 * 4.5, 1.0);
    EXPECT_EQ(c[7 * 16 + 8], 255);
    EXPECT_EQ(c[0], 0);
}

bool Between(uint32_t rgb, COLORREF a, COLORREF b) {
    const int channels[3][3] = {{static_cast<int>((rgb >> 16) & 0xFF), GetRValue(a), GetRValue(b)},
                                {static_cast<int>((rgb >> 8) & 0xFF), GetGValue(a), GetGValue(b)},
                                {static_cast<int>(rgb & 0xFF), GetBValue(a), GetBValue(b)}};
    for (const auto& ch : channels)
        if (ch[0] < std::min(ch[1], ch[2]) || ch[0] > std::max(ch[1], ch[2])) return false;
    return true;
}

// The fill is exact wherever the shape covers a pixel whole, the edges are a
// blend of fill and background, and nothing outside changes.
TEST(AgendaDraw, ShapesBlendTheirEdgesIntoTheBackground) {
    constexpr COLORREF kBack = RGB(30, 34, 40);
    constexpr COLORREF kFill = RGB(200, 120, 20);
    constexpr COLORREF kEdge = RGB(0, 120, 215);
    fw::MemoryDc dc(60, 40);
    korv::FillSolid(dc.Hdc(), RECT{0, 0, 60, 40}, kBack);
    korv::FillRoundRect(dc.Hdc(), RECT{10, 5, 50, 25}, 6, kFill);
    EXPECT_EQ(korvtest::RgbAt(dc, 30, 15), korvtest::Rgb(kFill));
    EXPECT_EQ(korvtest::RgbAt(dc, 10, 15), korvtest::Rgb(kFill));
    EXPECT_EQ(korvtest::RgbAt(dc, 30, 5), korvtest::Rgb(kFill));
    EXPECT_EQ(korvtest::RgbAt(dc, 9, 15), korvtest::Rgb(kBack));
    EXPECT_EQ(korvtest::RgbAt(dc, 50, 15), korvtest::Rgb(kBack));
    EXPECT_EQ(korvtest::RgbAt(dc, 10, 5), korvtest::Rgb(kBack)) << "outside the arc";
    const uint32_t arc = korvtest::RgbAt(dc, 11, 7);
    EXPECT_TRUE(Between(arc, kBack, kFill));
    EXPECT_NE(arc, korvtest::Rgb(kBack));
    EXPECT_NE(arc, korvtest::Rgb(kFill));
    EXPECT_EQ(korvtest::CountDiffering(dc, RECT{0, 0, 60, 5}, korvtest::Rgb(kBack)), 0);
    EXPECT_EQ(korvtest::CountDiffering(dc, RECT{0, 25, 60, 40}, korvtest::Rgb(kBack)), 0);

    // A bordered one: the band along the edge in the border colour.
    korv::FillSolid(dc.Hdc(), RECT{0, 0, 60, 40}, kBack);
    korv::FillRoundRect(dc.Hdc(), RECT{10, 5, 50, 25}, 6, kFill, kEdge);
    EXPECT_EQ(korvtest::RgbAt(dc, 30, 5), korvtest::Rgb(kEdge));
    EXPECT_EQ(korvtest::RgbAt(dc, 10, 15), korvtest::Rgb(kEdge));
    EXPECT_EQ(korvtest::RgbAt(dc, 30, 6), korvtest::Rgb(kFill));
    EXPECT_EQ(korvtest::RgbAt(dc, 30, 15), korvtest::Rgb(kFill));

    // A circle of an odd diameter around a pixel centre.
    korv::FillSolid(dc.Hdc(), RECT{0, 0, 60, 40}, kBack);
    korv::FillCircle(dc.Hdc(), 30, 20, 9, kFill);
    EXPECT_EQ(korvtest::RgbAt(dc, 30, 20), korvtest::Rgb(kFill));
    EXPECT_EQ(korvtest::RgbAt(dc, 30, 16), korvtest::Rgb(kFill));
    EXPECT_EQ(korvtest::RgbAt(dc, 30, 14), korvtest::Rgb(kBack));
    EXPECT_TRUE(Between(korvtest::RgbAt(dc, 33, 17), kBack, kFill));
    EXPECT_EQ(korvtest::CountDiffering(dc, RECT{0, 0, 60, 15}, korvtest::Rgb(kBack)), 0);
}

}  // namespace
