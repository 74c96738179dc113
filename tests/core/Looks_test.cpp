#include "core/Looks.h"

#include "core/Texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace korv {
namespace {

TEST(LooksTable, LookupsFallBackToStandard) {
    EXPECT_EQ(LayoutCount(), 10u);
    EXPECT_EQ(FindLayout(L"Standard"), nullptr);
    EXPECT_EQ(FindLayout(L"standar"), nullptr);
    EXPECT_EQ(FindLayout(std::wstring(L"paper\0x", 7)), nullptr);
    ASSERT_NE(FindLayout(L"paper"), nullptr);
    EXPECT_EQ(FindLayout(L"paper")->pattern, kPatternLines);
    EXPECT_STREQ(LayoutOrDefault(L"Standard").id, L"standard");
    EXPECT_STREQ(LayoutOrDefault(L"").id, L"standard");
    EXPECT_STREQ(LayoutByIndex(10).id, L"standard");
    EXPECT_STREQ(LayoutByIndex(static_cast<unsigned>(-1)).id, L"standard");
    EXPECT_STREQ(LayoutByIndex(9).id, L"contrast");
}

TEST(LooksTable, EveryEntryIsFoundByItsIdAndInRange) {
    const wchar_t* ids[] = {L"standard", L"graphite", L"light", L"minimal",   L"ocean",
                            L"forest",   L"sunset",   L"paper", L"blueprint", L"contrast"};
    for (unsigned i = 0; i < LayoutCount(); ++i) {
        const Layout& l = LayoutByIndex(i);
        EXPECT_STREQ(l.id, ids[i]);
        EXPECT_EQ(FindLayout(l.id), &l);
        EXPECT_GE(l.borderWidth, 0);
        EXPECT_LE(l.borderWidth, 2);
        EXPECT_GE(l.pattern, 0);
        EXPECT_LE(l.pattern, 3);
        for (uint32_t c : {l.titleBg, l.titleBgEnd, l.bodyBg, l.bodyBgEnd, l.titleText, l.itemText, l.border, l.accent,
                           l.patternLine}) {
            EXPECT_EQ(c & 0xFF000000u, 0u);
        }
    }
    const Layout& blueprint = LayoutByIndex(8);
    EXPECT_EQ(blueprint.patternLine, 0x2A66AEu);
    EXPECT_EQ(blueprint.accent, 0xFFD84Du);
    EXPECT_EQ(LayoutByIndex(9).borderWidth, 2);
    EXPECT_EQ(LayoutByIndex(3).borderWidth, 0);
}

TEST(LooksTable, DisplayNameFollowsLanguage) {
    bool wasEnglish = IsEnglish();
    const Layout& l = LayoutByIndex(9);
    SetUiLanguage(L"en");
    EXPECT_STREQ(l.DisplayName(), L"High contrast");
    SetUiLanguage(L"de");
    EXPECT_STREQ(l.DisplayName(), L"Hoher Kontrast");
    SetUiLanguage(wasEnglish ? L"en" : L"de");
}

TEST(LooksColour, LuminanceAndContrast) {
    EXPECT_DOUBLE_EQ(RelativeLuminance(0x000000), 0.0);
    EXPECT_NEAR(RelativeLuminance(0xFFFFFF), 1.0, 1e-12);
    EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_DOUBLE_EQ(ContrastRatio(0x3E4656, 0x3E4656), 1.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(0x123456, 0xABCDEF), ContrastRatio(0xABCDEF, 0x123456));
    // Channel value 10 lies on the linear side of the WCAG 2.0 threshold 0.03928.
    EXPECT_NEAR(RelativeLuminance(0x0A0000), 0.2126 * (10 / 255.0) / 12.92, 1e-15);
    // High bits are not colour.
    EXPECT_DOUBLE_EQ(RelativeLuminance(0xFF000000u | 0x808080), RelativeLuminance(0x808080));
}

TEST(LooksColour, MixClampsAlpha) {
    EXPECT_EQ(MixColors(0x102030, 0xF0E0D0, 300), 0xF0E0D0u);
    EXPECT_EQ(MixColors(0x102030, 0xF0E0D0, -4), 0x102030u);
    EXPECT_EQ(MixColors(0x000000, 0xFFFFFF, 128), 0x808080u);  // 255*128/255 = 128
    EXPECT_EQ(MixColors(0xFF0000, 0x0000FF, 51), 0xCC0033u);   // 255*204/255, 0, 255*51/255
}

TEST(LooksColour, BestTextColorAndDerivedColours) {
    EXPECT_EQ(BestTextColor(0xFFFFFF), 0x141414u);
    EXPECT_EQ(BestTextColor(0x000000), 0xF0F2F6u);
    AreaColors c = DeriveAreaColors(0xFF8040);
    EXPECT_EQ(c.base, 0xFF8040u);
    EXPECT_EQ(c.dark, 0x72391Cu);
    EXPECT_EQ(c.textOnBase, BestTextColor(0xFF8040));
    EXPECT_EQ(c.textOnDark, BestTextColor(0x72391C));
    EXPECT_DOUBLE_EQ(c.MinContrast(),
                     std::min(ContrastRatio(c.textOnDark, c.dark), ContrastRatio(c.textOnBase, c.base)));
    EXPECT_EQ(DeriveAreaColors(0x7FFF8040u).base, 0xFF8040u);
}

TEST(LooksColour, MinAlphaForContrast) {
    EXPECT_EQ(MinAlphaForContrast(0x000000, 0xFFFFFF, 0xFFFFFF, 255, 4.5), 255);
    EXPECT_EQ(MinAlphaForContrast(0x000000, 0xFFFFFF, 0xFFFFFF, 400, 1.0), 255);
    // A readable backdrop gives the start value.
    EXPECT_EQ(MinAlphaForContrast(0xFFFFFF, 0x000000, 0x000000, 150, 4.5), 150);
    // The first alpha tried for a negative start is 0.
    EXPECT_EQ(MinAlphaForContrast(0xFFFFFF, 0x000000, 0x000000, -20, 4.5), 0);
    // Unreachable ratio: 255.
    EXPECT_EQ(MinAlphaForContrast(0x808080, 0x808080, 0x808080, 0, 4.5), 255);
    // White text, black veil over a white backdrop: the first step that reaches 4.5.
    int a = MinAlphaForContrast(0xFFFFFF, 0x000000, 0xFFFFFF, 0, 4.5);
    EXPECT_EQ(a % 5, 0);
    EXPECT_GE(ContrastRatio(0xFFFFFF, MixColors(0xFFFFFF, 0x000000, a)), 4.5);
    EXPECT_LT(ContrastRatio(0xFFFFFF, MixColors(0xFFFFFF, 0x000000, a - 5)), 4.5);
}

double Quality(uint32_t c) { return DeriveAreaColors(c).MinContrast(); }

TEST(LooksColour, EnsureContrast) {
    // Black already qualifies: unchanged, high bits and all.
    EXPECT_EQ(EnsureContrast(0x000000, 4.5), 0u);
    EXPECT_EQ(EnsureContrast(0x01000000u, 4.5), 0x01000000u);
    // A colour whose title and body (45 %) both read well stays as it is.
    ASSERT_GE(Quality(0x2060A0), 4.5);
    EXPECT_EQ(EnsureContrast(0x2060A0, 4.5), 0x2060A0u);

    // A mid grey reads badly with either text colour: the first darker step that
    // qualifies is taken.
    ASSERT_LT(Quality(0x777777), 4.5);
    uint32_t s = EnsureContrast(0x777777, 4.5);
    EXPECT_GE(Quality(s), 4.5);
    // 119 * 47 / 50 = 111 still falls short; 119 * 46 / 50 = 109 reads.
    EXPECT_EQ(s, 0x6D6D6Du);
    // Nothing near reaches an impossible ratio: unchanged.
    EXPECT_EQ(EnsureContrast(0x777777, 22.0), 0x777777u);
}

TEST(LooksColour, EnsureContrastBlackCandidateIsNotZero) {
    // Find a ratio that 0x020202 misses but black reaches: the darker candidates of
    // 0x020202 become 0 from j = 26 on (2 * 24 / 50 = 0), earlier ones stay 0x010101.
    double need = Quality(0x000000);
    ASSERT_LT(Quality(0x010101), need);
    ASSERT_LT(Quality(0x020202), need);
    EXPECT_EQ(EnsureContrast(0x020202, need), 0x010101u);
}

TEST(LooksColour, ChosenColoursAreNeverStoredAsZero) {
    struct Case {
        uint32_t chosen, color, tint;
    };
    for (const Case& c : {Case{0x000000, 0x010101, 0x000001}, Case{0x112233, 0x112233, 0x112233},
                          Case{0xFFFFFE, 0xFFFFFE, 0xFFFFFF}, Case{0x01ABCDEF, 0xABCDEF, 0xABCDEF}}) {
        EXPECT_EQ(StoredAreaColor(c.chosen), c.color) << c.chosen;
        EXPECT_EQ(StoredTint(c.chosen), c.tint) << c.chosen;
    }
}

TEST(LooksContrast, BuiltInLookWithoutColourOrTint) {
    ContrastReport r = CheckAreaContrast(L"contrast", 0, 0);
    EXPECT_NEAR(r.textRatio, 21.0, 1e-9);
    EXPECT_TRUE(r.textOk);
    EXPECT_EQ(r.tintRatio, 21.0);
    EXPECT_TRUE(r.tintOk);
    EXPECT_EQ(r.suggestedColor, 0u);
    EXPECT_EQ(r.suggestedTint, 0u);
}

TEST(LooksContrast, TintLikeTheBodyGetsASuggestion) {
    const Layout& l = LayoutOrDefault(L"standard");
    ContrastReport r = CheckAreaContrast(L"standard", 0, l.bodyBg);
    EXPECT_DOUBLE_EQ(r.tintRatio, 1.0);
    EXPECT_FALSE(r.tintOk);
    ASSERT_NE(r.suggestedTint, 0u);
    EXPECT_GE(ContrastRatio(l.bodyBg, r.suggestedTint), 3.0);
    // Moved toward the body text colour, which is lighter here.
    EXPECT_GT(RelativeLuminance(r.suggestedTint), RelativeLuminance(l.bodyBg));
}

TEST(LooksContrast, CustomColourShortOfContrastGetsASuggestion) {
    uint32_t colour = 0x777777;
    ASSERT_LT(Quality(colour), 4.5);
    ContrastReport r = CheckAreaContrast(L"standard", colour, 0);
    EXPECT_FALSE(r.textOk);
    EXPECT_DOUBLE_EQ(r.textRatio, Quality(colour));
    EXPECT_EQ(r.suggestedColor, EnsureContrast(colour, 4.5));
    // A look without a colour gets no suggestion, even when it falls short.
    EXPECT_EQ(CheckAreaContrast(L"minimal", 0, 0).suggestedColor, 0u);
}

TEST(LooksContrast, UnknownLookIsCheckedAsStandard) {
    ContrastReport a = CheckAreaContrast(L"nope", 0, 0x78BEFF);
    ContrastReport b = CheckAreaContrast(L"standard", 0, 0x78BEFF);
    EXPECT_DOUBLE_EQ(a.textRatio, b.textRatio);
    EXPECT_DOUBLE_EQ(a.tintRatio, b.tintRatio);
}

}  // namespace
}  // namespace korv
