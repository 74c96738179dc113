// How the icon layer turns two passes of the same drawing, one over black and
// one over white, into opaque pixels and colour-keyed holes. Pure.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korv {

// The icon layer's transparent colour (0xRRGGBB).
constexpr uint32_t kIconLayerColorKey = 0xFF00FF;

// Pixels are 0x00RRGGBB. The result is written over `black`: a pixel that the
// drawing left untouched becomes the colour key; a drawn pixel is the black
// pass plus the background in proportion to its coverage, never the key itself.
void ComposeIconLayer(uint32_t* black, const uint32_t* white, size_t count, uint32_t backgroundRgb);

// The band of rows, from `first` up to `end`, outside which two images of
// `height` rows of `width` pixels (each row `stride` pixels after the one
// before) are the same; empty (first == end) when they are the same in all.
struct RowBand {
    int first = 0;
    int end = 0;
    bool Empty() const { return first >= end; }
};
RowBand ChangedRows(const uint32_t* a, size_t strideA, const uint32_t* b, size_t strideB, int width, int height);

}  // namespace korv
