/*
 * Tests the wrappers around GDI handles and device contexts by looking at real pixels and handles.
 * A small window paints the same picture for WM_PAINT and WM_PRINTCLIENT, which lets it draw into
 * a memory surface without being shown. The buffered tests draw off screen in the target's
 * coordinates and check when and where the result is copied. The rest check lifetimes: what was
 * selected is put back, and what is owned is deleted once.
 */
#include "fw/ClientDc.h"
#include "fw/CompatibleDc.h"
#include "fw/GdiObject.h"
#include "fw/MemoryDc.h"
#include "fw/PaintDc.h"
#include "fw/SelectScope.h"
#include "fw/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

// Both colours have three different channels, so swapped red and blue would show.
constexpr COLORREF kBack = RGB(0x20, 0x24, 0x2C);
constexpr COLORREF kMark = RGB(0x78, 0xBE, 0xFF);

// Paints its background and a 4 x 4 mark at (10, 10), the way real windows
// paint: into whatever DC it is handed.
class Painter : public fw::Window {
public:
    // A popup without a frame, so its client area has the full 40 x 30 pixels of the surface the
    // test paints into.
    bool Make() {
        fw::WindowClassSpec cls;
        cls.name = L"KorvTestPainter";
        fw::WindowSpec spec;
        spec.className = cls.name;
        spec.style = WS_POPUP;
        spec.width = 40;
        spec.height = 30;
        return RegisterWindowClass(cls) && Create(spec);
    }

    RECT lastDirty{};
    int paints = 0;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
            case WM_PAINT: {
                // Needed for each WM_PAINT: it validates the dirty part, and without that the
                // message would keep coming.
                fw::PaintDc dc(Hwnd());
                lastDirty = dc.Dirty();
                ++paints;
                Paint(dc.Hdc());
                return 0;
            }
            case WM_PRINTCLIENT:
                // The sender passes its DC in wParam and keeps it, so nothing is released here.
                Paint(reinterpret_cast<HDC>(wp));
                return 0;
            case WM_ERASEBKGND:
                // Reports the background as erased, since Paint fills the whole client area
                // anyway.
                return 1;
        }
        return Window::OnMessage(msg, wp, lp);
    }

private:
    void Paint(HDC dc) {
        RECT rc;
        GetClientRect(Hwnd(), &rc);
        fw::GdiObject<HBRUSH> back(CreateSolidBrush(kBack));
        FillRect(dc, &rc, back.Get());
        fw::GdiObject<HBRUSH> mark(CreateSolidBrush(kMark));
        // Right and bottom are exclusive: the mark covers pixels 10 to 13.
        RECT m{10, 10, 14, 14};
        FillRect(dc, &m, mark.Get());
    }
};

TEST(MemoryDc, AWindowPaintsIntoIt) {
    Painter w;
    ASSERT_TRUE(w.Make());
    fw::MemoryDc mem(40, 30);
    ASSERT_TRUE(mem.IsValid());
    SendMessageW(w.Hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.Hdc()), PRF_CLIENT);

    struct Probe {
        int x, y;
        COLORREF expected;
    };
    // The points sit on both sides of the mark's edges: 13 is the last marked pixel, 14 the first
    // beyond it, 9 the last before it.
    const Probe probes[] = {{0, 0, kBack},   {39, 29, kBack}, {10, 10, kMark},
                            {13, 13, kMark}, {14, 14, kBack}, {9, 10, kBack}};
    for (const Probe& p : probes)
        EXPECT_EQ(GetPixel(mem.Hdc(), p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST(MemoryDc, IsATopDown32BitSurfaceWithReachablePixels) {
    fw::MemoryDc mem(8, 4);
    ASSERT_TRUE(mem.IsValid());
    BITMAP bm{};
    ASSERT_TRUE(GetObjectW(mem.Bitmap(), sizeof(bm), &bm));
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_EQ(bm.bmHeight, 4);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    SetPixel(mem.Hdc(), 3, 1, kMark);
    EXPECT_EQ(GetPixel(mem.Hdc(), 3, 1), kMark);
    // A COLORREF keeps red in the low byte, the surface keeps blue there. The mark therefore reads
    // as 0x78BEFF in the bits.
    const uint32_t rgb = (GetRValue(kMark) << 16) | (GetGValue(kMark) << 8) | GetBValue(kMark);
    EXPECT_EQ(mem.Pixel(3, 1), rgb);
    EXPECT_EQ(mem.Bits()[1 * 8 + 3], rgb) << "row 1 from the top";
    // Alpha work writes the bits directly; GDI sees the result.
    mem.Bits()[0] = 0xFF000000u | RGB(0, 0, 0xCC);  // 0xAARRGGBB: red 0xCC
    EXPECT_EQ(GetPixel(mem.Hdc(), 0, 0), RGB(0xCC, 0, 0));
    // Column 8 is one past the right edge; the answer is 0 and not a pixel of the next row.
    EXPECT_EQ(mem.Pixel(8, 0), 0u);
}

// A target painted through a buffer over the part (10, 5)-(30, 15).
class BufferedTarget : public ::testing::Test {
protected:
    static constexpr COLORREF kTargetBack = RGB(1, 2, 3);
    // Fills the target with a colour no test draws, so an untouched pixel can be told from a
    // copied one.
    void SetUp() override {
        const RECT all{0, 0, 40, 20};
        fw::GdiObject<HBRUSH> back(CreateSolidBrush(kTargetBack));
        FillRect(m_target.Hdc(), &all, back.Get());
    }
    COLORREF At(int x, int y) const { return GetPixel(m_target.Hdc(), x, y); }

    fw::MemoryDc m_target{40, 20};
    const RECT m_part{10, 5, 30, 15};
};

TEST_F(BufferedTarget, DrawsInTargetCoordinatesAndCopiesWhenItGoes) {
    fw::GdiObject<HBRUSH> mark(CreateSolidBrush(kMark));
    {
        // The buffer is only 20 x 10 but is drawn in the target's coordinates: (12, 6) lands on
        // its own pixel (2, 1). It must go before the target is checked, hence the inner scope.
        fw::MemoryDc buffer(m_target.Hdc(), m_part);
        ASSERT_TRUE(buffer.IsValid());
        EXPECT_EQ(buffer.Width(), 20);
        EXPECT_EQ(buffer.Height(), 10);
        const RECT dot{12, 6, 14, 8};
        FillRect(buffer.Hdc(), &dot, mark.Get());
        EXPECT_EQ(At(12, 6), kTargetBack) << "nothing reaches the target before the end";
    }
    EXPECT_EQ(At(12, 6), kMark);
    EXPECT_EQ(At(14, 8), static_cast<COLORREF>(0)) << "the buffer's unpainted pixels are copied too";
    EXPECT_EQ(At(9, 6), kTargetBack) << "outside the part";
    // Column 30 is the part's exclusive right edge, so it stays untouched.
    EXPECT_EQ(At(30, 14), kTargetBack);
}

TEST_F(BufferedTarget, FlushCopiesOnceEvenWhenThePainterMovedTheOrigin) {
    fw::GdiObject<HBRUSH> mark(CreateSolidBrush(kMark));
    fw::GdiObject<HBRUSH> other(CreateSolidBrush(RGB(0, 0xFF, 0)));
    fw::MemoryDc buffer(m_target.Hdc(), m_part);
    const RECT all = m_part;
    FillRect(buffer.Hdc(), &all, mark.Get());
    // Undoes the shift that maps target coordinates into the buffer. Flush must still copy to the
    // right place.
    SetViewportOrgEx(buffer.Hdc(), 0, 0, nullptr);
    buffer.Flush();
    EXPECT_EQ(At(10, 5), kMark);
    EXPECT_EQ(At(29, 14), kMark);
    EXPECT_EQ(At(9, 5), kTargetBack);
    FillRect(buffer.Hdc(), &all, other.Get());
    buffer.Flush();
    EXPECT_EQ(At(10, 5), kMark) << "copied once";
}

TEST_F(BufferedTarget, WhatThePainterLeftSelectedIsPutBack) {
    fw::GdiObject<HBRUSH> brush(CreateSolidBrush(kMark));
    fw::GdiObject<HFONT> font(CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L""));
    ASSERT_TRUE(brush && font);
    {
        fw::MemoryDc buffer(m_target.Hdc(), m_part);
        // Neither object is deselected here; that is left to the end of the buffer.
        SelectObject(buffer.Hdc(), brush.Get());
        SelectObject(buffer.Hdc(), font.Get());
    }
    // A selected object could not be deleted.
    EXPECT_TRUE(DeleteObject(brush.Release()));
    // Release hands the handle over, so the test sees the result of the deletion itself.
    EXPECT_TRUE(DeleteObject(font.Release()));
}

TEST(MemoryDc, WithoutABufferTheTargetIsDrawnDirectly) {
    fw::MemoryDc target(4, 4);
    const RECT huge{0, 0, 1 << 30, 1 << 30};  // no bitmap that large
    // When the buffer cannot be made, Hdc gives the target's own DC, so painting code needs no
    // second path.
    fw::MemoryDc buffer(target.Hdc(), huge);
    EXPECT_FALSE(buffer.IsValid());
    EXPECT_EQ(buffer.Hdc(), target.Hdc());
}

TEST(PaintDc, ValidatesWhatItPainted) {
    Painter w;
    ASSERT_TRUE(w.Make());
    // A hidden window gets no paint messages. The first UpdateWindow then clears the initial
    // paint, leaving only the part invalidated below.
    ShowWindow(w.Hwnd(), SW_SHOWNOACTIVATE);
    UpdateWindow(w.Hwnd());
    RECT part{5, 6, 15, 16};
    InvalidateRect(w.Hwnd(), &part, FALSE);
    RECT pending{};
    ASSERT_TRUE(GetUpdateRect(w.Hwnd(), &pending, FALSE));
    const int before = w.paints;
    UpdateWindow(w.Hwnd());
    EXPECT_EQ(w.paints, before + 1);
    EXPECT_TRUE(EqualRect(&w.lastDirty, &part));
    // Nothing is pending any more, so the paint validated the whole part.
    EXPECT_FALSE(GetUpdateRect(w.Hwnd(), &pending, FALSE));
}

TEST(CompatibleDc, IsAMemoryDcForItsScopeOnly) {
    HDC kept = nullptr;
    {
        fw::CompatibleDc dc;
        ASSERT_TRUE(dc);
        kept = dc.Hdc();
        EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_MEMDC));
        // A null window means the DC of the screen.
        fw::ClientDc screen(nullptr);
        fw::CompatibleDc beside(screen.Hdc());
        EXPECT_EQ(GetDeviceCaps(beside.Hdc(), BITSPIXEL), GetDeviceCaps(screen.Hdc(), BITSPIXEL));
    }
    // GDI reports type 0 for a handle that no longer names an object.
    EXPECT_EQ(GetObjectType(kept), 0u) << "deleted with its scope";
}

TEST(SelectScope, PutsThePreviousObjectBack) {
    fw::MemoryDc mem(4, 4);
    fw::GdiObject<HBRUSH> brush(CreateSolidBrush(kMark));
    HGDIOBJ before = GetCurrentObject(mem.Hdc(), OBJ_BRUSH);
    {
        fw::SelectScope select(mem.Hdc(), brush.Get());
        EXPECT_EQ(GetCurrentObject(mem.Hdc(), OBJ_BRUSH), brush.Get());
    }
    EXPECT_EQ(GetCurrentObject(mem.Hdc(), OBJ_BRUSH), before);
}

TEST(SelectScope, ARegionClipsForTheScopeAndTheOldClipComesBack) {
    struct Case {
        bool clippedBefore;  // to the left 6 x 6 pixels
    };
    for (const Case c : {Case{false}, Case{true}}) {
        fw::MemoryDc mem(10, 10);
        ASSERT_TRUE(mem.IsValid());
        fw::GdiObject<HRGN> before(CreateRectRgn(0, 0, 6, 6));
        if (c.clippedBefore) {
            // GDI copies the region into the DC, so the wrapper still owns its own.
            ASSERT_NE(SelectClipRgn(mem.Hdc(), before.Get()), ERROR);
        }
        fw::GdiObject<HRGN> clip(CreateRectRgn(0, 0, 2, 2));
        {
            fw::SelectScope select(mem.Hdc(), clip.Get());
            RECT box{};
            ASSERT_EQ(GetClipBox(mem.Hdc(), &box), SIMPLEREGION);
            EXPECT_EQ(box.right, 2);
            EXPECT_EQ(box.bottom, 2);
        }
        RECT box{};
        GetClipBox(mem.Hdc(), &box);
        // Without an earlier clip the box is the whole 10 x 10 surface again.
        EXPECT_EQ(box.right, c.clippedBefore ? 6 : 10) << c.clippedBefore;
        EXPECT_EQ(box.bottom, c.clippedBefore ? 6 : 10) << c.clippedBefore;
        fw::GdiObject<HRGN> probe(CreateRectRgn(0, 0, 0, 0));
        // 1 means a clip region is set, 0 none. This tells a removed clip from one that merely
        // covers the whole surface, which the box alone cannot.
        EXPECT_EQ(GetClipRgn(mem.Hdc(), probe.Get()), c.clippedBefore ? 1 : 0);
    }
}

TEST(GdiObject, OwnsExactlyOneObject) {
    HBRUSH raw = CreateSolidBrush(kBack);
    fw::GdiObject<HBRUSH> a(raw);
    fw::GdiObject<HBRUSH> b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.Get(), raw);
    fw::GdiObject<HBRUSH> c;
    c = std::move(b);
    EXPECT_EQ(c.Get(), raw);
    // Two moves later the brush is still alive: the emptied wrappers did not delete it.
    EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_BRUSH));
    c.Reset();
    EXPECT_EQ(GetObjectType(raw), 0u);  // deleted

    HBRUSH kept = CreateSolidBrush(kBack);
    {
        fw::GdiObject<HBRUSH> d(kept);
        EXPECT_EQ(d.Release(), kept);
    }
    // Release gave up ownership, so the brush outlives its wrapper and the test has to delete it.
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_BRUSH));
    DeleteObject(kept);
}

}  // namespace
