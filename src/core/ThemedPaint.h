// Drawing primitives shared by the themed control painters: rounded shapes in
// GDI+, control text and the button shape. Off-screen buffering is
// fw::MemoryDc.
#pragma once

#include "fw/Gdiplus.h"
#include "fw/Win32.h"

#include <string>

namespace korv {

// Half away from zero, as every scaled length of the painters.
int RoundHalfAway(float v);

Gdiplus::Color GdipColor(COLORREF c);

// A GDI+ surface on a DC with anti-aliasing.
class GdipSurface {
public:
    explicit GdipSurface(HDC dc);
    Gdiplus::Graphics& G() { return m_graphics; }

private:
    // First: GDI+ runs before the graphics are made.
    bool m_started;
    Gdiplus::Graphics m_graphics;
};

void AddRoundRectPath(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& r, float radius);
void FillRoundRect(Gdiplus::Graphics& g, const Gdiplus::RectF& r, float radius, COLORREF color);
void StrokeRoundRect(Gdiplus::Graphics& g, const Gdiplus::RectF& r, float radius, COLORREF color, float penWidth);

// Opaque fill with the cached brush of the colour.
void FillSolid(HDC dc, const RECT& r, COLORREF color);

// The line height (tmHeight) of the window's font.
int FontTextHeight(HWND hwnd);

// Focus rings are shown unless the window's UI state hides focus cues.
bool FocusCuesShown(HWND hwnd);
// Access-key underlines are hidden.
bool AccelCuesHidden(HWND hwnd);

// Text in the control's font, transparent; a DT_WORDBREAK block is centred
// vertically in the rectangle.
void DrawControlText(HDC dc, HWND control, const std::wstring& text, RECT rect, COLORREF color, UINT format);
// The rectangle DT_CALCRECT gives for the text in the control's font.
RECT MeasureControlText(HDC dc, HWND control, const std::wstring& text, RECT rect, UINT format);

// The face, the two-coloured outline and the optional focus ring of a push
// button or combo box.
void PaintButtonShape(Gdiplus::Graphics& g, const RECT& rect, float s, COLORREF face, COLORREF topBorder,
                      COLORREF bottomBorder, bool focus, COLORREF focusColor);

}  // namespace korv
