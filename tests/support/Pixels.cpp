/*
 * Reduces pixels to 0xRRGGBB without alpha, so that they compare directly with a converted
 * COLORREF, and builds the counting and bounding of differing pixels on that.
 */
#include "support/Pixels.h"

#include <algorithm>

namespace korvtest {

// A COLORREF holds red in its lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412 and becomes
// 0x123456.
uint32_t Rgb(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

uint32_t RgbAt(const fw::MemoryDc& dc, int x, int y) { return dc.Pixel(x, y) & 0xFFFFFFu; }

int CountDiffering(const fw::MemoryDc& dib, const RECT& r, uint32_t rgb) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (RgbAt(dib, x, y) != rgb) ++n;
    return n;
}

RECT InkBounds(const fw::MemoryDc& dib, uint32_t background) {
    // Starts inside out, so the first differing pixel sets all four sides. Right and bottom are
    // exclusive: a single pixel at (3, 5) gives 3,5,4,6.
    RECT ink{dib.Width(), dib.Height(), 0, 0};
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) {
            if (RgbAt(dib, x, y) == background) continue;
            ink.left = std::min<LONG>(ink.left, x);
            ink.top = std::min<LONG>(ink.top, y);
            ink.right = std::max<LONG>(ink.right, x + 1);
            ink.bottom = std::max<LONG>(ink.bottom, y + 1);
        }
    if (ink.right <= ink.left) return RECT{};
    return ink;
}

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace korvtest
