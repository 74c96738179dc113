// GDI+ starts at its first need: a process that draws nothing with it has not
// loaded it.
#include "fw/Gdiplus.h"

#include <gtest/gtest.h>

namespace {

TEST(GdiplusStart, LoadsAtItsFirstNeedAndOnce) {
    EXPECT_EQ(GetModuleHandleW(L"gdiplus.dll"), nullptr) << "loaded before it was needed";
    ASSERT_TRUE(fw::EnsureGdiplus());
    EXPECT_NE(GetModuleHandleW(L"gdiplus.dll"), nullptr);
    EXPECT_TRUE(fw::EnsureGdiplus());
    {
        // Drawing works once it runs.
        Gdiplus::Bitmap bitmap(4, 4, PixelFormat32bppARGB);
        EXPECT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok);
    }
    fw::ShutdownGdiplus();
    fw::ShutdownGdiplus();
    EXPECT_TRUE(fw::EnsureGdiplus()) << "a later need starts it again";
    fw::ShutdownGdiplus();
}

}  // namespace
