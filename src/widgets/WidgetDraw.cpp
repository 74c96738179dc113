/*
 * Sizes text by trial: a candidate font is created, measured on the target DC and replaced by a
 * smaller one until the extent fits, and the last one made also does the drawing. The other
 * helpers select a given font for one call, to measure or draw with it, or build a disk's dot from
 * two ellipses. GDI objects made here belong to the call that made them, except the font
 * DeriveFont returns.
 */
#include "widgets/WidgetDraw.h"

#include "core/PaintHelpers.h"
#include "fw/GdiObject.h"
#include "fw/SelectScope.h"

#include <algorithm>
#include <cwchar>

namespace korv {

namespace {

constexpr int kSmallestRect = 8;
// The search stops once the height would fall to this.
constexpr int kBelowSmallestFont = 6;

}  // namespace

int FittedFontHeight(int width, int height, const std::function<SIZE(int)>& measure) {
    if (width < kSmallestRect || height < kSmallestRect) return 0;
    int h = height;
    // Each step takes off a sixteenth, at least 1 px so that the loop ends: 100 goes to 94, then
    // 89, and below 32 the step is 1. From 8 it can still go to 7, but the next step would be 6,
    // so 7 is returned even when it does not fit.
    for (;;) {
        const SIZE extent = measure(h);
        if (extent.cx <= width && extent.cy <= height) return h;
        const int lower = h - std::max(h / 16, 1);
        if (lower <= kBelowSmallestFont) return h;
        h = lower;
    }
}

void DrawFittedText(HDC dc, std::wstring_view text, const RECT& r, COLORREF color, int weight) {
    if (text.empty()) return;
    const int length = static_cast<int>(text.size());
    fw::GdiObject<HFONT> font;
    const int height = FittedFontHeight(r.right - r.left, r.bottom - r.top, [&](int h) {
        // The negative height asks for that character height, without the internal leading a
        // positive one would include. The font outlives the lambda, so the height returned and the
        // font kept belong together.
        font.Reset(CreateFontW(-h, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI"));
        SIZE extent{};
        fw::SelectScope use(dc, font.Get());
        GetTextExtentPoint32W(dc, text.data(), length, &extent);
        return extent;
    });
    // The height is 0 for a rectangle under 8 px, where no font was made; a font that could not be
    // created also ends here.
    if (height == 0 || !font) return;
    fw::SelectScope use(dc, font.Get());
    RECT box = r;
    DrawTextIn(dc, text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, color);
}

void DrawActivityDot(HDC dc, int left, int top, int diameter, COLORREF color, bool active) {
    const int d = diameter;
    const COLORREF fill = active ? color : AddToChannels(MulChannels(color, 1, 5), 24, 24, 24);
    const COLORREF edge = active ? MulChannels(color, 1, 2) : RGB(20, 22, 26);
    fw::GdiObject<HBRUSH> brush(CreateSolidBrush(fill));
    fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, edge));
    {
        fw::SelectScope useBrush(dc, brush.Get());
        fw::SelectScope usePen(dc, pen.Get());
        Ellipse(dc, left, top, left + d, top + d);
    }
    if (!active) return;
    fw::SelectScope useBrush(dc, GetStockObject(WHITE_BRUSH));
    fw::SelectScope usePen(dc, GetStockObject(NULL_PEN));
    // The highlight sits in the upper left: for a diameter of 20 it spans 5 to 10 across and 4 to
    // 9 down.
    Ellipse(dc, left + d / 4, top + d / 5, left + 2 * (d / 4), top + d / 4 + d / 5);
}

HFONT DeriveFont(HFONT font, int weight, int num, int den) {
    LOGFONTW lf{};
    GetObjectW(font ? font : GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    if (weight > 0) lf.lfWeight = weight;
    // Multiplying before dividing keeps the fraction: -15 times 3 / 4 is -45 / 4, so -11. The sign
    // survives, and with it the meaning of a character height.
    lf.lfHeight = lf.lfHeight * num / den;
    return CreateFontIndirectW(&lf);
}

int FontLineHeight(HDC dc, HFONT font, const wchar_t* sample) {
    fw::SelectScope use(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, sample, static_cast<int>(wcslen(sample)), &size);
    return size.cy;
}

int FontTextWidth(HDC dc, HFONT font, std::wstring_view text) {
    fw::SelectScope use(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

void DrawFontText(HDC dc, HFONT font, std::wstring_view text, RECT r, UINT format, COLORREF color) {
    fw::SelectScope use(dc, font);
    DrawTextIn(dc, text, r, format | DT_NOPREFIX, color);
}

}  // namespace korv
