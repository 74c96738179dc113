// The built-in looks of areas and the colour arithmetic that keeps their text
// readable. Colours are 0xRRGGBB; 0 in an area's colour field means "no colour".
#pragma once

#include <cstdint>
#include <string_view>

namespace korv {

struct Layout {
    const wchar_t* id;
    const wchar_t* nameDe;
    const wchar_t* nameEn;
    uint32_t titleBg;
    uint32_t titleBgEnd;
    uint32_t bodyBg;
    uint32_t bodyBgEnd;
    uint32_t titleText;
    uint32_t itemText;
    uint32_t border;
    uint32_t accent;
    uint32_t patternLine;
    int borderWidth;  // 0..2, 0 no frame
    int pattern;      // 0 plain, 1 vertical gradient, 2 lines every 20 px, 3 grid every 18 px

    // In the current UI language.
    const wchar_t* DisplayName() const;
};

constexpr int kPatternPlain = 0;
constexpr int kPatternGradient = 1;
constexpr int kPatternLines = 2;
constexpr int kPatternGrid = 3;

// Exact, case-sensitive match; null when unknown.
const Layout* FindLayout(std::wstring_view id);
// "standard" when unknown.
const Layout& LayoutOrDefault(std::wstring_view id);
// "standard" for 10 and above.
const Layout& LayoutByIndex(unsigned index);
unsigned LayoutCount();

// The colours derived from a custom area colour.
struct AreaColors {
    uint32_t base = 0;        // title-bar background
    uint32_t dark = 0;        // body background: base at 45 %
    uint32_t textOnBase = 0;  // title text
    uint32_t textOnDark = 0;  // body text

    // The lower of the two text contrast ratios.
    double MinContrast() const;
};

struct ContrastReport {
    double textRatio = 21.0;
    double tintRatio = 21.0;
    bool textOk = true;
    bool tintOk = true;
    uint32_t suggestedColor = 0;  // 0: none
    uint32_t suggestedTint = 0;   // 0: none
};

// WCAG 2.0 relative luminance, 0..1.
double RelativeLuminance(uint32_t rgb);
// 1..21, symmetric.
double ContrastRatio(uint32_t a, uint32_t b);
// Per channel; alpha (clamped to 0..255) is the weight of b.
uint32_t MixColors(uint32_t a, uint32_t b, int alpha);
// 0x141414 or 0xF0F2F6, whichever reads better on the colour (ties: dark).
uint32_t BestTextColor(uint32_t rgb);
AreaColors DeriveAreaColors(uint32_t rgb);
// The smallest veil opacity from `start` on (in steps of 5) at which the text
// reaches `ratio` on the veil laid over the backdrop; 255 when none does.
int MinAlphaForContrast(uint32_t text, uint32_t veil, uint32_t backdrop, int start, double ratio);
// A colour near `rgb` whose derived colours give text of at least `ratio`;
// `rgb` itself when it qualifies or nothing near does. A changed colour is never
// 0 (black comes back as 0x010101).
uint32_t EnsureContrast(uint32_t rgb, double ratio);
// A chosen colour as an area record keeps it: 0 means "no colour" there, so
// black is kept as 0x010101.
uint32_t StoredAreaColor(uint32_t rgb);
// A chosen icon tint as an area record keeps it: always with bit 0 set, so
// that a black tint differs from 0, "no tint".
uint32_t StoredTint(uint32_t rgb);

// The checks behind the contrast warnings of the area settings: colour and tint
// 0 for none.
ContrastReport CheckAreaContrast(std::wstring_view layoutId, uint32_t color, uint32_t tint);

}  // namespace korv
