/*
 * Checks how dialog colours, brushes and fonts are derived, first from inputs written into each
 * case and then from the live system. The table tests fill a ThemeInputs and hand it to
 * DecideDarkTheme or BuildDialogPalette. Later tests go through Theme::LoadPalette, which reads
 * the sources afresh, or through Theme::Palette, which keeps what it built until
 * ResetPaletteAndBrushes. The kept palette, the brush cache, the KORV_THEME variable and the
 * user's registry values outlive a single test, so scoped objects put the variable and the
 * registry values back.
 */
#include <gtest/gtest.h>

#include "core/DialogFonts.h"
#include "core/DialogPalette.h"
#include "core/DialogSample.h"
#include "fw/DialogTestTemplate.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

using korv::RgbToColorRef;
using korv::ThemeInputs;
using korvtest::Hex;

namespace {

// Lays out an accent palette value with four bytes per entry, red, green and blue first. Entry 1
// starts at byte 4 and entry 4 at byte 16; 0x112233 in entry 1 becomes 11 22 33 7F, as the fourth
// byte keeps the filler.
std::vector<uint8_t> AccentBytes(size_t size, uint32_t entry1Rgb, uint32_t entry4Rgb) {
    std::vector<uint8_t> bytes(size, 0x7F);
    auto put = [&bytes](size_t entry, uint32_t rgb) {
        // An entry is skipped unless its three colour bytes fit. Entry 4 needs bytes 16 to 18, so
        // a 31-byte value still holds both colours and can be turned down for its length alone.
        if (entry * 4 + 2 >= bytes.size()) return;
        bytes[entry * 4] = static_cast<uint8_t>(rgb >> 16);
        bytes[entry * 4 + 1] = static_cast<uint8_t>(rgb >> 8);
        bytes[entry * 4 + 2] = static_cast<uint8_t>(rgb);
    };
    put(1, entry1Rgb);
    put(4, entry4Rgb);
    return bytes;
}

// An empty optional means the source is absent, which the cases keep apart from an empty text and
// from the number 0.
struct DarkCase {
    const char* name;
    std::optional<std::wstring> variable;
    std::optional<uint32_t> appsUseLightTheme;
    bool dark;
};

// The variable decides only when its whole text is dark or light, in any letter case; other text,
// even with just a trailing space, leaves the decision to the registry. There 0 alone means dark,
// so 2 and a missing value both give light.
TEST(DialogPalette, DarkOrLight) {
    const DarkCase cases[] = {
        {"variable in capitals beats light registry", L"DARK", 1u, true},
        {"variable mixed case beats dark registry", L"Light", 0u, false},
        {"lower case dark", L"dark", std::nullopt, true},
        {"other word: registry dark", L"midnight", 0u, true},
        {"other word: registry light", L"midnight", 1u, false},
        {"trailing space is another word", L"dark ", 1u, false},
        {"16 characters: registry decides", L"darkdarkdarkdark", 1u, false},
        {"16 characters: registry dark", L"lightlightlightl", 0u, true},
        {"empty variable: registry", L"", 0u, true},
        {"unset, registry 0", std::nullopt, 0u, true},
        {"unset, registry 1", std::nullopt, 1u, false},
        {"unset, registry 2 is not 0", std::nullopt, 2u, false},
        {"unset, value missing: light", std::nullopt, std::nullopt, false},
    };
    for (const DarkCase& c : cases) {
        ThemeInputs in;
        in.themeVariable = c.variable;
        in.appsUseLightTheme = c.appsUseLightTheme;
        EXPECT_EQ(korv::DecideDarkTheme(in), c.dark) << c.name;
    }
}

// Colours are written as 0xRRGGBB and go through RgbToColorRef before the comparison, because a
// COLORREF keeps red in its lowest byte.
struct AccentCase {
    const char* name;
    std::optional<std::vector<uint8_t>> palette;
    std::optional<uint32_t> colorization;
    bool dark;
    uint32_t accentRgb;
    uint32_t textOnAccentRgb;
};

// A palette of 32 bytes wins over the colorization colour, and fixed accents come last.
// Colorization is blended first: the expected values fit 45 percent toward white in dark mode (red
// 0 + 255 x 0.45 = 114.75, so 0x73) and 20 percent toward black in light mode (blue 212 x 0.8 =
// 169.6, so 0xAA).
TEST(DialogPalette, AccentSources) {
    const AccentCase cases[] = {
        {"palette, dark takes entry 1", AccentBytes(32, 0x112233, 0xDDEEFF), 0xFF00FF00u, true, 0x112233, 0xFFFFFF},
        {"palette, light takes entry 4", AccentBytes(32, 0x112233, 0xDDEEFF), std::nullopt, false, 0xDDEEFF, 0x000000},
        {"short palette: colorization, dark toward white", AccentBytes(31, 0x112233, 0xDDEEFF), 0x800078D4u, true,
         0x73B5E7, 0x000000},
        {"no palette: colorization, light toward black", std::nullopt, 0xFF0078D4u, false, 0x0060AA, 0xFFFFFF},
        {"colorization alpha ignored", std::nullopt, 0x00FFFFFFu, false, 0xCCCCCC, 0x000000},
        {"nothing: light fallback", std::nullopt, std::nullopt, false, 0x005FB8, 0xFFFFFF},
        {"nothing: dark fallback", std::nullopt, std::nullopt, true, 0x4CC2FF, 0x000000},
        {"Windows blue gets black text", AccentBytes(32, 0x0078D4, 0x0078D4), std::nullopt, true, 0x0078D4, 0x000000},
    };
    for (const AccentCase& c : cases) {
        ThemeInputs in;
        in.themeVariable = c.dark ? L"dark" : L"light";
        in.accentPalette = c.palette;
        in.colorization = c.colorization;
        korv::DialogPalette p;
        korv::BuildDialogPalette(in, p);
        EXPECT_EQ(Hex(p.accent), Hex(RgbToColorRef(c.accentRgb))) << c.name;
        EXPECT_EQ(Hex(p.textOnAccent), Hex(RgbToColorRef(c.textOnAccentRgb))) << c.name;
        // The hot and pressed shades are blends of the finished accent toward the dialog
        // background, so they follow whichever source won. With red 0x11 on the dark 0x2B, hot is
        // 17 + 26 x 0.1 = 19.6, which gives 20.
        EXPECT_EQ(p.accentHot, korv::LerpColor(p.accent, p.dialogBg, 0.1)) << c.name;
        EXPECT_EQ(p.accentPressed, korv::LerpColor(p.accent, p.dialogBg, 0.2)) << c.name;
    }
}

TEST(DialogPalette, FixedGreysAndSelection) {
    // The pointer to member lets one row name a palette field together with its dark and light
    // value, so another fixed colour needs only another row.
    struct Row {
        COLORREF korv::DialogPalette::*field;
        uint32_t dark;
        uint32_t light;
    };
    // The last row fits a blend of inputBg toward text by a different share in each mode. Dark: 54
    // + 201 x 0.1 = 74.1, so 0x4A. Light: 254 - 228 x 0.06 = 240.32, so 0xF0.
    const Row rows[] = {
        {&korv::DialogPalette::dialogBg, 0x2B2B2B, 0xF9F9F9},
        {&korv::DialogPalette::footerBg, 0x202020, 0xF3F3F3},
        {&korv::DialogPalette::footerLine, 0x1D1D1D, 0xE5E5E5},
        {&korv::DialogPalette::text, 0xFFFFFF, 0x1A1A1A},
        {&korv::DialogPalette::mutedText, 0xCECECE, 0x5D5D5D},
        {&korv::DialogPalette::disabledText, 0x7D7D7D, 0xA0A0A0},
        {&korv::DialogPalette::buttonBg, 0x373737, 0xFEFEFE},
        {&korv::DialogPalette::buttonHotBg, 0x3D3D3D, 0xF6F6F6},
        {&korv::DialogPalette::buttonPressedBg, 0x323232, 0xF0F0F0},
        {&korv::DialogPalette::buttonDisabledBg, 0x313131, 0xF5F5F5},
        {&korv::DialogPalette::border, 0x424242, 0xE5E5E5},
        {&korv::DialogPalette::buttonBottomBorder, 0x393939, 0xC8C8C8},
        {&korv::DialogPalette::inputBg, 0x363636, 0xFEFEFE},
        {&korv::DialogPalette::inputFocusBg, 0x1F1F1F, 0xFFFFFF},
        {&korv::DialogPalette::strongBorder, 0x9A9A9A, 0x868686},
        {&korv::DialogPalette::checkBg, 0x272727, 0xF3F3F3},
        {&korv::DialogPalette::accentDisabled, 0x4F4F4F, 0xC5C5C5},
        {&korv::DialogPalette::textOnAccentDisabled, 0x9F9F9F, 0xFFFFFF},
        {&korv::DialogPalette::thumbBg, 0x454545, 0xFFFFFF},
        // Computed from inputBg and text, not stored.
        {&korv::DialogPalette::selectionBg, 0x4A4A4A, 0xF0F0F0},
    };
    for (bool dark : {true, false}) {
        ThemeInputs in;
        in.themeVariable = dark ? L"dark" : L"light";
        korv::DialogPalette p;
        korv::BuildDialogPalette(in, p);
        EXPECT_EQ(p.dark, dark);
        for (size_t i = 0; i < std::size(rows); ++i) {
            EXPECT_EQ(Hex(p.*rows[i].field), Hex(RgbToColorRef(dark ? rows[i].dark : rows[i].light)))
                << "row " << i << (dark ? " dark" : " light");
        }
    }
}

// Each channel is blended by itself and the result is rounded, not the difference: 0.5 gives 1,
// 1.5 gives 2 and 127.5 gives 128. The shares 0 and 1 must return the end colours unchanged.
TEST(DialogPalette, LerpRoundsHalfAwayFromZero) {
    EXPECT_EQ(korv::LerpColor(RGB(0, 0, 0), RGB(1, 3, 255), 0.5), RGB(1, 2, 128));
    EXPECT_EQ(korv::LerpColor(RGB(10, 20, 30), RGB(200, 100, 0), 0.0), RGB(10, 20, 30));
    EXPECT_EQ(korv::LerpColor(RGB(10, 20, 30), RGB(200, 100, 0), 1.0), RGB(200, 100, 0));
    // Going down: 3 + (0 - 3) * 0.5 = 1.5 gives 2.
    EXPECT_EQ(korv::LerpColor(RGB(3, 3, 3), RGB(0, 0, 0), 0.5), RGB(2, 2, 2));
}

// The cache owns its brushes: callers get the same handle for the same colour and must not delete
// it, and a handle from before a reset is dead afterwards.
TEST(DialogPalette, BrushCacheKeepsOneBrushPerColourUntilReset) {
    const COLORREF colour = RGB(12, 34, 56);
    HBRUSH first = korv::SolidBrushCached(colour);
    ASSERT_TRUE(first);
    EXPECT_EQ(korv::SolidBrushCached(colour), first);
    EXPECT_NE(korv::SolidBrushCached(RGB(12, 34, 57)), first);
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectW(first, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
    EXPECT_EQ(lb.lbColor, colour);

    korv::Theme::ResetPaletteAndBrushes();
    // This is asked before the next brush is made, since a new GDI object could be given the freed
    // handle. For the same reason the new brush is checked by its colour and not by being a
    // different handle.
    EXPECT_EQ(GetObjectType(first), 0u) << "the reset deletes the cached brushes";
    HBRUSH again = korv::SolidBrushCached(colour);
    ASSERT_TRUE(again);
    ASSERT_EQ(GetObjectW(again, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
    EXPECT_EQ(lb.lbColor, colour);
}

// Blue is 77 in all 5000 colours and red and green come from the low and high byte of i, so no
// colour repeats and none equals the kept one, whose blue is 10. The kept colour is asked for
// after every 50 new ones, which must be enough to save it from eviction.
TEST(DialogPalette, BrushCacheStaysBoundedWhilePaintersFadeThroughColours) {
    korv::Theme::ResetPaletteAndBrushes();
    const COLORREF kept = RGB(200, 10, 10);
    HBRUSH keptBrush = korv::SolidBrushCached(kept);
    std::vector<HBRUSH> made;
    for (int i = 0; i < 5000; ++i) {
        made.push_back(korv::SolidBrushCached(RGB(i & 0xFF, (i >> 8) & 0xFF, 77)));
        // A colour asked for all along is never the least recently used one.
        if (i % 50 == 0) {
            EXPECT_EQ(korv::SolidBrushCached(kept), keptBrush) << i;
        }
    }
    // Handles of deleted brushes may come back for new ones: count each once.
    std::set<HBRUSH> alive;
    for (HBRUSH b : made)
        if (GetObjectType(b) == OBJ_BRUSH) alive.insert(b);
    EXPECT_LE(alive.size(), 128u) << "each cached brush is a GDI object of the process";
    EXPECT_GE(alive.size(), 100u) << "the recent ones stay";
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectW(made.back(), sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
    // The last colour comes from i = 4999 = 19 x 256 + 135, so it is RGB(135, 19, 77). The newest
    // brush must be both alive and still found by the cache.
    EXPECT_EQ(lb.lbColor, RGB(4999 & 0xFF, (4999 >> 8) & 0xFF, 77));
    EXPECT_EQ(korv::SolidBrushCached(RGB(4999 & 0xFF, (4999 >> 8) & 0xFF, 77)), made.back());
    korv::Theme::ResetPaletteAndBrushes();
}

// The registry values the palette reads, changed for one test and put back.
class ScopedRegistryValue {
public:
    // Saves the present value with its type, so that the destructor can write back exactly what
    // was there. Only the pointers of key and name are kept, so both strings must outlive the
    // object.
    ScopedRegistryValue(const wchar_t* key, const wchar_t* name) : m_key(key), m_name(name) {
        DWORD size = 0;
        // The first call only asks for the size, the second fetches the data into a buffer of that
        // size. The second resize then drops bytes that the read did not fill.
        if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY, &m_type, nullptr, &size) == ERROR_SUCCESS) {
            m_data.resize(size);
            m_had =
                RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY, &m_type, m_data.data(), &size) == ERROR_SUCCESS;
            m_data.resize(size);
        }
    }
    // A value that did not exist before is deleted again, because leaving one behind would change
    // what the next reader sees.
    ~ScopedRegistryValue() {
        if (m_had) {
            RegSetKeyValueW(HKEY_CURRENT_USER, m_key, m_name, m_type, m_data.data(), static_cast<DWORD>(m_data.size()));
        } else {
            Delete();
        }
    }
    // A copy would write the saved value back a second time, possibly over a later change.
    ScopedRegistryValue(const ScopedRegistryValue&) = delete;
    ScopedRegistryValue& operator=(const ScopedRegistryValue&) = delete;

    // A fatal assertion needs a void function and returns from this helper only, not from the test
    // that called it.
    void SetDword(DWORD value) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, m_key, m_name, REG_DWORD, &value, sizeof(value)), ERROR_SUCCESS);
    }
    void SetBinary(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, m_key, m_name, REG_BINARY, bytes.data(),
                                  static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    }
    // The result is not checked, so deleting a value that is already gone is fine; this happens
    // when a test calls Delete and the destructor then has nothing to restore.
    void Delete() { RegDeleteKeyValueW(HKEY_CURRENT_USER, m_key, m_name); }

private:
    const wchar_t* m_key;
    const wchar_t* m_name;
    bool m_had = false;
    DWORD m_type = 0;
    std::vector<uint8_t> m_data;
};

constexpr wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAccent[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Accent";

TEST(DialogPalette, ReadsRegistryAndEnvironment) {
    korvtest::EnsureGuiEnvironment();
    ScopedRegistryValue light(kPersonalize, L"AppsUseLightTheme");
    ScopedRegistryValue accent(kAccent, L"AccentPalette");
    // A null value removes the variable, so that the registry alone decides until the inner scopes
    // set it.
    korvtest::ScopedThemeVariable unset(nullptr);

    light.SetDword(0);
    accent.SetBinary(AccentBytes(32, 0x112233, 0xDDEEFF));
    ThemeInputs in = korv::ReadThemeInputs();
    EXPECT_FALSE(in.themeVariable.has_value());
    ASSERT_TRUE(in.appsUseLightTheme.has_value());
    EXPECT_EQ(*in.appsUseLightTheme, 0u);
    ASSERT_TRUE(in.accentPalette.has_value());
    EXPECT_EQ(in.accentPalette->size(), 32u);
    korv::DialogPalette p;
    // LoadPalette fills the caller's palette from the current sources, so the registry changes
    // below show without a reset.
    korv::Theme::LoadPalette(p);
    EXPECT_TRUE(p.dark);
    EXPECT_EQ(Hex(p.accent), Hex(RgbToColorRef(0x112233)));

    light.SetDword(1);
    korv::Theme::LoadPalette(p);
    EXPECT_FALSE(p.dark);
    EXPECT_EQ(Hex(p.accent), Hex(RgbToColorRef(0xDDEEFF)));

    // A longer value does not fit the 32-byte read: the next source decides.
    accent.SetBinary(AccentBytes(40, 0x112233, 0xDDEEFF));
    in = korv::ReadThemeInputs();
    EXPECT_FALSE(in.accentPalette.has_value());
    // A shorter one is read but not used.
    accent.SetBinary(AccentBytes(31, 0x112233, 0xDDEEFF));
    in = korv::ReadThemeInputs();
    ASSERT_TRUE(in.accentPalette.has_value());
    EXPECT_EQ(in.accentPalette->size(), 31u);
    // The mode is light here, so the expected accent is the light fallback or the colorization
    // colour blended for light.
    korv::Theme::LoadPalette(p);
    if (!in.colorization) {
        // Wine: DwmGetColorizationColor is not implemented, so the fixed fallback shows.
        std::printf("[ note ] no colorization colour (Wine gap): fallback accent\n");
        EXPECT_EQ(Hex(p.accent), Hex(RgbToColorRef(0x005FB8)));
    } else {
        EXPECT_EQ(p.accent, korv::SourceAccentColor(in, false));
    }

    light.Delete();
    korv::Theme::LoadPalette(p);
    EXPECT_FALSE(p.dark) << "a missing value reads as light";

    {
        // The constructor also resets the kept palette, which IsDarkTheme needs in order to see
        // the new variable.
        korvtest::ScopedThemeVariable variable(L"DaRk");
        light.SetDword(1);
        korv::Theme::LoadPalette(p);
        EXPECT_TRUE(p.dark) << "the variable wins over the registry";
        EXPECT_TRUE(korv::IsDarkTheme());
    }
    {
        // The text begins with dark but has 21 characters; it must count as another word and not
        // be cut down to a match, so the registry value 1 gives light.
        korvtest::ScopedThemeVariable variable(L"dark-but-far-too-long");
        light.SetDword(1);
        EXPECT_FALSE(korv::IsDarkTheme());
    }
}

TEST(DialogPalette, PaletteIsKeptUntilReset) {
    korvtest::EnsureGuiEnvironment();
    korvtest::ScopedThemeVariable variable(L"light");
    EXPECT_FALSE(korv::IsDarkTheme());
    // Set directly, because a second ScopedThemeVariable would reset the palette and hide that the
    // first one is kept.
    SetEnvironmentVariableW(L"KORV_THEME", L"dark");
    EXPECT_FALSE(korv::Theme::Palette().dark) << "a built palette does not follow the system";
    korv::Theme::ResetPaletteAndBrushes();
    EXPECT_TRUE(korv::Theme::Palette().dark);
}

TEST(DialogFonts, DerivedFromTheBase) {
    // The base has unusual values on purpose: width, italic and character set must be copied,
    // while weight 700 and draft quality must be replaced.
    LOGFONTW base{};
    base.lfHeight = -12;
    base.lfWidth = 3;
    base.lfWeight = 700;
    base.lfItalic = TRUE;
    base.lfCharSet = EASTEUROPE_CHARSET;
    base.lfQuality = DRAFT_QUALITY;
    wcscpy(base.lfFaceName, L"Liberation Sans");

    for (bool variable : {false, true}) {
        const korv::DialogLogFonts f = korv::DialogLogFontsFrom(base, variable);
        const std::wstring textFace = variable ? L"Segoe UI Variable Text" : L"Liberation Sans";
        const std::wstring titleFace = variable ? L"Segoe UI Variable Display" : L"Liberation Sans";
        EXPECT_EQ(std::wstring(f.normal.lfFaceName), textFace);
        EXPECT_EQ(std::wstring(f.heading.lfFaceName), textFace);
        EXPECT_EQ(std::wstring(f.title.lfFaceName), titleFace);
        EXPECT_EQ(f.normal.lfWeight, 400);
        EXPECT_EQ(f.heading.lfWeight, 600);
        EXPECT_EQ(f.title.lfWeight, 600);
        EXPECT_EQ(f.normal.lfHeight, -12);
        EXPECT_EQ(f.heading.lfHeight, -12);
        EXPECT_EQ(f.title.lfHeight, -17) << "-12 x 1.4 rounded half away from zero";
        for (const LOGFONTW* lf : {&f.normal, &f.heading, &f.title}) {
            EXPECT_EQ(lf->lfQuality, CLEARTYPE_QUALITY);
            EXPECT_EQ(lf->lfWidth, 3);
            EXPECT_EQ(lf->lfItalic, TRUE);
            EXPECT_EQ(lf->lfCharSet, EASTEUROPE_CHARSET);
        }
    }
    base.lfHeight = 15;  // a positive cell height: 21
    EXPECT_EQ(korv::DialogLogFontsFrom(base, false).title.lfHeight, 21);
}

TEST(DialogFonts, CreatedFromTheDialogFont) {
    korvtest::EnsureGuiEnvironment();
    if (korv::VariableFacesInstalled()) {
        GTEST_SKIP() << "Segoe UI Variable is installed: the fallback faces are not in play here";
    }
    // Wine ships no Segoe UI Variable: the fonts keep the dialog's face.
    std::printf("[ note ] Segoe UI Variable Text missing (Wine gap): base face kept\n");
    korvtest::DialogTemplateBuilder b(WS_POPUP, 100, 50);
    korvtest::SampleDialog dlg(b.Data());
    dlg.options.footer = false;
    ASSERT_TRUE(dlg.Create(nullptr));
    LOGFONTW base{};
    // The dialog's font is only read here, so it is not deleted with the others below.
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(dlg.Hwnd(), WM_GETFONT, 0, 0));
    ASSERT_TRUE(dialogFont);
    GetObjectW(dialogFont, sizeof(base), &base);

    const korv::DialogFonts fonts = korv::CreateDialogFonts(dlg.Hwnd());
    // Only weight, quality and the title's height differ from the base.
    const struct {
        HFONT font;
        LONG weight;
        LONG height;
    } expected[] = {{fonts.normal, 400, base.lfHeight},
                    {fonts.heading, 600, base.lfHeight},
                    {fonts.title, 600, static_cast<LONG>(std::lround(base.lfHeight * 1.4))}};
    for (const auto& e : expected) {
        ASSERT_TRUE(e.font);
        LOGFONTW lf{};
        GetObjectW(e.font, sizeof(lf), &lf);
        EXPECT_EQ(std::wstring(lf.lfFaceName), std::wstring(base.lfFaceName));
        EXPECT_EQ(lf.lfWeight, e.weight);
        EXPECT_EQ(lf.lfHeight, e.height);
        EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
        EXPECT_EQ(lf.lfCharSet, base.lfCharSet);
        // CreateDialogFonts hands its fonts to the caller, who deletes all three.
        DeleteObject(e.font);
    }

    // A window without a font gets the message font for its dpi.
    HWND plain = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const korv::DialogFonts fallback = korv::CreateDialogFonts(plain);
    ASSERT_TRUE(fallback.normal);
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    // The metrics are asked for at the window's own dpi, since a height for another dpi would not
    // match the fallback font.
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0, GetDpiForWindow(plain));
    LOGFONTW lf{};
    GetObjectW(fallback.normal, sizeof(lf), &lf);
    EXPECT_EQ(std::wstring(lf.lfFaceName), std::wstring(ncm.lfMessageFont.lfFaceName));
    EXPECT_EQ(lf.lfHeight, ncm.lfMessageFont.lfHeight);
    for (HFONT font : {fallback.normal, fallback.heading, fallback.title})
        DeleteObject(font);
    DestroyWindow(plain);
}

}  // namespace
