// The mirror body painted from snapshots without an engine: buttons per
// state, the placeholder, card hit rectangles and glyph colours for every
// pair state, the panels' clickable blocks, scroll clamps and the thumb, at
// 96 and 144 dpi and in high contrast.
#include "widgets/mirror/MirrorPaint.h"

#include "core/Popups.h"
#include "core/Texts.h"
#include "fw/Dpi.h"
#include "widgets/WidgetFormat.h"
#include "fw/MemoryDc.h"
#include "mirror/engine/MirrorEngine.h"
#include "support/Pixels.h"
#include "support/UiLanguage.h"
#include "widgets/mirror/MirrorPanels.h"

#include <gtest/gtest.h>

namespace {

using namespace korv;

constexpr COLORREF kText = RGB(240, 240, 240);
constexpr COLORREF kBack = RGB(20, 20, 20);

// Pairs, statuses and rows grow together so that index i means the same pair in all three; a test
// that adds a pair by hand must add the other two as well. The samplers, the differences and the
// history are not filled here, so a test that paints them sets them itself.
MirrorSnapshot Snapshot(int pairs, int state) {
    MirrorSnapshot s;
    s.hasEngine = true;
    s.state = state;
    for (int i = 0; i < pairs; ++i) {
        MirrorPair p;
        p.src = L"C:\\s" + std::to_wstring(i);
        p.dst = L"D:\\t" + std::to_wstring(i);
        s.pairs.push_back(p);
        s.statuses.emplace_back();
        s.rows.push_back({L"row", kSeverityOk, L"", false});
    }
    return s;
}

// The whole bitmap is filled with kBack before each paint. The pixel counts in the tests depend on
// this: a second paint into the same dc would otherwise still show the first one. The body covers
// the full bitmap, so the layout's coordinates can be used directly as pixel coordinates.
MirrorLayout Paint(fw::MemoryDc& dc, const MirrorSnapshot& s, UINT dpi = 96, bool hc = false) {
    const RECT body{0, 0, dc.Width(), dc.Height()};
    HBRUSH b = CreateSolidBrush(kBack);
    FillRect(dc.Hdc(), &body, b);
    // The brush was passed to FillRect without being selected into the dc, so it can be deleted
    // straight away.
    DeleteObject(b);
    SetBkMode(dc.Hdc(), TRANSPARENT);
    return PaintMirrorSnapshot(dc.Hdc(), body, s, kText, kBack, dpi, hc, 0);
}

TEST(MirrorButtons, PerEngineStateAndPanels) {
    korvtest::UiLanguage english(L"en");
    struct Case {
        int state;
        bool pairs;
        bool start, pause, stop;
    };
    // Start is enabled when stopped or paused, pause when running, stop when running or paused.
    // Without pairs all five buttons are disabled, even though a stopped engine would otherwise
    // allow a start.
    for (const Case& c :
         {Case{kEngineStopped, true, true, false, false}, Case{kEngineRunning, true, false, true, true},
          Case{kEnginePaused, true, true, false, true}, Case{kEngineStopped, false, false, false, false}}) {
        MirrorSnapshot s = Snapshot(c.pairs ? 1 : 0, c.state);
        const auto b = MirrorButtons(s);
        ASSERT_EQ(b.size(), 5u);
        // The first button keeps its place and changes its label: in the paused state it shows
        // text 137 instead of 107.
        EXPECT_EQ(b[0].label, c.state == kEnginePaused ? Tr(137) : Tr(107));
        EXPECT_EQ(b[0].enabled, c.start);
        EXPECT_EQ(b[1].enabled, c.pause);
        EXPECT_EQ(b[2].enabled, c.stop);
        EXPECT_EQ(b[3].enabled, c.pairs);
        EXPECT_EQ(b[4].enabled, c.pairs);
    }
    // Held deletions, a daily run and the open differences panel together lengthen the row from
    // five buttons to nine.
    MirrorSnapshot s = Snapshot(1, kEngineRunning);
    s.statuses[0].deletionsHeld = true;
    s.statuses[0].run = kRunDaily;
    s.showDiff = true;
    std::vector<int> ids;
    for (const WidgetButton& b : MirrorButtons(s))
        ids.push_back(b.command);
    // The ids are not in ascending order: 8, 11 and 7 stand between 4 and 5. Comparing the whole
    // vector therefore pins the order on screen as well as the set of commands.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 8, 11, 7, 5, 6}));
    EXPECT_EQ(MirrorButtons(s)[3].color, RGB(70, 110, 170));
}

TEST(PaintMirrorSnapshot, WithoutPairsOrEngineOnlyThePlaceholder) {
    fw::MemoryDc dc(300, 200);
    MirrorSnapshot none = Snapshot(0, kEngineStopped);
    MirrorLayout l = Paint(dc, none);
    EXPECT_TRUE(l.placeholder);
    EXPECT_TRUE(l.hits.empty());
    // Zero differing pixels means the painter leaves the body as it was and draws no placeholder
    // itself; it reports the case to its caller through the flag.
    EXPECT_EQ(korvtest::CountDiffering(dc, RECT{0, 0, 300, 200}, korvtest::Rgb(kBack)), 0);
    MirrorSnapshot noEngine = Snapshot(2, kEngineStopped);
    // Two pairs are present here, so the missing engine alone has to lead to the placeholder.
    noEngine.hasEngine = false;
    EXPECT_TRUE(Paint(dc, noEngine).placeholder);
}

TEST(PaintMirrorSnapshot, CardsGiveOneHitRectangleEachAndTheGlyphColourOfTheirSeverity) {
    fw::MemoryDc dc(300, 400);
    MirrorSnapshot s = Snapshot(4, kEngineRunning);
    s.rows[0].severity = kSeverityOk;
    s.rows[1].severity = kSeverityAttention;
    s.rows[2].severity = kSeverityError;
    s.rows[3].severity = kSeverityNeutral;
    const MirrorLayout l = Paint(dc, s);
    ASSERT_EQ(l.hits.size(), 4u);
    // The list is inset by 8 px at the side and 4 px at the top. The button row ends 4 px above
    // the bottom, 400 - 4 = 396, and is 28 px high, which puts its top at 368.
    EXPECT_EQ(l.list.left, 8);
    EXPECT_EQ(l.list.top, 4);
    EXPECT_EQ(l.buttonRow.bottom, 396);
    EXPECT_EQ(l.buttonRow.top, 368);
    // Header 18 + 6; a card without detail 16 + 18 + 10.
    const int expectedTop[4] = {28, 72, 116, 160};
    // In the order of the severities set on rows 0 to 2. The neutral row has no entry, so the loop
    // checks its rectangle but not its colour.
    const COLORREF fills[3] = {RGB(95, 190, 125), RGB(235, 170, 50), RGB(235, 105, 95)};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(l.hits[i].first.top, expectedTop[i]) << i;
        EXPECT_EQ(l.hits[i].first.bottom - l.hits[i].first.top, 40) << i;
        EXPECT_EQ(l.hits[i].second, static_cast<int32_t>(i));
        if (i < 3) {
            // The glyph square is 12 px at (9, top + 3); its fill shows above every mark.
            const int x = 9 + 6, y = expectedTop[i] + 3 + 3;
            EXPECT_EQ(korvtest::RgbAt(dc, x, y), korvtest::Rgb(fills[i])) << i;
        }
    }
    // The fourth card ends at 160 + 40 = 200, far above the button row at 368, so there is nothing
    // to scroll.
    EXPECT_EQ(l.scrollMax, 0);
}

TEST(PaintMirrorSnapshot, ThirtyPairsScrollAndTheThumbReachesTheBottom) {
    fw::MemoryDc dc(300, 300);
    MirrorSnapshot s = Snapshot(30, kEngineRunning);
    // 1048576 px lies far beyond the content, so the painter has to clamp it and return the value
    // it really used.
    s.scroll = 1 << 20;
    const MirrorLayout l = Paint(dc, s);
    // The content ends at 4 + 24 + 1320 = 1348 px; what lies below the list's bottom is the scroll
    // range.
    EXPECT_EQ(l.scrollMax, 4 + 24 + 30 * 44 - l.list.bottom);
    EXPECT_EQ(l.scroll, l.scrollMax);
    // The thumb: 3 px wide at the body's right edge, ending at the list's bottom.
    const uint32_t thumb = korvtest::Rgb(RGB(120, 130, 150));
    EXPECT_EQ(korvtest::RgbAt(dc, 297, l.list.bottom - 1), thumb);
    EXPECT_NE(korvtest::RgbAt(dc, 297, l.list.bottom + 1), thumb);
    // Walks up column 297, the leftmost of the thumb's three, for as long as the colour holds. The
    // distance to the list's bottom is then the thumb's height, which must not fall below 16 px.
    int top = l.list.bottom - 1;
    while (top > 0 && korvtest::RgbAt(dc, 297, top - 1) == thumb)
        --top;
    EXPECT_GE(l.list.bottom - top, 16);
    // Hit rectangles stay inside the list, the last pair is reachable.
    for (const auto& [r, pair] : l.hits) {
        EXPECT_GE(r.top, l.list.top);
        EXPECT_LE(r.bottom, l.list.bottom);
    }
    // Pair 29 is the thirtieth, counted from zero.
    EXPECT_EQ(l.hits.back().second, 29);
    // A negative offset is clamped to the start of the list.
    s.scroll = -50;
    EXPECT_EQ(Paint(dc, s).scroll, 0);
}

TEST(PaintMirrorSnapshot, At144DpiEverythingScales) {
    fw::MemoryDc dc(450, 600);
    const MirrorLayout l = Paint(dc, Snapshot(2, kEngineRunning), 144);
    // Each length is 1.5 times its value at 96 dpi: 8 becomes 12, 4 becomes 6, and the 28 px
    // button row becomes 42.
    EXPECT_EQ(l.list.left, 12);
    EXPECT_EQ(l.list.top, 6);
    EXPECT_EQ(l.buttonRow.bottom - l.buttonRow.top, 42);
    ASSERT_EQ(l.hits.size(), 2u);
    // The top inset, the header and its gap are 4, 18 and 6 px at 96 dpi; the step from card to
    // card grows from 44 to 66.
    EXPECT_EQ(l.hits[0].first.top, 6 + 27 + 9);
    EXPECT_EQ(l.hits[1].first.top - l.hits[0].first.top, 66);
}

// The rate text of a copying pair stands beside its graph, never over it: in
// both languages, at 96 and 144 dpi, with the font the area paints with.
TEST(PaintMirrorSnapshot, TheThroughputTextStandsBesideItsGraph) {
    constexpr COLORREF kGraphFill = RGB(52, 96, 140);
    for (const wchar_t* language : {L"de", L"en"})
        for (UINT dpi : {96u, 144u}) {
            korvtest::UiLanguage speaking(language);
            MirrorSnapshot s = Snapshot(1, kEngineRunning);
            s.statuses[0].state = PairState::Applying;
            ThroughputSampler sampler;
            // The first update sets the baseline and the other twenty add one sample each, all at
            // 3000000 bytes per second.
            for (uint64_t second = 0; second <= 20; ++second)
                sampler.Update(second * 1000, second * 3000000);  // a steady flow: the graph fills its band
            s.samplers = {sampler};
            fw::MemoryDc dc(fw::ScaleForDpi(320, dpi), fw::ScaleForDpi(200, dpi));
            const HFONT font = CreateMessageFontForDpi(dpi);
            // The font has to be selected before Paint and stay selected until the text is
            // measured, or the measured width would not be that of the painted text. It is taken
            // out of the dc before it is deleted.
            const HGDIOBJ old = SelectObject(dc.Hdc(), font);
            const MirrorLayout l = Paint(dc, s, dpi);
            const std::wstring rate = std::wstring(Tr(852)) + L" " + FormatByteSize(sampler.Latest()) + L"/s";
            SIZE size{};
            GetTextExtentPoint32W(dc.Hdc(), rate.c_str(), static_cast<int>(rate.size()), &size);
            SelectObject(dc.Hdc(), old);
            DeleteObject(font);
            // Right-aligned in the graph's band, 2 + 4 units from the list's right edge.
            const int textRight = l.list.right - fw::ScaleForDpi(6, dpi);
            const RECT under{textRight - size.cx, 0, textRight, dc.Height()};
            const RECT left{l.list.left, 0, under.left, dc.Height()};
            const std::string where = " (" + std::string(language, language + 2) + ", " + std::to_string(dpi) + " dpi)";
            // Counts the pixels that have exactly the graph's fill: the area of the rectangle
            // minus the pixels that differ from it.
            const auto graphPixels = [&](const RECT& r) {
                return (r.right - r.left) * (r.bottom - r.top) -
                       korvtest::CountDiffering(dc, r, korvtest::Rgb(kGraphFill));
            };
            EXPECT_EQ(graphPixels(under), 0) << "no graph under the rate text" << where;
            // Without this check the test would also pass if no graph were painted at all.
            EXPECT_GT(graphPixels(left), 0) << "the graph beside it" << where;
        }
}

TEST(PaintMirrorSnapshot, TheDifferencesPanelMakesOneBlockPerPairAndTheHistoryNone) {
    korvtest::UiLanguage english(L"en");
    fw::MemoryDc dc(300, 300);
    MirrorSnapshot s = Snapshot(3, kEngineRunning);
    s.showDiff = true;
    // The three pairs cover three outcomes: compared with two new items, compared without
    // differences, and not compared yet.
    s.diff.pairs.resize(3);
    s.diff.pairs[0].done = true;
    s.diff.pairs[0].newCount = 2;
    s.diff.pairs[1].done = true;
    const MirrorLayout l = Paint(dc, s);
    ASSERT_EQ(l.hits.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The blocks start directly at the list's top, 4, without the 24 px that the header takes
        // above the cards.
        EXPECT_EQ(l.hits[i].first.top, 4 + 36 * static_cast<int>(i));
        EXPECT_EQ(l.hits[i].first.bottom - l.hits[i].first.top, 36);
    }
    const auto lines = MirrorDiffLines(s.pairs, s.diff, MirrorPaletteOf(kText, kBack, false));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1].colour, RGB(235, 170, 50));
    EXPECT_EQ(lines[3].text, Tr(149));
    EXPECT_EQ(lines[5].text, Tr(148));

    s.showDiff = false;
    s.showHistory = true;
    s.history.resize(3);
    MirrorRunRecord bad;
    bad.errors = 1;
    bad.errorList = {{5, L""}};
    s.history[0] = {MirrorRunRecord{}, bad};
    EXPECT_TRUE(Paint(dc, s).hits.empty());
    const auto all = MirrorHistoryLines(s.pairs, s.history, false, MirrorPaletteOf(kText, kBack, false));
    // Pair 0: header, two runs, one error line; pairs 1 and 2: header and "No runs recorded yet".
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[1].severity, 1);
    EXPECT_EQ(all[2].severity, 3);
    EXPECT_EQ(all[3].text, MirrorRunErrorText(5, L""));
    EXPECT_EQ(all[5].text, Tr(672));
    const auto errors = MirrorHistoryLines(s.pairs, s.history, true, MirrorPaletteOf(kText, kBack, false));
    // One line fewer than the full history: the run without errors drops out, while the failed run
    // keeps its error line.
    EXPECT_EQ(errors.size(), 7u);
}

TEST(PaintMirrorSnapshot, HighContrastPaintsOnlyTextAndBackground) {
    fw::MemoryDc dc(300, 300);
    MirrorSnapshot s = Snapshot(3, kEngineRunning);
    s.rows[1].severity = kSeverityAttention;
    s.rows[2].severity = kSeverityError;
    s.statuses[0].copied = 5;
    s.statuses[0].errors = 1;
    Paint(dc, s, 96, true);
    const uint32_t back = korvtest::Rgb(kBack);
    // No colour of the normal palette shows (text edges may blend text and background).
    const COLORREF palette[] = {RGB(140, 150, 165), RGB(95, 190, 125), RGB(235, 170, 50), RGB(235, 105, 95),
                                RGB(70, 150, 225),  RGB(70, 78, 92),   RGB(80, 185, 115), RGB(225, 85, 75)};
    // Counts exact matches, so a blended pixel at the edge of a letter counts only if it happens
    // to equal a palette colour.
    int coloured = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            for (COLORREF c : palette)
                coloured += korvtest::RgbAt(dc, x, y) == korvtest::Rgb(c) ? 1 : 0;
    EXPECT_EQ(coloured, 0);
    // The glyph of the error row is drawn in the text colour.
    EXPECT_GT(korvtest::CountDiffering(dc, RECT{9, 116 + 16, 21, 116 + 28}, back), 0);
}

}  // namespace
