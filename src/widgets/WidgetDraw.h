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

}  // namespace korv
