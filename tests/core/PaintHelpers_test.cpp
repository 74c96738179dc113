// Colour arithmetic of the painters, as tables.
#include "core/PaintHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(BlendColor, PerChannelWithIntegerDivision) {
    struct Case {
        COLORREF a, b;
        int percent;
        COLORREF blend;
    };
    // Expected channels are truncated, not rounded: half of 255 is 127.5 and gives 127, 33 percent
    // is 84.15 and gives 84. In the last row red falls, 200 - 200 * 22 / 100 = 156, while blue
    // rises to 44.
    const Case cases[] = {
        {RGB(0, 0, 0), RGB(255, 255, 255), 50, RGB(127, 127, 127)},
        {RGB(0, 0, 0), RGB(255, 255, 255), 33, RGB(84, 84, 84)},
        {RGB(10, 20, 30), RGB(110, 220, 130), 0, RGB(10, 20, 30)},
        {RGB(10, 20, 30), RGB(110, 220, 130), 100, RGB(110, 220, 130)},
        {RGB(10, 20, 30), RGB(110, 220, 130), 25, RGB(35, 70, 55)},
        {RGB(200, 100, 0), RGB(0, 100, 200), 22, RGB(156, 100, 44)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::BlendColor(c.a, c.b, c.percent), c.blend) << c.percent;
}

}  // namespace
