// The glyphs of the title-bar buttons. They come from the system's icon font;
// when that font is missing (the system would quietly substitute a text face
// and show boxes) they are drawn as lines and shapes instead.
#pragma once

#include "fw/Seam.h"
#include "fw/GdiObject.h"
#include "fw/Win32.h"

#include <string>

namespace korv {

enum class TitleGlyph { Hide, Pinned, Unpinned, AllConfigs, Settings, Search };

constexpr wchar_t kGlyphFace[] = L"Segoe MDL2 Assets";

// The character of the glyph in the icon font.
wchar_t GlyphChar(TitleGlyph glyph);

// The icon font at -13 px for the DPI, or null when the face that the system
// actually selects is not the one asked for.
fw::GdiObject<HFONT> CreateGlyphFont(UINT dpi);

// Draws the glyph centred in the button: with the font when given, else as shapes.
void DrawTitleGlyph(HDC dc, const RECT& button, TitleGlyph glyph, COLORREF color, HFONT glyphFont, UINT dpi);

// Replaces the face asked for (tests make the font "missing" with it).
class GlyphFaceSeam : public fw::Seam<std::wstring, struct GlyphFaceTag> {
public:
    using Seam::Seam;
};

}  // namespace korv
