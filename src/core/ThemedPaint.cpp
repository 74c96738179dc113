/*
 * Draws the rounded faces, outlines, focus rings and text that the themed control painters are
 * composed of. Fills and outlines share one path builder, so a face and a border with the same
 * rectangle and radius follow the same curve. Shapes go through GDI+, text through plain GDI. The
 * text functions ask the control for its font and put back what they changed in the DC before they
 * return, so calls can follow one another on one DC.
 */
#include "core/ThemedPaint.h"

#include "core/DialogPalette.h"

#include <algorithm>
#include <cmath>

namespace korv {

int RoundHalfAway(float v) { return static_cast<int>(std::lround(v)); }

// COLORREF keeps red in its lowest byte, unlike the GDI+ value, so the channels are passed one by
// one; 255 makes the colour opaque.
Gdiplus::Color GdipColor(COLORREF c) { return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)); }

GdipSurface::GdipSurface(HDC dc) : m_started(fw::EnsureGdiplus()), m_graphics(dc) {
    m_graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
}

void AddRoundRectPath(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& r, float radius) {
    // The corner diameter never exceeds a side: radius 4 on a 20 by 6 rectangle gives min(8, 20,
    // 6) = 6, so the short sides become half circles.
    const float d = std::min({2 * radius, r.Width, r.Height});
    if (d <= 0.5f) {
        path.AddRectangle(r);
        return;
    }
    // The arcs run clockwise from the left edge; GDI+ joins them with straight lines, which form
    // the sides.
    path.AddArc(r.X, r.Y, d, d, 180, 90);
    path.AddArc(r.X + r.Width - d, r.Y, d, d, 270, 90);
    path.AddArc(r.X + r.Width - d, r.Y + r.Height - d, d, d, 0, 90);
    path.AddArc(r.X, r.Y + r.Height - d, d, d, 90, 90);
    path.CloseFigure();
}

void FillRoundRect(Gdiplus::Graphics& g, const Gdiplus::RectF& r, float radius, COLORREF color) {
    Gdiplus::GraphicsPath path;
    AddRoundRectPath(path, r, radius);
    Gdiplus::SolidBrush brush(GdipColor(color));
    g.FillPath(&brush, &path);
}

void StrokeRoundRect(Gdiplus::Graphics& g, const Gdiplus::RectF& r, float radius, COLORREF color, float penWidth) {
    Gdiplus::GraphicsPath path;
    AddRoundRectPath(path, r, radius);
    Gdiplus::Pen pen(GdipColor(color), penWidth);
    g.DrawPath(&pen, &path);
}

void FillSolid(HDC dc, const RECT& r, COLORREF color) { FillRect(dc, &r, SolidBrushCached(color)); }

int FontTextHeight(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    if (!dc) return 0;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW tm{};
    const int height = GetTextMetricsW(dc, &tm) ? tm.tmHeight : 0;
    if (old) SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return height;
}

// The flag is a hide bit, so a reply of 0 means shown; AccelCuesHidden answers in the opposite
// sense.
bool FocusCuesShown(HWND hwnd) { return (SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0; }

bool AccelCuesHidden(HWND hwnd) { return (SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0; }

RECT MeasureControlText(HDC dc, HWND control, const std::wstring& text, RECT rect, UINT format) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT);
    if (old) SelectObject(dc, old);
    return rect;
}

void DrawControlText(HDC dc, HWND control, const std::wstring& text, RECT rect, COLORREF color, UINT format) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, color);
    // DrawTextW centres only single lines vertically, so a wrapped block is measured first and
    // then moved: in a rectangle 40 high, text 26 high leaves 14 and starts 7 lower. Text taller
    // than the rectangle keeps the top.
    if (format & DT_WORDBREAK) {
        RECT measured = rect;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
        const int free = (rect.bottom - rect.top) - (measured.bottom - measured.top);
        if (free > 0) rect.top += free / 2;
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    if (old) SelectObject(dc, old);
}

void PaintButtonShape(Gdiplus::Graphics& g, const RECT& rect, float s, COLORREF face, COLORREF topBorder,
                      COLORREF bottomBorder, bool focus, COLORREF focusColor) {
    const float left = static_cast<float>(rect.left);
    const float top = static_cast<float>(rect.top);
    const float width = static_cast<float>(rect.right - rect.left);
    const float height = static_cast<float>(rect.bottom - rect.top);
    const Gdiplus::RectF shape(left + 0.5f, top + 0.5f, width - 1, height - 1);
    FillRoundRect(g, shape, 4 * s, face);

    // The gradient box reaches one pixel above and below the outline's centre line. For height 24
    // and s = 1, bigH is 25 and p = 22 / 25 = 0.88: topBorder holds over the first 88 percent, and
    // the last 3 pixels blend into bottomBorder.
    const float bigH = height + 1;
    const float p = std::clamp((bigH - 3 * s) / bigH, 0.0f, 1.0f);
    Gdiplus::LinearGradientBrush gradient(Gdiplus::RectF(left + 0.5f, top - 0.5f, width - 1, bigH),
                                          GdipColor(topBorder), GdipColor(bottomBorder),
                                          Gdiplus::LinearGradientModeVertical);
    const Gdiplus::REAL factors[] = {0.0f, 0.0f, 1.0f};
    const Gdiplus::REAL positions[] = {0.0f, p, 1.0f};
    gradient.SetBlend(factors, positions, 3);
    Gdiplus::Pen pen(&gradient, std::max(std::floor(s), 1.0f));
    Gdiplus::GraphicsPath outline;
    AddRoundRectPath(outline, shape, 4 * s);
    g.DrawPath(&pen, &outline);

    // Drawn last and inset by s with a pen 2 * s wide, so the ring covers the outermost 2 * s,
    // outline included.
    if (focus)
        StrokeRoundRect(g, Gdiplus::RectF(left + s, top + s, width - 2 * s, height - 2 * s), 4 * s, focusColor, 2 * s);
}

}  // namespace korv
