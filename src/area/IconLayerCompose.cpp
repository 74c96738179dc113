/*
 * Recovers each pixel's coverage by comparing its black-pass and white-pass values, then narrows a
 * repaint to the rows that changed. The two functions share no state; both work on plain pixel
 * arrays.
 */
#include "area/IconLayerCompose.h"

#include <algorithm>
#include <cstring>

namespace korv {

void ComposeIconLayer(uint32_t* black, const uint32_t* white, size_t count, uint32_t backgroundRgb) {
    const int bg[3] = {static_cast<int>((backgroundRgb >> 16) & 0xFF), static_cast<int>((backgroundRgb >> 8) & 0xFF),
                       static_cast<int>(backgroundRgb & 0xFF)};
    for (size_t i = 0; i < count; ++i) {
        const uint32_t b = black[i] & 0xFFFFFFu;
        const uint32_t w = white[i] & 0xFFFFFFu;
        // Most pixels are either untouched or drawn opaque: both need no arithmetic.
        if (b == 0 && w == 0xFFFFFFu) {
            black[i] = kIconLayerColorKey;
            continue;
        }
        // Equal in both passes means no background shows through. A pixel drawn in the key colour
        // itself loses one step of blue, or it would turn into a hole.
        if (b == w) {
            black[i] = b == kIconLayerColorKey ? 0xFF00FEu : b;
            continue;
        }
        int ch[3];
        int sum = 0;
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;
            ch[c] = static_cast<int>((b >> shift) & 0xFF);
            sum += std::max(0, static_cast<int>((w >> shift) & 0xFF) - ch[c]);
        }
        // The background's share, averaged over the channels: 0 is opaque, 255 untouched. Grey 128
        // over black and 255 over white gives k = 127; a background channel of 100 adds 49, so 177
        // is written.
        const int k = sum / 3;
        if (k >= 253) {
            black[i] = kIconLayerColorKey;
            continue;
        }
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c)
            out = (out << 8) | static_cast<uint32_t>(std::min(255, ch[c] + bg[c] * k / 255));
        black[i] = out == kIconLayerColorKey ? 0xFF00FEu : out;
    }
}

RowBand ChangedRows(const uint32_t* a, size_t strideA, const uint32_t* b, size_t strideB, int width, int height) {
    const size_t bytes = static_cast<size_t>(std::max(0, width)) * sizeof(uint32_t);
    auto same = [&](int y) {
        return std::memcmp(a + static_cast<size_t>(y) * strideA, b + static_cast<size_t>(y) * strideB, bytes) == 0;
    };
    RowBand band;
    int first = 0;
    while (first < height && same(first))
        ++first;
    if (first == height) return band;
    int end = height;
    // Row `first` is known to differ, so the band holds at least one row.
    while (end > first && same(end - 1))
        --end;
    band.first = first;
    band.end = end;
    return band;
}

}  // namespace korv
