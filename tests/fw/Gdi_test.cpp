#include "fw/ClientDc.h"
#include "fw/GdiObject.h"
#include "fw/MemoryDc.h"
#include "fw/PaintDc.h"
#include "fw/SelectScope.h"
#include "fw/Window.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

constexpr COLORREF kBack = RGB(0x20, 0x24, 0x2C);
constexpr COLORREF kMark = RGB(0x78, 0xBE, 0xFF);

// Paints its background and a 4 x 4 mark at (10, 10), the way real windows
// paint: into whatever DC it is handed.
class Painter : public fw::Window {
public:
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
            fw::PaintDc dc(Hwnd());
            lastDirty = dc.Dirty();
            ++paints;
            Paint(dc.Hdc());
            return 0;
        }
        case WM_PRINTCLIENT:
            Paint(reinterpret_cast<HDC>(wp));
            return 0;
        case WM_ERASEBKGND:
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
        RECT m{10, 10, 14, 14};
        FillRect(dc, &m, mark.Get());
    }
};

TEST(MemoryDc, AWindowPaintsIntoIt) {
    Painter w;
    ASSERT_TRUE(w.Make());
    fw::MemoryDc mem(nullptr, 40, 30);
    ASSERT_TRUE(mem.IsValid());
    SendMessageW(w.Hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.Hdc()), PRF_CLIENT);

    struct Probe {
        int x, y;
        COLORREF expected;
    };
    const Probe probes[] = {{0, 0, kBack}, {39, 29, kBack}, {10, 10, kMark}, {13, 13, kMark}, {14, 14, kBack},
                            {9, 10, kBack}};
    for (const Probe& p : probes) EXPECT_EQ(GetPixel(mem.Hdc(), p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST(MemoryDc, HasTheColourDepthOfTheScreenNotMonochrome) {
    fw::ClientDc screen(nullptr);
    ASSERT_NE(screen.Hdc(), nullptr);
    fw::MemoryDc mem(screen.Hdc(), 8, 8);
    ASSERT_TRUE(mem.IsValid());
    BITMAP bm{};
    ASSERT_TRUE(GetObjectW(mem.Bitmap(), sizeof(bm), &bm));
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_GT(bm.bmBitsPixel, 1);
    SetPixel(mem.Hdc(), 3, 3, kMark);
    EXPECT_EQ(GetPixel(mem.Hdc(), 3, 3), kMark);
}

TEST(PaintDc, ValidatesWhatItPainted) {
    Painter w;
    ASSERT_TRUE(w.Make());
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
    EXPECT_FALSE(GetUpdateRect(w.Hwnd(), &pending, FALSE));
}

TEST(SelectScope, PutsThePreviousObjectBack) {
    fw::MemoryDc mem(nullptr, 4, 4);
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
        fw::MemoryDc mem(nullptr, 10, 10);
        ASSERT_TRUE(mem.IsValid());
        fw::GdiObject<HRGN> before(CreateRectRgn(0, 0, 6, 6));
        if (c.clippedBefore) {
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
        EXPECT_EQ(box.right, c.clippedBefore ? 6 : 10) << c.clippedBefore;
        EXPECT_EQ(box.bottom, c.clippedBefore ? 6 : 10) << c.clippedBefore;
        fw::GdiObject<HRGN> probe(CreateRectRgn(0, 0, 0, 0));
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
    EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_BRUSH));
    c.Reset();
    EXPECT_EQ(GetObjectType(raw), 0u);  // deleted

    HBRUSH kept = CreateSolidBrush(kBack);
    {
        fw::GdiObject<HBRUSH> d(kept);
        EXPECT_EQ(d.Release(), kept);
    }
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_BRUSH));
    DeleteObject(kept);
}

}  // namespace
