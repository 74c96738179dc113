#include "fw/Dpi.h"

#include "RecordingWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(Dpi, ScalesLengthsGivenAt96Dpi) {
    struct Case {
        int value;
        UINT dpi;
        int expected;
    };
    const Case cases[] = {{14, 96, 14}, {14, 144, 21}, {24, 120, 30}, {1, 144, 2}, {560, 192, 1120}, {-20, 144, -30},
                          {0, 288, 0}};
    for (const Case& c : cases) EXPECT_EQ(fw::ScaleForDpi(c.value, c.dpi), c.expected) << c.value << "@" << c.dpi;
}

TEST(Dpi, AWindowHasItsOwnDpiAndNoWindowGives96) {
    fwtest::RecordingWindow w;
    ASSERT_TRUE(w.CreateWith(WS_POPUP));
    EXPECT_EQ(fw::DpiOf(w.Hwnd()), GetDpiForWindow(w.Hwnd()) ? GetDpiForWindow(w.Hwnd()) : 96u);
    EXPECT_GE(fw::DpiOf(w.Hwnd()), 96u);
    EXPECT_EQ(fw::DpiOf(nullptr), 96u);
    EXPECT_EQ(fw::DpiOf(reinterpret_cast<HWND>(0x7ffe1234)), 96u);
}

}  // namespace
