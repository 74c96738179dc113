/*
 * Holds the built-in looks and the colour arithmetic that keeps text readable on them. Colours are
 * 0xRRGGBB. DeriveAreaColors turns one area colour into a base, a darker shade and a text colour
 * for each; MinContrast rates the weaker pair, and EnsureContrast searches darker and lighter
 * variants for one that reaches a ratio. CheckAreaContrast judges either that derived set or the
 * look's own colours and proposes replacements. The first table entry is the fallback for unknown
 * ids and indexes, so its position matters.
 */
#include "core/Looks.h"

#include "core/Texts.h"

#include <algorithm>
#include <cmath>

namespace korv {

namespace {

// The display names are part of the look table itself, beside its colours.
constexpr Layout kLayouts[] = {
    {L"standard", L"Standard", L"Standard", 0x3E4656, 0x3E4656, 0x262A32, 0x262A32, 0xF0F2F6, 0xF0F2F6, 0x2A303C,
     0x78BEFF, 0x262A32, 1, 0},
    {L"graphite", L"Graphit", L"Graphite", 0x2F3237, 0x1F2124, 0x1B1C1F, 0x131416, 0xEDEEF0, 0xE4E6E9, 0x0B0C0D,
     0xFF9F43, 0x1B1C1F, 1, 1},
    {L"light", L"Hell", L"Light", 0xD5DCE8, 0xE9EDF4, 0xF5F7FA, 0xEBEFF5, 0x1F2933, 0x1F2933, 0xB3BDCC, 0x2F6FDE,
     0xF5F7FA, 1, 1},
    {L"minimal", L"Minimal", L"Minimal", 0x2B2F36, 0x2B2F36, 0x2B2F36, 0x2B2F36, 0xE8EAEE, 0xE8EAEE, 0x2B2F36, 0x6CB6FF,
     0x2B2F36, 0, 0},
    {L"ocean", L"Ozean", L"Ocean", 0x195A86, 0x2378A8, 0x0F2C3F, 0x153E57, 0xFFFFFF, 0xEAF6FF, 0x0B1F2C, 0x7FDBFF,
     0x0F2C3F, 1, 1},
    {L"forest", L"Wald", L"Forest", 0x2E6347, 0x3C7A57, 0x16281E, 0x101C16, 0xF2FFF6, 0xE6F5EA, 0x0B1510, 0xA5E887,
     0x16281E, 1, 1},
    {L"sunset", L"Abendrot", L"Sunset", 0xB8452D, 0x8E3470, 0x2E1B2A, 0x1C1220, 0xFFFFFF, 0xF8E9EC, 0x140B16, 0xFFB86B,
     0x2E1B2A, 1, 1},
    {L"paper", L"Papier", L"Paper", 0xD8C7A0, 0xE6D9B8, 0xF4EDDC, 0xF4EDDC, 0x3B2F1E, 0x3B2F1E, 0xB8A57C, 0xB5532E,
     0xE0D4B8, 1, 2},
    {L"blueprint", L"Blaupause", L"Blueprint", 0x0A2A57, 0x0A2A57, 0x0F3F7C, 0x0F3F7C, 0xE8F1FF, 0xE8F1FF, 0x071E40,
     0xFFD84D, 0x2A66AE, 1, 3},
    {L"contrast", L"Hoher Kontrast", L"High contrast", 0x000000, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF,
     0xFFFFFF, 0xFFE600, 0x000000, 2, 0},
};
constexpr unsigned kLayoutCount = sizeof(kLayouts) / sizeof(kLayouts[0]);

constexpr uint32_t kDarkText = 0x141414;
constexpr uint32_t kLightText = 0xF0F2F6;
// 0 in an area colour field means "none", so a computed black is stored as this.
constexpr uint32_t kNearBlack = 0x010101;
constexpr double kTextRatio = 4.5;
constexpr double kTintRatio = 3.0;

uint32_t R(uint32_t c) { return (c >> 16) & 0xFF; }
uint32_t G(uint32_t c) { return (c >> 8) & 0xFF; }
uint32_t B(uint32_t c) { return c & 0xFF; }
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// Undoes the sRGB transfer curve so that luminance adds up linear light; 0 gives 0 and 255 gives
// 1.
double Linear(uint32_t channel) {
    double v = channel / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Truncates per channel: 100 at 45/100 gives 45. num must not exceed den, or a channel could spill
// into its neighbour.
uint32_t Scale(uint32_t c, uint32_t num, uint32_t den) {
    return Rgb(R(c) * num / den, G(c) * num / den, B(c) * num / den);
}

// a runs from 0 (unchanged) to 255 (white). A larger value would wrap the unsigned 255 - a, which
// is why EnsureContrast caps it.
uint32_t TowardWhite(uint32_t c, uint32_t a) {
    auto ch = [a](uint32_t v) { return (255 * a + v * (255 - a)) / 255; };
    return Rgb(ch(R(c)), ch(G(c)), ch(B(c)));
}

double Quality(uint32_t c) { return DeriveAreaColors(c).MinContrast(); }

uint32_t NotBlack(uint32_t c) { return c == 0 ? kNearBlack : c; }

}  // namespace

const wchar_t* Layout::DisplayName() const { return IsEnglish() ? nameEn : nameDe; }

const Layout* FindLayout(std::wstring_view id) {
    for (const Layout& l : kLayouts) {
        if (id == l.id) return &l;
    }
    return nullptr;
}

const Layout& LayoutOrDefault(std::wstring_view id) {
    const Layout* l = FindLayout(id);
    return l ? *l : kLayouts[0];
}

const Layout& LayoutByIndex(unsigned index) { return index < kLayoutCount ? kLayouts[index] : kLayouts[0]; }

unsigned LayoutCount() { return kLayoutCount; }

double AreaColors::MinContrast() const {
    return std::min(ContrastRatio(textOnDark, dark), ContrastRatio(textOnBase, base));
}

double RelativeLuminance(uint32_t rgb) {
    return 0.2126 * Linear(R(rgb)) + 0.7152 * Linear(G(rgb)) + 0.0722 * Linear(B(rgb));
}

// The order of the arguments does not matter. The 0.05 terms keep the division defined for black
// and bound the result: 1 for equal colours, 21 for black and white.
double ContrastRatio(uint32_t a, uint32_t b) {
    double la = RelativeLuminance(a);
    double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// alpha is the weight of b: 0 gives a and 255 gives b. It is clamped before the cast, since a
// negative value would turn into a huge unsigned weight. A channel going from 0 to 200 at alpha
// 128 becomes 100.
uint32_t MixColors(uint32_t a, uint32_t b, int alpha) {
    uint32_t w = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    auto ch = [w](uint32_t va, uint32_t vb) { return (vb * w + va * (255 - w)) / 255; };
    return Rgb(ch(R(a), R(b)), ch(G(a), G(b)), ch(B(a), B(b)));
}

uint32_t BestTextColor(uint32_t rgb) {
    return ContrastRatio(kDarkText, rgb) >= ContrastRatio(rgb, kLightText) ? kDarkText : kLightText;
}

AreaColors DeriveAreaColors(uint32_t rgb) {
    AreaColors c;
    c.base = rgb & 0xFFFFFF;
    c.dark = Scale(c.base, 45, 100);
    c.textOnBase = BestTextColor(c.base);
    c.textOnDark = BestTextColor(c.dark);
    return c;
}

// Raises the veil's opacity in steps of 5 until the text reaches the ratio on the mixed colour.
// 255 is returned without a check, so that result does not prove the ratio is met.
int MinAlphaForContrast(uint32_t text, uint32_t veil, uint32_t backdrop, int start, double ratio) {
    if (start >= 255) return 255;
    for (int alpha = std::max(start, 0); alpha < 255; alpha += 5) {
        if (ContrastRatio(text, MixColors(backdrop, veil, alpha)) >= ratio) return alpha;
    }
    return 255;
}

uint32_t EnsureContrast(uint32_t rgb, double ratio) {
    if (Quality(rgb) >= ratio) return rgb;
    uint32_t c = rgb & 0xFFFFFF;
    for (uint32_t j = 1; j <= 40; ++j) {
        // Darkens first, from 98 % down to 20 % of each channel in steps of 2 %. Each candidate
        // starts from the original colour, so rounding does not build up and the first hit is the
        // smallest change.
        uint32_t cand = Scale(c, 50 - j, 50);
        if (Quality(cand) >= ratio) return NotBlack(cand);
    }
    for (uint32_t j = 1; j <= 40; ++j) {
        // Second pass, only when no darker shade was enough: mixes in white with weights from 6 to
        // 240 of 255.
        uint32_t cand = TowardWhite(c, std::min(6 * j, 255u));
        if (Quality(cand) >= ratio) return NotBlack(cand);
    }
    // Neither pass reached the ratio; the caller gets its own colour back and cannot assume that
    // it passes.
    return rgb;
}

uint32_t StoredAreaColor(uint32_t rgb) { return NotBlack(rgb & 0xFFFFFF); }

// Setting the lowest blue bit keeps a chosen tint apart from 0, which means no tint. Black becomes
// 0x000001, and an even blue value rises by one.
uint32_t StoredTint(uint32_t rgb) { return (rgb & 0xFFFFFF) | 1; }

ContrastReport CheckAreaContrast(std::wstring_view layoutId, uint32_t color, uint32_t tint) {
    ContrastReport rep;
    uint32_t titleText, titleBg, bodyText, bodyBg;
    if (color != 0) {
        AreaColors c = DeriveAreaColors(color);
        titleText = c.textOnBase;
        titleBg = c.base;
        bodyText = c.textOnDark;
        bodyBg = c.dark;
    } else {
        const Layout& l = LayoutOrDefault(layoutId);
        titleText = l.titleText;
        titleBg = l.titleBg;
        bodyText = l.itemText;
        bodyBg = l.bodyBg;
    }

    rep.textRatio = std::min(ContrastRatio(titleText, titleBg), ContrastRatio(bodyText, bodyBg));
    rep.textOk = rep.textRatio >= kTextRatio;
    // Only an area colour gets a suggestion; the look's own colours come from a constant table.
    if (!rep.textOk && color != 0) rep.suggestedColor = EnsureContrast(color, kTextRatio);

    // Without a tint, the tint fields of the report keep their initial values.
    if (tint == 0) return rep;
    rep.tintRatio = ContrastRatio(bodyBg, tint & 0xFFFFFF);
    rep.tintOk = rep.tintRatio >= kTintRatio;
    if (!rep.tintOk) {
        for (int alpha = 5; alpha <= 255; alpha += 5) {
            // Moves the tint toward the body text colour, so the first hit stays closest to the
            // chosen tint. The last step, 255, is the text colour itself.
            uint32_t cand = MixColors(tint, bodyText, alpha);
            if (ContrastRatio(bodyBg, cand) >= kTintRatio) {
                rep.suggestedTint = NotBlack(cand);
                break;
            }
        }
    }
    return rep;
}

}  // namespace korv
