#include "core/DesktopHelpers.h"

#include "core/Texts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cwctype>
#include <string>
#include <vector>

namespace korv {
namespace {

RECT Rc(LONG l, LONG t, LONG r, LONG b) { return RECT{l, t, r, b}; }

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(DesktopIds, HexAndGuidTexts) {
    uint8_t b[16];
    for (int i = 0; i < 16; ++i)
        b[i] = static_cast<uint8_t>(0x10 * i + 0x0A);
    EXPECT_EQ(HexOfBytes(b, 3), L"0a1a2a");
    EXPECT_EQ(HexOfBytes(b, 0), L"");
    EXPECT_EQ(GuidText(b), L"{3A2A1A0A-5A4A-7A6A-8A9A-AABACADAEAFA}");
    std::wstring hex = HexOfBytes(b, 16);
    EXPECT_EQ(GuidTextFromHex(hex), GuidText(b));

    std::wstring upper = hex;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    EXPECT_EQ(GuidTextFromHex(upper), GuidText(b));
    EXPECT_EQ(GuidTextFromHex(hex.substr(0, 31)), L"");
    EXPECT_EQ(GuidTextFromHex(hex + L"0"), L"");
    std::wstring withG = hex;
    withG[5] = L'g';
    EXPECT_EQ(GuidTextFromHex(withG), L"");
}

TEST(DesktopIds, ParseRecordsOf16) {
    std::vector<uint8_t> data(1040);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(ParseVirtualDesktopIds(data.data(), 1040, nullptr).size(), 64u);
    EXPECT_TRUE(ParseVirtualDesktopIds(data.data(), 15, nullptr).empty());
    EXPECT_TRUE(ParseVirtualDesktopIds(nullptr, 32, nullptr).empty());

    std::vector<std::wstring> asked;
    auto list = ParseVirtualDesktopIds(data.data(), 40, [&](const std::wstring& guid) {
        asked.push_back(guid);
        return L"D" + std::to_wstring(asked.size());
    });
    ASSERT_EQ(list.size(), 2u);  // the 8 trailing bytes are ignored
    EXPECT_EQ(list[0].id, HexOfBytes(data.data(), 16));
    EXPECT_EQ(list[1].id, HexOfBytes(data.data() + 16, 16));
    EXPECT_EQ(list[1].name, L"D2");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], GuidText(data.data()));
}

TEST(DesktopIds, DisplayNameSignatureAndLookup) {
    bool wasEnglish = IsEnglish();
    for (const wchar_t* lang : {L"de", L"en"}) {
        SetUiLanguage(lang);
        EXPECT_EQ(DesktopDisplayName(VDesktop{L"x", L"   "}, 0), L"Desktop 1");
        EXPECT_EQ(DesktopDisplayName(VDesktop{L"x", L""}, 11), L"Desktop 12");
    }
    SetUiLanguage(wasEnglish ? L"en" : L"de");
    EXPECT_EQ(DesktopDisplayName(VDesktop{L"x", L"\t Arbeit \n"}, 3), L"Arbeit");

    std::vector<VDesktop> a{{L"aa", L"Eins"}, {L"bb", L""}};
    EXPECT_EQ(DesktopListSignature(a, L"p"), L"p|aa=Eins\nbb=\n");
    std::vector<VDesktop> renamed{{L"aa", L"Eins"}, {L"bb", L"Zwei"}};
    std::vector<VDesktop> swapped{{L"bb", L""}, {L"aa", L"Eins"}};
    EXPECT_NE(DesktopListSignature(a, L"p"), DesktopListSignature(renamed, L"p"));
    EXPECT_NE(DesktopListSignature(a, L"p"), DesktopListSignature(swapped, L"p"));

    EXPECT_EQ(FindDesktopIndex(a, L"bb"), 1);
    EXPECT_EQ(FindDesktopIndex(a, L"BB"), -1);
    EXPECT_EQ(FindDesktopIndex(a, L""), -1);
}

TEST(DesktopIds, Offset) {
    struct Case {
        int from, to, count, expected;
    } cases[] = {{2, 0, 3, -2}, {0, 3, 3, 0}, {-1, 1, 3, 0}, {0, 2, 3, 2}, {3, 0, 3, 0}, {1, -1, 3, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopOffset(c.from, c.to, c.count), c.expected) << c.from << "," << c.to << "," << c.count;
    }
}

TEST(DesktopRows, CountsAndRowsUseTheFallback) {
    std::vector<int> assignment{0, 5, 1, -1, 1};
    EXPECT_EQ(CountPerDesktop(3, assignment, 2), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(CountPerDesktop(3, assignment, 7), (std::vector<int>{1, 2, 0}));
    EXPECT_TRUE(CountPerDesktop(0, assignment, 0).empty());

    std::vector<DesktopRow> rows = BuildDesktopRows(3, assignment, 0, {false, true});
    std::vector<DesktopRow> expected{{0, -1}, {0, 0}, {0, 1}, {0, 3}, {1, -1}, {2, -1}};
    EXPECT_EQ(rows, expected);
    // An invalid fallback drops the items whose position is invalid.
    rows = BuildDesktopRows(2, assignment, -1, {});
    expected = {{0, -1}, {0, 0}, {1, -1}, {1, 2}, {1, 4}};
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(BuildDesktopRows(0, assignment, 0, {}).empty());
}

TEST(DesktopLines, HasAndToggle) {
    EXPECT_TRUE(TextHasLine(L"a\n\nb\n", L"b"));
    EXPECT_TRUE(TextHasLine(L"a\n", L""));  // the empty last line
    EXPECT_TRUE(TextHasLine(L"", L""));
    EXPECT_FALSE(TextHasLine(L"ab\n", L"a"));

    EXPECT_EQ(ToggleLine(L"a\n\nb\n", L"b"), L"a\n");
    EXPECT_EQ(ToggleLine(L"a\n\nb\n", L"c"), L"a\nb\nc\n");
    EXPECT_EQ(ToggleLine(L"", L""), L"");
    EXPECT_EQ(ToggleLine(L"b\na\nb", L"b"), L"a\n");  // every copy goes
    EXPECT_EQ(ToggleLine(L"a", L"x"), L"a\nx\n");
}

TEST(DesktopGeometry, TitleStripNeedsEnoughOverlap) {
    RECT r = Rc(100, 100, 400, 300);  // 300 x 200
    std::vector<RECT> work{Rc(0, 0, 1000, 119)};
    EXPECT_FALSE(IsTitleStripVisible(r, work));  // 19 pixels of the 30-pixel strip
    work[0].bottom = 120;
    EXPECT_TRUE(IsTitleStripVisible(r, work));
    EXPECT_TRUE(IsTitleStripVisible(r, {}));

    // A rectangle 10 pixels high needs 10 pixels down, one 40 wide 40 across.
    EXPECT_TRUE(IsTitleStripVisible(Rc(0, 0, 300, 10), {Rc(0, 0, 300, 10)}));
    EXPECT_FALSE(IsTitleStripVisible(Rc(0, 0, 300, 10), {Rc(0, 1, 300, 10)}));
    EXPECT_TRUE(IsTitleStripVisible(Rc(0, 0, 40, 100), {Rc(0, 0, 40, 1000)}));
    EXPECT_FALSE(IsTitleStripVisible(Rc(0, 0, 100, 100), {Rc(41, 0, 1000, 1000)}));  // 59 across

    // Far-apart coordinates do not overflow.
    EXPECT_FALSE(IsTitleStripVisible(Rc(INT_MIN, INT_MIN, INT_MIN + 100, INT_MIN + 100), {Rc(0, 0, INT_MAX, INT_MAX)}));
}

TEST(DesktopGeometry, FitIntoWorkArea) {
    std::vector<RECT> work{Rc(0, 0, 800, 600), Rc(800, 0, 1600, 600)};
    RECT visible = Rc(10, 10, 200, 200);
    EXPECT_TRUE(Same(FitRectIntoWorkArea(visible, work, 0), visible));
    EXPECT_TRUE(Same(FitRectIntoWorkArea(Rc(5000, 5000, 5100, 5100), {}, 0), Rc(5000, 5000, 5100, 5100)));
    // Off screen: moved as little as possible into the chosen work area.
    EXPECT_TRUE(Same(FitRectIntoWorkArea(Rc(1700, 700, 1900, 800), work, 1), Rc(1400, 500, 1600, 600)));
    // The position is capped at the last work area; a larger rectangle shrinks.
    EXPECT_TRUE(Same(FitRectIntoWorkArea(Rc(-3000, -2000, -1000, -1000), work, 9), Rc(800, 0, 1600, 600)));
}

TEST(DesktopGeometry, ClampToWorkAreas) {
    std::vector<RECT> monitors{Rc(0, 0, 1000, 800), Rc(1000, 0, 2000, 800)};
    std::vector<RECT> work{Rc(0, 0, 1000, 760), Rc(1000, 0, 2000, 760)};
    // Wholly on a monitor that is gone: into the primary work area, shrunk.
    EXPECT_TRUE(Same(ClampRectToWorkAreas(Rc(3000, 100, 4500, 300), monitors, work, 0), Rc(0, 100, 1000, 300)));
    // Below the task bar of the second monitor: into that monitor's work area.
    EXPECT_TRUE(Same(ClampRectToWorkAreas(Rc(1200, 770, 1500, 900), monitors, work, 0), Rc(1200, 630, 1500, 760)));
    // Straddling both: the monitor with the larger share wins.
    EXPECT_TRUE(Same(ClampRectToWorkAreas(Rc(900, 790, 1300, 990), monitors, work, 0), Rc(1000, 560, 1400, 760)));
    // Visible title strip: unchanged.
    EXPECT_TRUE(Same(ClampRectToWorkAreas(Rc(100, 100, 300, 300), monitors, work, 1), Rc(100, 100, 300, 300)));
    // Work areas that do not match the monitors: the monitors are used as they are.
    EXPECT_TRUE(Same(ClampRectToWorkAreas(Rc(100, 900, 300, 1000), monitors, {}, 0), Rc(100, 700, 300, 800)));
    EXPECT_TRUE(Same(ClampRectToWorkAreas(Rc(100, 900, 300, 1000), {}, {}, 0), Rc(100, 900, 300, 1000)));
}

TEST(DesktopGeometry, StackBelowWalksBreadthFirst) {
    std::vector<RECT> r{
        Rc(0, 0, 100, 100),      // 0 top
        Rc(5, 110, 105, 200),    // 1 below 0
        Rc(300, 0, 400, 100),    // 2 elsewhere
        Rc(-3, 205, 97, 300),    // 3 below 1
        Rc(10, 95, 110, 150),    // 4 also below 0
        Rc(500, 500, 600, 600),  // 5 alone
    };
    EXPECT_EQ(CollectStackBelow(r, 0, 16), (std::vector<size_t>{1, 4, 3}));
    EXPECT_EQ(CollectStackBelow(r, 1, 16), (std::vector<size_t>{3}));
    EXPECT_TRUE(CollectStackBelow(r, 5, 16).empty());
    EXPECT_TRUE(CollectStackBelow(r, 6, 16).empty());
    EXPECT_TRUE(CollectStackBelow(r, 0, -1).empty());
    EXPECT_EQ(CollectStackBelow(r, 0, 0), std::vector<size_t>{});
}

TEST(DesktopGeometry, StackTopTakesTheNearestCandidate) {
    std::vector<RECT> r{
        Rc(0, 100, 100, 200),  // 0 start
        Rc(3, 0, 103, 98),     // 1 above, distances 3 + 2
        Rc(0, 0, 100, 94),     // 2 above, distances 0 + 6
        Rc(5, -100, 105, -2),  // 3 above 1
    };
    EXPECT_EQ(FindStackTop(r, 0, 16), 3u);
    std::vector<RECT> two(r.begin(), r.begin() + 3);
    // Only the candidates directly above count: 1 (sum 5) beats 2 (sum 6), and
    // from 1 nothing lies above.
    EXPECT_EQ(FindStackTop(two, 0, 16), 1u);
    EXPECT_EQ(FindStackTop(r, 9, 16), 9u);
    EXPECT_EQ(FindStackTop(r, 0, -1), 0u);
    // Two areas that each lie below the other end the walk instead of cycling.
    std::vector<RECT> loop{Rc(0, 0, 100, 0), Rc(0, 0, 100, 0)};
    EXPECT_EQ(FindStackTop(loop, 0, 16), 1u);
}

}  // namespace
}  // namespace korv
