#include "widgets/agenda/AgendaDraw.h"

#include "core/PaintHelpers.h"
#include "core/ThemedPaint.h"
#include "fw/GdiObject.h"
#include "fw/SelectScope.h"

#include <algorithm>

namespace korv {

namespace {

Gdiplus::Color Opaque(COLORREF c) { return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)); }

bool Ready(Gdiplus::Graphics& g) { return g.GetLastStatus() == Gdiplus::Ok; }

void Prepare(Gdiplus::Graphics& g) {
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
}

}  // namespace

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
    Gdiplus::Graphics g(dc);
    if (!Ready(g)) {
        fw::GdiObject<HBRUSH> brush(CreateSolidBrush(fill));
        fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, border == kNoBorder ? fill : border));
        fw::SelectScope useBrush(dc, brush.Get());
        fw::SelectScope usePen(dc, pen.Get());
        RoundRect(dc, r.left, r.top, r.right, r.bottom, radius * 2, radius * 2);
        return;
    }
    Prepare(g);
    const Gdiplus::RectF rf(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(w),
                            static_cast<float>(h));
    Gdiplus::GraphicsPath path;
    AddRoundRectPath(path, rf, static_cast<float>(radius));
    Gdiplus::SolidBrush brush(Opaque(fill));
    g.FillPath(&brush, &path);
    if (border != kNoBorder) {
        const Gdiplus::RectF inset(rf.X + 0.5f, rf.Y + 0.5f, rf.Width - 1.0f, rf.Height - 1.0f);
        Gdiplus::GraphicsPath edge;
        AddRoundRectPath(edge, inset, std::max(0.5f, static_cast<float>(radius) - 0.5f));
        Gdiplus::Pen pen(Opaque(border), 1.0f);
        g.DrawPath(&pen, &edge);
    }
}

void FillCircle(HDC dc, int centreX, int centreY, int diameter, COLORREF color) {
    if (diameter <= 0) return;
    const float left = static_cast<float>(centreX) - diameter / 2.0f;
    const float top = static_cast<float>(centreY) - diameter / 2.0f;
    Gdiplus::Graphics g(dc);
    if (!Ready(g)) {
        fw::GdiObject<HBRUSH> brush(CreateSolidBrush(color));
        fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, color));
        fw::SelectScope useBrush(dc, brush.Get());
        fw::SelectScope usePen(dc, pen.Get());
        Ellipse(dc, static_cast<int>(left), static_cast<int>(top), static_cast<int>(left) + diameter,
                static_cast<int>(top) + diameter);
        return;
    }
    Prepare(g);
    Gdiplus::SolidBrush brush(Opaque(color));
    g.FillEllipse(&brush, left, top, static_cast<float>(diameter), static_cast<float>(diameter));
}

}  // namespace korv
