/*
 * Checks the DPI helpers, which measure lengths and factors against 96 DPI and fall back to 96
 * when there is no DPI or window to go by.
 */
#include "fw/Dpi.h"

#include "RecordingWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(Dpi, ScalesLengthsGivenAt96DpiRoundingHalfAwayFromZero) {
    struct Case {
        double length;
        UINT dpi;
        int expected;
    };
    // Halves move away from zero on both sides: 6 at 120 DPI is 7.5 and gives 8, -5 at 144 is -7.5
    // and gives -8.
    const Case cases[] = {
        {14, 96, 14},    {14, 144, 21},   {24, 120, 30},  {1, 144, 2},      {560, 192, 1120},
        {-20, 144, -30}, {0, 288, 0},     {-5, 144, -8},  {2.5f, 96, 3},    {-2.5f, 96, -3},
        {1.49f, 96, 1},  {0.5f, 96, 1},   {1.0f, 144, 2}, {-1.0f, 144, -2}, {2.0f, 120, 3},
        {6.0f, 120, 8},  {0.25f, 192, 1}, {2.5f, 0, 3},   {14, 0, 14},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fw::ScaleForDpi(c.length, c.dpi), c.expected) << c.length << "@" << c.dpi;
    // Whole lengths take the same way.
    EXPECT_EQ(fw::ScaleForDpi(7, 144), 11);
}

TEST(Dpi, TheScaleFactorOfADpi) {
    EXPECT_EQ(fw::DpiScale(96), 1.0f);
    EXPECT_EQ(fw::DpiScale(144), 1.5f);
    EXPECT_EQ(fw::DpiScale(0), 1.0f);
}

TEST(Dpi, AWindowHasItsOwnDpiAndNoWindowGives96) {
    fwtest::RecordingWindow w;
    ASSERT_TRUE(w.CreateWith(WS_POPUP));
    EXPECT_EQ(fw::DpiOf(w.Hwnd()), GetDpiForWindow(w.Hwnd()) ? GetDpiForWindow(w.Hwnd()) : 96u);
    EXPECT_GE(fw::DpiOf(w.Hwnd()), 96u);
    EXPECT_EQ(fw::DpiOf(nullptr), 96u);
    // A handle that names no window has to fall back like null.
    EXPECT_EQ(fw::DpiOf(reinterpret_cast<HWND>(0x7ffe1234)), 96u);
}

}  // namespace
