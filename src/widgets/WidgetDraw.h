// Drawing steps the widget painters share: a line of text as large as its
// rectangle allows, and the activity dot of a disk. The caller sets the
// background mode; the widgets draw on a transparent one.
#pragma once

#include "fw/Win32.h"

#include <functional>
#include <string_view>

namespace korv {

// The text centred in the rectangle in the largest "Segoe UI" that fits, never
// smaller than 7 px (clipped when even that is too large); nothing for an
// empty text or a rectangle narrower or lower than 8 px.
void DrawFittedText(HDC dc, std::wstring_view text, const RECT& r, COLORREF color, int weight);

// The character height DrawFittedText chooses for a rectangle of that size,
// given the text's extent in a font of each height it tries; 0 when it draws
// nothing. The last height measured is the one chosen.
int FittedFontHeight(int width, int height, const std::function<SIZE(int charHeight)>& measure);

// A circle of the diameter with its top left corner at (left, top): the
// colour with a highlight when active, a dark shade of it when idle.
void DrawActivityDot(HDC dc, int left, int top, int diameter, COLORREF color, bool active);

// A copy of the font (the default GUI font when null) with that weight (0
// keeps its own) and its height times num / den, rounded towards zero. The
// caller owns it.
HFONT DeriveFont(HFONT font, int weight, int num, int den);
// The height of the sample's extent in the font.
int FontLineHeight(HDC dc, HFONT font, const wchar_t* sample = L"Ag");
// The extent's width of the text in the font.
int FontTextWidth(HDC dc, HFONT font, std::wstring_view text);
// The text in the font and colour, without prefix processing.
void DrawFontText(HDC dc, HFONT font, std::wstring_view text, RECT r, UINT format, COLORREF color);

}  // namespace korv
