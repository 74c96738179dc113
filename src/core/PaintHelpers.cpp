/*
 * Draws gradients, frames, lines and text with GDI, fills a pixel buffer directly and does colour
 * arithmetic channel by channel. The functions share no state of their own; each works on the
 * device context, buffer or colours it is given.
 */
#include "core/PaintHelpers.h"

#include "fw/GdiObject.h"
#include "fw/SelectScope.h"

#include <algorithm>

namespace korv {

namespace {

// Gradient vertices take 16-bit channels, so the 8-bit value becomes the high byte: 0x80 gives
// 0x8000.
COLOR16 Channel16(BYTE v) { return static_cast<COLOR16>(v << 8); }

TRIVERTEX Vertex(LONG x, LONG y, COLORREF c) {
    TRIVERTEX v{};
    v.x = x;
    v.y = y;
    v.Red = Channel16(GetRValue(c));
    v.Green = Channel16(GetGValue(c));
    v.Blue = Channel16(GetBValue(c));
    return v;
}

BYTE Clamp255(int v) { return static_cast<BYTE>(std::clamp(v, 0, 255)); }

}  // namespace

void GradientFillRect(HDC dc, const RECT& r, COLORREF a, COLORREF b, bool horizontal) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    // Two opposite corners are enough: the rectangle modes blend along one axis only, and
    // GRADIENT_RECT names the corners by their index in this array.
    TRIVERTEX v[2] = {Vertex(r.left, r.top, a), Vertex(r.right, r.bottom, b)};
    GRADIENT_RECT g{0, 1};
    GdiGradientFill(dc, v, 2, &g, 1, horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF color) {
    if (r.left >= r.right || r.top >= r.bottom) return;
    // The right and bottom edges are exclusive, hence the - 1: for left 0 and right 10 the right
    // strip covers x = 9.
    FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, color);
    FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
    FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, color);
    FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, color);
}

void DrawLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color, int width) {
    fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, width, color));
    // Declared after the pen and so destroyed before it: GDI does not delete a pen that is still
    // selected.
    fw::SelectScope use(dc, pen.Get());
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void DrawTextIn(HDC dc, std::wstring_view text, RECT& r, UINT format, COLORREF color) {
    const COLORREF old = SetTextColor(dc, color);
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r, format);
    SetTextColor(dc, old);
}

void FillBuffer(fw::MemoryDc& buffer, uint32_t rgb) {
    if (!buffer.Bits()) return;
    // GDI may still hold batched calls; flushed later, they would draw over the pixels written
    // here.
    GdiFlush();
    std::fill(buffer.Bits(), buffer.Bits() + static_cast<size_t>(buffer.Width()) * buffer.Height(), rgb & 0xFFFFFFu);
}

COLORREF AddToChannels(COLORREF c, int dr, int dg, int db) {
    return RGB(Clamp255(GetRValue(c) + dr), Clamp255(GetGValue(c) + dg), Clamp255(GetBValue(c) + db));
}

// Multiplies before dividing to keep precision: 200 × 3 / 2 gives 300, which is clamped to 255.
// `den` must not be 0.
COLORREF MulChannels(COLORREF c, int num, int den) {
    return RGB(Clamp255(GetRValue(c) * num / den), Clamp255(GetGValue(c) * num / den),
               Clamp255(GetBValue(c) * num / den));
}

COLORREF BlendColor(COLORREF a, COLORREF b, int percent) {
    // Nothing is clamped here, so percent must be 0..100. From 100 to 200 at 25 %: (7500 + 5000) /
    // 100 = 125.
    const auto mix = [percent](int x, int y) { return static_cast<BYTE>((x * (100 - percent) + y * percent) / 100); };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

COLORREF AverageColor(COLORREF a, COLORREF b) {
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

}  // namespace korv
