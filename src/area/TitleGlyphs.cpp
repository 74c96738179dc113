/*
 * Draws title-bar glyphs either as characters of the icon font or as GDI shapes. CreateGlyphFont
 * returns null when the system would substitute another face, and DrawTitleGlyph takes a null font
 * as the order to draw shapes. The caller keeps the font and passes the same DPI to both, or the
 * two forms differ in size.
 */
#include "area/TitleGlyphs.h"

#include "fw/CompatibleDc.h"
#include "fw/Dpi.h"
#include "fw/SelectScope.h"

#include <algorithm>
#include <utility>

namespace korv {

namespace {

// LineTo leaves out the end pixel, which is why several callers pass an end one pixel further on.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// The shapes stand in for the font's glyphs within a box of about 10 px at 96 dpi.
void DrawShape(HDC dc, const RECT& button, TitleGlyph glyph, COLORREF color, UINT dpi) {
    const int cx = (button.left + button.right) / 2;
    const int cy = (button.top + button.bottom) / 2;
    // Half the box: 5 at 96 dpi, so a shape reaches from about cx - 5 to cx + 5.
    const int n = fw::ScaleForDpi(5, dpi);
    // Declared before usePen and thus destroyed after it: a pen must not be deleted while a DC has
    // it selected.
    fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, std::max(1, fw::ScaleForDpi(1, dpi)), color));
    fw::SelectScope usePen(dc, pen.Get());
    fw::SelectScope noFill(dc, GetStockObject(NULL_BRUSH));
    switch (glyph) {
        case TitleGlyph::Hide:  // an eye struck through
            // Arcs run counter-clockwise by default, so this one is the upper half from right to
            // left and the next, with its ends swapped, the lower half.
            Arc(dc, cx - n, cy - n / 2 - 1, cx + n + 1, cy + n / 2 + 2, cx + n, cy, cx - n, cy);
            Arc(dc, cx - n, cy - n / 2 - 1, cx + n + 1, cy + n / 2 + 2, cx - n, cy, cx + n, cy);
            Line(dc, cx - n, cy + n, cx + n + 1, cy - n - 1);
            break;
        case TitleGlyph::Pinned:
        case TitleGlyph::Unpinned: {  // a pin head over its needle, upright when pinned
            // With n = 5 the slant is 2: the head moves 2 px to the right and the needle runs from
            // cx + 1 down to cx - 1.
            const int slant = glyph == TitleGlyph::Pinned ? 0 : n / 2;
            Rectangle(dc, cx - n / 2 + slant, cy - n, cx + n / 2 + 1 + slant, cy + 1);
            Line(dc, cx - n + slant, cy, cx + n + 1 + slant, cy);
            Line(dc, cx + slant / 2, cy, cx - slant / 2, cy + n + 1);
            break;
        }
        case TitleGlyph::AllConfigs:  // two stacked sheets
            Rectangle(dc, cx - n, cy - n / 2, cx + n / 2 + 1, cy + n + 1);
            Line(dc, cx - n / 2, cy - n, cx + n + 1, cy - n);
            Line(dc, cx + n, cy - n, cx + n, cy + n / 2 + 1);
            break;
        case TitleGlyph::Settings:  // a wheel with six teeth
            Ellipse(dc, cx - n / 2, cy - n / 2, cx + n / 2 + 1, cy + n / 2 + 1);
            for (int i = 0; i < 6; ++i) {
                static constexpr int kDx[6] = {2, 1, -1, -2, -1, 1};
                static constexpr int kDy[6] = {0, 2, 2, 0, -2, -2};
                // A tooth starts at half the radius and ends at the full one. With n = 5 the first
                // goes from cx + 2 towards cx + 5.
                Line(dc, cx + kDx[i] * n / 4, cy + kDy[i] * n / 4, cx + kDx[i] * n / 2, cy + kDy[i] * n / 2);
            }
            break;
        case TitleGlyph::Search:  // a lens with its handle
            Ellipse(dc, cx - n, cy - n, cx + n / 2 + 1, cy + n / 2 + 1);
            Line(dc, cx + n / 3, cy + n / 3, cx + n + 1, cy + n + 1);
            break;
    }
}

}  // namespace

wchar_t GlyphChar(TitleGlyph glyph) {
    switch (glyph) {
        case TitleGlyph::Hide:
            return 0xED1A;
        case TitleGlyph::Pinned:
            return 0xE840;
        case TitleGlyph::Unpinned:
            return 0xE718;
        case TitleGlyph::AllConfigs:
            return 0xE8A1;
        case TitleGlyph::Settings:
            return 0xE713;
        case TitleGlyph::Search:
            return 0xE721;
    }
    return L'?';
}

fw::GdiObject<HFONT> CreateGlyphFont(UINT dpi) {
    // The conditional yields a temporary in both cases; binding it to a const reference keeps it
    // alive to the end of the function.
    const std::wstring& face = GlyphFaceSeam::Current().empty() ? std::wstring(kGlyphFace) : GlyphFaceSeam::Current();
    LOGFONTW lf{};
    // A negative height asks for the character height without the internal leading.
    lf.lfHeight = -fw::ScaleForDpi(13, dpi);
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    fw::GdiObject<HFONT> font(CreateFontIndirectW(&lf));
    if (!font) return font;
    // CreateFontIndirect never fails for an unknown face: it maps to another
    // one. Only the face that a DC really selects tells.
    wchar_t actual[LF_FACESIZE] = {};
    // The DC and the selection end with this block, so the font is free again when Reset deletes
    // it below.
    if (fw::CompatibleDc dc; dc) {
        fw::SelectScope use(dc.Hdc(), font.Get());
        GetTextFaceW(dc.Hdc(), LF_FACESIZE, actual);
    }
    // Compared with kGlyphFace, not with the face asked for, so a replaced face is rejected even
    // if it is installed. Without a DC the name stays empty and the result is null too.
    if (lstrcmpiW(actual, kGlyphFace) != 0) font.Reset();
    return font;
}

void DrawTitleGlyph(HDC dc, const RECT& button, TitleGlyph glyph, COLORREF color, HFONT glyphFont, UINT dpi) {
    if (!glyphFont) {
        DrawShape(dc, button, glyph, color, dpi);
        return;
    }
    fw::SelectScope use(dc, glyphFont);
    const COLORREF old = SetTextColor(dc, color);
    RECT r = button;
    const wchar_t ch = GlyphChar(glyph);
    // The count of 1 is needed because ch has no terminator. The background mode is not set here,
    // so the caller's applies.
    DrawTextW(dc, &ch, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, old);
}

}  // namespace korv
