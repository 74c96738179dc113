#include "area/IconLayerCompose.h"

#include <algorithm>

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

}  // namespace korv
