/*
 * Picks the widget's colours and draws its two icons with plain GDI. The marks inside the status
 * glyph are given in percent of its square, so they scale with it. Both drawing functions select
 * their own pens and brushes into the caller's device context and put the old ones back before
 * theirs are deleted.
 */
#include "widgets/mirror/MirrorGlyphs.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace korv {

namespace {

// Deletes its pen at the end of the scope, by which time another one must be selected, since GDI
// does not delete a pen in use.
struct GdiPen {
    HPEN pen;
    GdiPen(int width, COLORREF color) : pen(CreatePen(PS_SOLID, width, color)) {}
    ~GdiPen() { DeleteObject(pen); }
};

// In a box from 10 to 22, 50 percent gives 16; fractions of a pixel are dropped.
POINT At(const RECT& r, int px, int py) {
    return {r.left + (r.right - r.left) * px / 100, r.top + (r.bottom - r.top) * py / 100};
}

void Stroke(HDC dc, const RECT& r, std::initializer_list<std::pair<int, int>> points) {
    std::vector<POINT> p;
    for (const auto& [x, y] : points)
        p.push_back(At(r, x, y));
    Polyline(dc, p.data(), static_cast<int>(p.size()));
}

}  // namespace

// 1, 2 and 3 are the coloured severities; other numbers, negative ones too, are neutral.
COLORREF MirrorPalette::Severity(int severity) const {
    switch (severity) {
        case 1:
            return ok;
        case 2:
            return attention;
        case 3:
            return error;
        default:
            return neutral;
    }
}

MirrorPalette MirrorPaletteOf(COLORREF text, COLORREF background, bool hc) {
    MirrorPalette p;
    p.text = text;
    p.background = background;
    // In high contrast, colours that must be seen fall back to the text colour, tracks and areas
    // to the background, where they vanish.
    const auto pick = [hc](COLORREF c, COLORREF replacement) { return hc ? replacement : c; };
    p.neutral = pick(RGB(140, 150, 165), text);
    p.ok = pick(RGB(95, 190, 125), text);
    p.attention = pick(RGB(235, 170, 50), text);
    p.error = pick(RGB(235, 105, 95), text);
    p.accent = pick(RGB(70, 150, 225), text);
    p.spinnerRing = pick(RGB(70, 78, 92), background);
    p.barTrack = pick(RGB(70, 78, 92), background);
    p.barCopied = pick(RGB(80, 185, 115), text);
    p.barFailed = pick(RGB(225, 85, 75), text);
    p.graphBackground = pick(RGB(54, 60, 72), background);
    p.graphFill = RGB(52, 96, 140);
    p.scrollThumb = RGB(120, 130, 150);
    return p;
}

void DrawMirrorStatusGlyph(HDC dc, const RECT& r, int severity, const MirrorPalette& pal, bool hc) {
    const int w = r.right - r.left;
    const bool marked = severity >= 1 && severity <= 3;
    const COLORREF fill = pal.Severity(severity);
    GdiPen outline(hc ? 2 : 1, hc ? pal.text : fill);
    // Only a severity from 1 to 3 is filled, and in high contrast none is, so shape and mark alone
    // tell them apart.
    HBRUSH brush = CreateSolidBrush(marked && !hc ? fill : pal.background);
    HGDIOBJ oldPen = SelectObject(dc, outline.pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    if (severity == 2) {
        const POINT tri[3] = {{(r.left + r.right) / 2, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
        Polygon(dc, tri, 3);
    } else {
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
    }
    // Later lines win: high contrast overrides the dark mark of the triangle and the neutral dash.
    COLORREF markColor = RGB(255, 255, 255);
    if (severity == 2) markColor = RGB(40, 30, 0);
    if (!marked) markColor = pal.neutral;
    if (hc) markColor = pal.text;
    GdiPen mark(std::max(1, w / 7), markColor);
    SelectObject(dc, mark.pen);
    switch (severity) {
        case 1:
            Stroke(dc, r, {{24, 50}, {44, 70}, {78, 30}});
            break;
        case 3:
            Stroke(dc, r, {{30, 30}, {70, 70}});
            Stroke(dc, r, {{70, 30}, {30, 70}});
            break;
        case 2:
            Stroke(dc, r, {{50, 38}, {50, 66}});
            Stroke(dc, r, {{50, 80}, {50, 83}});
            break;
        default:
            Stroke(dc, r, {{28, 50}, {72, 50}});
            break;
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

void DrawMirrorSpinner(HDC dc, const RECT& square, COLORREF ring, COLORREF arc, uint64_t tick) {
    const int w = square.right - square.left;
    // A 12 pixel square gives a 2 pixel pen; moving the edge one pixel in keeps the stroke inside
    // the square.
    const int c = std::max(2, w / 6);
    RECT r = square;
    InflateRect(&r, -c / 2, -c / 2);
    GdiPen ringPen(c, ring);
    GdiPen arcPen(c, arc);
    HGDIOBJ oldPen = SelectObject(dc, ringPen.pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    // Eight steps of 45 degrees, so a full turn takes 4 seconds. The step is subtracted from both
    // ends because falling angles turn clockwise on screen.
    const double p = static_cast<double>((tick / 500) % 8) * std::numbers::pi / 4;
    const double from = -p;
    const double to = 0.6 * std::numbers::pi - p;
    const double cx = (r.left + r.right) / 2.0;
    const double cy = (r.top + r.bottom) / 2.0;
    const double rx = (r.right - r.left) / 2.0;
    const double ry = (r.bottom - r.top) / 2.0;
    // Mathematical angles with y upward: screen y is negated.
    const int x1 = static_cast<int>(std::lround(cx + rx * std::cos(from)));
    const int y1 = static_cast<int>(std::lround(cy - ry * std::sin(from)));
    const int x2 = static_cast<int>(std::lround(cx + rx * std::cos(to)));
    const int y2 = static_cast<int>(std::lround(cy - ry * std::sin(to)));
    SelectObject(dc, arcPen.pen);
    // From the first point to the second, counterclockwise covers 108 degrees; the other direction
    // would draw the remaining 252.
    SetArcDirection(dc, AD_COUNTERCLOCKWISE);
    Arc(dc, r.left, r.top, r.right, r.bottom, x1, y1, x2, y2);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

}  // namespace korv
