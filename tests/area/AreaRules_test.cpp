// The pure rules of an area: opacity, fades, colours and the icon-layer compose.
#include "area/AreaAlpha.h"
#include "area/AreaPaintColors.h"
#include "area/IconLayerCompose.h"
#include "core/Looks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The first four fields go in; `effective` and `iconLayer` are the expected results, checked by
// separate calls.
struct AlphaCase {
    int configured;
    bool raised;
    bool hoverFadedIn;
    bool renaming;
    int effective;
    bool iconLayer;
};

class AreaAlphaTable : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(AreaAlphaTable, EffectiveAlphaAndIconLayer) {
    const AlphaCase& c = GetParam();
    EXPECT_EQ(korv::EffectiveAlpha(c.configured, c.raised, c.hoverFadedIn, c.renaming), c.effective);
    // The layer is decided from the configured opacity, not the effective one. That is why 120
    // with hoverFadedIn expects 255 and still a layer: the layer stays while the area is faded in.
    EXPECT_EQ(korv::WantsIconLayer(true, L"items", c.raised, c.renaming, c.configured), c.iconLayer);
}

// Settings below 2 are lifted to 2 and those above 255 cut to 255. At 255 the area is opaque and
// needs no layer; raising and renaming also give 255 and do without one, whatever the setting.
INSTANTIATE_TEST_SUITE_P(
    Area, AreaAlphaTable,
    ::testing::Values(AlphaCase{0, false, false, false, 2, true}, AlphaCase{1, false, false, false, 2, true},
                      AlphaCase{2, false, false, false, 2, true}, AlphaCase{180, false, false, false, 180, true},
                      AlphaCase{254, false, false, false, 254, true}, AlphaCase{255, false, false, false, 255, false},
                      AlphaCase{300, false, false, false, 255, false}, AlphaCase{120, true, false, false, 255, false},
                      AlphaCase{120, false, true, false, 255, true}, AlphaCase{120, false, false, true, 255, false}));

TEST(AreaAlpha, TheKindChoosesTheSettingAndOnlyItemsAreasGetALayer) {
    EXPECT_EQ(korv::ConfiguredAlpha(L"items", 100, 200), 100);
    EXPECT_EQ(korv::ConfiguredAlpha(L"clock", 100, 200), 200);
    // Both calls use an opacity that would give an items area its layer, so the kind decides the
    // first result and the leading flag the second.
    EXPECT_FALSE(korv::WantsIconLayer(true, L"clock", false, false, 100));
    EXPECT_FALSE(korv::WantsIconLayer(false, L"items", false, false, 100));
}

TEST(AreaFade, SmoothstepFrom60To255) {
    EXPECT_EQ(korv::FadeAlphaAt(60, 255, 0.0), 60);
    // Half way the curve is at 0.5, so 60 + 195 / 2 = 157.5 becomes 158. Downward the change of
    // -97.5 becomes -98, and 255 - 98 gives 157.
    EXPECT_EQ(korv::FadeAlphaAt(60, 255, 0.5), 158);
    EXPECT_EQ(korv::FadeAlphaAt(60, 255, 1.0), 255);
    EXPECT_EQ(korv::FadeAlphaAt(255, 60, 0.5), 157) << "rounded away from zero downward";
    // The arguments are now, start and duration: 250 of 500 is half. The next two would be 2.0 and
    // -0.2 and are held within 0 to 1.
    EXPECT_DOUBLE_EQ(korv::FadeProgress(1250, 1000, 500), 0.5);
    EXPECT_DOUBLE_EQ(korv::FadeProgress(2000, 1000, 500), 1.0);
    EXPECT_DOUBLE_EQ(korv::FadeProgress(900, 1000, 500), 0.0) << "a clock behind the start counts as 0";
}

// Puts the index into the red channel, so different system colours stay distinguishable and a
// mix-up shows in the comparison.
COLORREF FakeSystemColor(int index) { return RGB(index, 200, 10); }

// The custom colour is written 0xRRGGBB, while a COLORREF has red in the low byte, hence the RGB
// calls and RgbOf below. The body is 45 % of it and the border 140 %, cut to whole numbers: red
// 0x20 = 32 gives 14 and 44.
TEST(AreaColors, ACustomColourIgnoresTheLook) {
    const korv::AreaPaintColors c = korv::ResolveAreaColors(L"blueprint", 0x2060A0, false, &FakeSystemColor);
    EXPECT_EQ(c.titleLeft, RGB(0x20, 0x60, 0xA0));
    EXPECT_EQ(c.titleRight, c.titleLeft);
    EXPECT_EQ(c.bodyTop, RGB(0x20 * 45 / 100, 0x60 * 45 / 100, 0xA0 * 45 / 100));
    EXPECT_EQ(c.bodyBottom, c.bodyTop);
    EXPECT_EQ(c.border, RGB(0x20 * 140 / 100, 0x60 * 140 / 100, 0xA0 * 140 / 100));
    EXPECT_EQ(c.accent, RGB(120, 190, 255));
    EXPECT_EQ(c.borderWidth, 1);
    EXPECT_EQ(c.pattern, korv::kPatternPlain);
    const korv::AreaColors derived = korv::DeriveAreaColors(0x2060A0);
    EXPECT_EQ(korv::RgbOf(c.titleText), derived.textOnBase);
    EXPECT_EQ(korv::RgbOf(c.bodyText), derived.textOnDark);
}

// A custom colour and a look are both passed in, and high contrast has to win over the two of
// them.
TEST(AreaColors, HighContrastUsesTheSystemColoursAndAThickBorder) {
    const korv::AreaPaintColors c = korv::ResolveAreaColors(L"paper", 0x2060A0, true, &FakeSystemColor);
    EXPECT_EQ(c.titleLeft, FakeSystemColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(c.titleText, FakeSystemColor(COLOR_CAPTIONTEXT));
    EXPECT_EQ(c.bodyTop, FakeSystemColor(COLOR_WINDOW));
    EXPECT_EQ(c.bodyText, FakeSystemColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(c.border, FakeSystemColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(c.accent, FakeSystemColor(COLOR_HOTLIGHT));
    EXPECT_GE(c.borderWidth, 2);
    EXPECT_EQ(c.pattern, korv::LayoutOrDefault(L"contrast").pattern) << "the contrast look, not paper";
}

TEST(AreaColors, FocusDropAndFlashTurnTheBorderToTheAccent) {
    const korv::AreaPaintColors base = korv::ResolveAreaColors(L"standard", 0, false, &FakeSystemColor);
    struct Case {
        korv::BorderState state;
        bool accent;
        int width;
    };
    // Focus or a drop hover gives the accent at width 2. While flashing, even steps show the
    // accent at width 4 and odd ones the plain border, which makes it blink; 0 means no flash. The
    // last number scales the width: 4 at 96 becomes 6 at 144.
    const Case cases[] = {
        {{false, false, 0, 96}, false, 1}, {{true, false, 0, 96}, true, 2},  {{false, true, 0, 96}, true, 2},
        {{false, false, 1, 96}, false, 1}, {{false, false, 2, 96}, true, 4}, {{false, false, 4, 144}, true, 6},
    };
    for (const Case& c : cases) {
        // ApplyBorderState changes the colours in place, so each case starts from a fresh copy.
        korv::AreaPaintColors colors = base;
        korv::ApplyBorderState(colors, c.state);
        EXPECT_EQ(colors.border == base.accent, c.accent) << c.state.flashStep;
        EXPECT_EQ(colors.borderWidth, c.width) << c.state.flashStep;
    }
}

TEST(AreaColors, ScaleColorClampsEachChannel) {
    // 200 * 140 / 100 is 280 and is held at 255. Below the limit fractions are dropped: 11 * 45 /
    // 100 = 4.95 gives 4.
    EXPECT_EQ(korv::ScaleColor(RGB(200, 100, 10), 140), RGB(255, 140, 14));
    EXPECT_EQ(korv::ScaleColor(RGB(200, 101, 11), 45), RGB(90, 45, 4));
}

TEST(AreaIconLayerCompose, UntouchedBecomesTheKeyDrawnPixelsTakeTheBackground) {
    // The same drawing over black and over white. The difference of the two is k, the share of the
    // background that shows through: 0 for opaque pixels, 255 where nothing was drawn. The result
    // replaces the black buffer.
    std::vector<uint32_t> black = {0x000000, 0x102030, 0x000000, 0xFF00FF, 0x000000};
    const std::vector<uint32_t> white = {0xFFFFFF, 0x102030, 0x808080, 0xFF00FF, 0xFFFFFF};
    // A pixel drawn half-covered over both: k = 128.
    korv::ComposeIconLayer(black.data(), white.data(), black.size(), 0x204060);
    EXPECT_EQ(black[0], korv::kIconLayerColorKey) << "untouched";
    EXPECT_EQ(black[1], 0x102030u) << "opaque drawing stays as drawn";
    // Black 0x00 and white 0x80 give k = 128, so the pixel keeps its own 0 and adds 128/255 of the
    // background: 16, 32 and 48.
    EXPECT_EQ(black[2], (0x20u * 128 / 255) << 16 | (0x40u * 128 / 255) << 8 | (0x60u * 128 / 255));
    EXPECT_EQ(black[3], 0xFF00FEu) << "a drawn key colour must not turn into a hole";
    EXPECT_EQ(black[4], korv::kIconLayerColorKey);
}

// The limit lies between 0xFF - 0x02 = 253 and 0xFF - 0x03 = 252. The background is black and adds
// nothing, so a pixel that counts as drawn keeps its value.
TEST(AreaIconLayerCompose, AlmostUntouchedCountsAsTransparent) {
    std::vector<uint32_t> black = {0x020202, 0x030303};
    const std::vector<uint32_t> white = {0xFFFFFF, 0xFFFFFF};
    korv::ComposeIconLayer(black.data(), white.data(), black.size(), 0x000000);
    EXPECT_EQ(black[0], korv::kIconLayerColorKey) << "k = 253";
    EXPECT_EQ(black[1], 0x030303u) << "k = 252 is still drawn";
}

}  // namespace
