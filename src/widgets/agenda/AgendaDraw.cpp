/*
 * Draws rounded rectangles and circles with soft edges by giving pixels a coverage from 0 to 255
 * and blending them onto the target. FillRoundRect and FillCircle describe the shape and its
 * bounds; BlendShapes asks RoundShapeCoverage for the coverage, writes premultiplied colours to an
 * off-screen surface and hands that to GdiAlphaBlend. The surface is kept per thread and reused,
 * so its contents mean nothing between two shapes. When blending fails, both fill functions draw
 * the same shape with a plain GDI brush and pen.
 */
#include "widgets/agenda/AgendaDraw.h"

#include "core/PaintHelpers.h"
#include "fw/GdiObject.h"
#include "fw/MemoryDc.h"
#include "fw/SelectScope.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace korv {

namespace {

constexpr int kSamples = 8;

// The distance from the point to the rectangle of the corner centres, and the
// largest distance from the square's points to it.
void SquareDistances(const RoundShape& s, float x, float y, float& nearest, float& farthest) {
    const float cx0 = s.left + s.radius;
    const float cx1 = s.right - s.radius;
    const float cy0 = s.top + s.radius;
    const float cy1 = s.bottom - s.radius;
    // Taken from the pixel's edge nearer to the centres, and 0 where the pixel reaches their span.
    // With left 0 and radius 4 the first centre is at 4, so pixel 0 gives 4 - (0 + 1) = 3.
    const float dx = std::max({cx0 - (x + 1), 0.0f, x - cx1});
    const float dy = std::max({cy0 - (y + 1), 0.0f, y - cy1});
    nearest = std::sqrt(dx * dx + dy * dy);
    // The larger of the distances of the pixel's two edges: in the same example edge 0 is 4 away
    // and edge 1 is 3 away, so 4 counts.
    const float fx = std::max(std::fabs(x - std::clamp(x, cx0, cx1)), std::fabs(x + 1 - std::clamp(x + 1, cx0, cx1)));
    const float fy = std::max(std::fabs(y - std::clamp(y, cy0, cy1)), std::fabs(y + 1 - std::clamp(y + 1, cy0, cy1)));
    farthest = std::sqrt(fx * fx + fy * fy);
}

// The clamp finds the closest point of the corner-centre rectangle. Along the straight sides one
// of the two differences is 0, so only points in the corners can fail the radius test.
bool Inside(const RoundShape& s, float x, float y) {
    if (x < s.left || x >= s.right || y < s.top || y >= s.bottom) return false;
    const float dx = x - std::clamp(x, s.left + s.radius, s.right - s.radius);
    const float dy = y - std::clamp(y, s.top + s.radius, s.bottom - s.radius);
    return dx * dx + dy * dy <= s.radius * s.radius;
}

uint8_t PixelCoverage(const RoundShape& s, int px, int py) {
    const float x = static_cast<float>(px);
    const float y = static_cast<float>(py);
    if (x + 1 <= s.left || x >= s.right || y + 1 <= s.top || y >= s.bottom) return 0;
    float nearest = 0;
    float farthest = 0;
    SquareDistances(s, x, y, nearest, farthest);
    const bool withinBox = x >= s.left && x + 1 <= s.right && y >= s.top && y + 1 <= s.bottom;
    // The shape is the set of points within the radius of the corner-centre rectangle, so a pixel
    // whose farthest point is within it needs no sampling. This settles the interior cheaply and
    // leaves the 64 samples to the edge.
    if (withinBox && farthest <= s.radius) return 255;
    if (nearest >= s.radius) return 0;
    int hits = 0;
    for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i)
            hits += Inside(s, x + (i + 0.5f) / kSamples, y + (j + 0.5f) / kSamples) ? 1 : 0;
    // Half the divisor is added to round: 32 hits of 64 give (8160 + 32) / 64 = 128, and 64 hits
    // give exactly 255.
    return static_cast<uint8_t>((hits * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
}

// The surface the shapes are composed on before they are blended into the
// target; kept for the next shape, grown when a larger one comes.
fw::MemoryDc* Stage(int width, int height) {
    thread_local std::unique_ptr<fw::MemoryDc> stage;
    if (!stage || stage->Width() < width || stage->Height() < height) {
        // Width and height grow separately and don't shrink, so shapes that alternate between wide
        // and tall don't rebuild the surface each time: 100 x 20 followed by 20 x 50 leaves 100 x
        // 50.
        const int w = stage ? std::max(stage->Width(), width) : width;
        const int h = stage ? std::max(stage->Height(), height) : height;
        stage = std::make_unique<fw::MemoryDc>(w, h);
    }
    return stage->IsValid() ? stage.get() : nullptr;
}

// GdiAlphaBlend with AC_SRC_ALPHA expects colour parts already multiplied by alpha. Adding 127
// rounds the division: 200 at alpha 128 becomes 25727 / 255 = 100.
uint32_t Premultiplied(COLORREF c, unsigned alpha) {
    const auto part = [alpha](unsigned v) { return (v * alpha + 127) / 255; };
    return (alpha << 24) | (part(GetRValue(c)) << 16) | (part(GetGValue(c)) << 8) | part(GetBValue(c));
}

struct Box {
    int left;
    int top;
    int width;
    int height;
};

// Rounds outwards so that partly covered edge pixels are included: from 2.5 to 7.5 the box starts
// at 2 and is 6 wide.
Box BoundsOf(const RoundShape& s) {
    const int left = static_cast<int>(std::floor(s.left));
    const int top = static_cast<int>(std::floor(s.top));
    return Box{left, top, static_cast<int>(std::ceil(s.right)) - left, static_cast<int>(std::ceil(s.bottom)) - top};
}

// Within the box: the fill where the inner shape covers, the border between
// it and the outer one; false when the target takes no blending.
bool BlendShapes(HDC dc, const Box& box, const RoundShape& outer, const RoundShape* inner, COLORREF fill,
                 COLORREF border) {
    const auto [left, top, width, height] = box;
    // Nothing to draw counts as success; false would send the caller to its GDI fallback.
    if (width <= 0 || height <= 0) return true;
    fw::MemoryDc* stage = Stage(width, height);
    if (!stage) return false;
    std::vector<uint8_t> outerCover(static_cast<size_t>(width) * height);
    RoundShapeCoverage(outer, left, top, width, height, outerCover.data());
    std::vector<uint8_t> innerCover;
    if (inner) {
        innerCover.resize(outerCover.size());
        RoundShapeCoverage(*inner, left, top, width, height, innerCover.data());
    }
    // GDI may still hold batched drawing for the surface; it has to be finished before the bits
    // are written directly.
    GdiFlush();
    for (int y = 0; y < height; ++y) {
        // The row step is the surface's own width, which can exceed the box's because the surface
        // is reused.
        uint32_t* row = stage->Bits() + static_cast<size_t>(y) * stage->Width();
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            const unsigned o = outerCover[at];
            if (!inner) {
                row[x] = Premultiplied(fill, o);
                continue;
            }
            // The inner coverage is held to the outer one, otherwise the unsigned o - i below
            // would wrap.
            const unsigned i = std::min<unsigned>(innerCover[at], o);
            const uint32_t f = Premultiplied(fill, i);
            const uint32_t b = Premultiplied(border, o - i);
            // The two parts add up without a carry into the next channel, since the fill's is at
            // most i and the border's at most o - i. With o 255 and i 100 the fill weighs 100 and
            // the border 155.
            row[x] = (o << 24) | ((f & 0xFFFFFF) + (b & 0xFFFFFF));
        }
    }
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return GdiAlphaBlend(dc, left, top, width, height, stage->Hdc(), 0, 0, width, height, blend) != FALSE;
}

}  // namespace

void RoundShapeCoverage(const RoundShape& shape, int left, int top, int width, int height, uint8_t* out) {
    RoundShape s = shape;
    // Half the shorter side is the limit at which the corner centres meet; beyond it the clamps
    // between them would have their bounds reversed. The shape's right and bottom must not lie
    // before its left and top.
    s.radius = std::clamp(s.radius, 0.0f, std::min(s.right - s.left, s.bottom - s.top) / 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<size_t>(y) * width + x] = PixelCoverage(s, left + x, top + y);
}

void FillRoundRect(HDC dc, const RECT& r, int radius, COLORREF fill, COLORREF border) {
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    radius = std::min({radius, w / 2, h / 2});
    if (radius < 1) {
        FillSolid(dc, r, fill);
        if (border != kNoBorder) FrameSolid(dc, r, border);
        return;
    }
    const RoundShape outer{static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                           static_cast<float>(r.bottom), static_cast<float>(radius)};
    if (border == kNoBorder) {
        // Only the corners are blended; the rest is two plain fills.
        const Box corners[] = {{r.left, r.top, radius, radius},
                               {r.right - radius, r.top, radius, radius},
                               {r.left, r.bottom - radius, radius, radius},
                               {r.right - radius, r.bottom - radius, radius, radius}};
        bool blended = true;
        // The first corner that fails stops the others, and the fallback below then draws the
        // whole shape over those already done.
        for (const Box& corner : corners)
            blended = blended && BlendShapes(dc, corner, outer, nullptr, fill, border);
        if (blended) {
            // The middle column takes the full height and the two side strips only the part
            // between the corners, so no blended corner is painted over.
            FillSolid(dc, RECT{r.left + radius, r.top, r.right - radius, r.bottom}, fill);
            FillSolid(dc, RECT{r.left, r.top + radius, r.left + radius, r.bottom - radius}, fill);
            FillSolid(dc, RECT{r.right - radius, r.top + radius, r.right, r.bottom - radius}, fill);
            return;
        }
    } else {
        // One pixel further in with a radius one smaller, the inner shape shares the outer one's
        // corner centres, which keeps the border equally wide round the corners.
        const RoundShape inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1, outer.radius - 1};
        if (BlendShapes(dc, BoundsOf(outer), outer, &inner, fill, border)) return;
    }
    fw::GdiObject<HBRUSH> brush(CreateSolidBrush(fill));
    // Without a border the pen takes the fill colour, because RoundRect outlines with whatever pen
    // is selected.
    fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, border == kNoBorder ? fill : border));
    fw::SelectScope useBrush(dc, brush.Get());
    fw::SelectScope usePen(dc, pen.Get());
    // RoundRect wants the width and height of the corner ellipse, hence twice the radius.
    RoundRect(dc, r.left, r.top, r.right, r.bottom, radius * 2, radius * 2);
}

void FillCircle(HDC dc, int centreX, int centreY, int diameter, COLORREF color) {
    if (diameter <= 0) return;
    // Halves are kept, so an odd diameter stays centred: centre 10 and diameter 5 run from 7.5 to
    // 12.5, with the outer pixels partly covered.
    const float left = static_cast<float>(centreX) - diameter / 2.0f;
    const float top = static_cast<float>(centreY) - diameter / 2.0f;
    const RoundShape circle{left, top, left + diameter, top + diameter, diameter / 2.0f};
    if (BlendShapes(dc, BoundsOf(circle), circle, nullptr, color, kNoBorder)) return;
    fw::GdiObject<HBRUSH> brush(CreateSolidBrush(color));
    fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, color));
    fw::SelectScope useBrush(dc, brush.Get());
    fw::SelectScope usePen(dc, pen.Get());
    Ellipse(dc, static_cast<int>(left), static_cast<int>(top), static_cast<int>(left) + diameter,
            static_cast<int>(top) + diameter);
}

}  // namespace korv
