// The detail popup as a real window: where it goes beside its anchor, how far
// it scrolls, which clicks close it and run its action, the rule that keeps
// the closing click from opening it again, the refresh from its provider,
// and its painting by pixel samples.
#include "mirror/ui/MirrorDetailPopup.h"

#include "core/PopupScreen.h"
#include "fw/ClockSeam.h"
#include "fw/MemoryDc.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace korv;

// The height of 1000 puts the 80 % limit on the popup's height at 800, the figure the cut cases
// below work with.
constexpr RECT kWork{0, 0, 1600, 1000};

// RECT has no comparison of its own. googletest's EXPECT_EQ would not find an operator that lives
// in this unnamed namespace, so the tests compare with EXPECT_TRUE and print the edges themselves
// where they matter.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Sets the kind alone, because heights and fills depend on it and not on the text.
MirrorDetailLine Line(int32_t kind) {
    MirrorDetailLine line;
    line.kind = kind;
    return line;
}

// Gives the same work area for every point, so expected window rectangles do not depend on the
// monitors of the machine running the test.
PopupScreenSeam::Sources Screen(RECT work) {
    PopupScreenSeam::Sources s;
    s.workAreaNear = [work](POINT) { return work; };
    return s;
}

// `content` is the full content height with its margins and `scroll` the offset asked for.
// `window` and `scrolled` are the expected results, and `name` labels a failure.
struct PlaceCase {
    const char* name;
    RECT anchor;
    UINT dpi;
    int content;
    int32_t scroll;
    RECT window;
    int32_t scrolled;
};

TEST(MirrorDetailPlacement, BesideTheAnchorInsideTheWorkArea) {
    // At 96 dpi the popup is 460 wide and stands 8 away from its anchor: 400 + 8 = 408 and 408 +
    // 460 = 868. With the anchor ending at 1550 that would pass 1600, so it goes left: 1300 - 8 =
    // 1292 and 1292 - 460 = 832. At 144 dpi gap and width grow to 12 and 690. Content of 1500 is
    // cut to 800, which leaves 1500 - 800 = 700 as the largest scroll offset.
    const PlaceCase cases[] = {
        {"right of the area", {100, 200, 400, 500}, 96, 300, 0, {408, 200, 868, 500}, 0},
        {"no room on the right: left of it", {1300, 200, 1550, 500}, 96, 300, 0, {832, 200, 1292, 500}, 0},
        {"no room either side: at the left edge", {100, 0, 1550, 500}, 96, 300, 0, {0, 0, 460, 300}, 0},
        {"top above the work area", {100, -50, 400, 300}, 96, 300, 0, {408, 0, 868, 300}, 0},
        {"near the bottom: moved up", {100, 900, 400, 990}, 96, 300, 0, {408, 700, 868, 1000}, 0},
        {"taller than 80 %: cut, scroll clamped", {100, 100, 400, 300}, 96, 1500, 5000, {408, 100, 868, 900}, 700},
        {"a negative scroll becomes 0", {100, 100, 400, 300}, 96, 1500, -20, {408, 100, 868, 900}, 0},
        {"144 dpi", {100, 200, 400, 500}, 144, 300, 0, {412, 200, 1102, 500}, 0},
    };
    for (const PlaceCase& c : cases) {
        const MirrorDetailPlacement p = PlaceMirrorDetail(c.anchor, kWork, c.dpi, c.content, c.scroll);
        EXPECT_TRUE(p.window == c.window) << c.name << ": " << p.window.left << "," << p.window.top << ","
                                          << p.window.right << "," << p.window.bottom;
        EXPECT_EQ(p.scroll, c.scrolled) << c.name;
    }
}

TEST(MirrorDetailPlacement, LineHeightsScaleWithTheDpi) {
    const std::vector<MirrorDetailLine> lines = {
        Line(kDetailHeading), Line(kDetailLabel),  Line(kDetailText), Line(kDetailSpacer),
        Line(kDetailGraph),   Line(kDetailAction), Line(42)};
    // The first 20 is the top and bottom margin together, then comes one term per line in order.
    // The unknown kind 42 still takes 20, so a line of a kind the popup does not know keeps its
    // place.
    EXPECT_EQ(MirrorDetailContentHeight(lines, 96), 20 + 26 + 20 + 18 + 8 + 70 + 28 + 20);
    EXPECT_EQ(MirrorDetailContentHeight(lines, 144), 30 + 39 + 30 + 27 + 12 + 105 + 42 + 30);
}

// The popup is reached through free functions and not through an object, so an open one would
// carry over into the next test. TearDown closes it while the clock, the screen and the counters
// are still alive, which matters because the provider and its action hold `this`.
class MirrorDetailPopupTest : public ::testing::Test {
protected:
    void SetUp() override { CloseMirrorDetailPopup(); }
    void TearDown() override { CloseMirrorDetailPopup(); }

    // A popup of `lines` text lines under a heading, with an action line first when `withAction`.
    MirrorDetailProvider Provider(int lines, bool withAction) {
        // The heading carries the number of the call, so each refresh returns different data. The
        // action line goes in first, which fixes its place at the top of the content whatever the
        // number of lines.
        return [this, lines, withAction] {
            ++calls;
            MirrorDetailData d;
            if (withAction) {
                d.lines.push_back({kDetailAction, L"Go", {}, 0});
                d.action = [this] {
                    // `actionSawPopup` starts as true, so it can only become false if the action
                    // ran with the window already gone.
                    actionSawPopup = MirrorDetailWindow() != nullptr;
                    ++actions;
                };
            }
            d.lines.push_back({kDetailHeading, L"Status " + std::to_wstring(calls), {}, 0});
            for (int i = 0; i < lines; ++i)
                d.lines.push_back({kDetailText, L"line", {}, 0});
            return d;
        };
    }

    void Show(int32_t id, int lines = 3, bool withAction = true) {
        ShowMirrorDetailPopup(id, nullptr, RECT{100, 100, 400, 400}, 96, false, Provider(lines, withAction));
    }

    // The message is sent, not posted, so the popup has dealt with the click when this returns.
    // Only the row matters to these tests; x stays at 50, well inside the window.
    static void Click(int y) { SendMessageW(MirrorDetailWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, y)); }

    // Every case starts far from the last close of the one before.
    static uint64_t Later() {
        // Static because googletest builds a new fixture for each test: the first starts at
        // 1000000, the next at 2000000. A clock restarting at the same value would let the 400 ms
        // rule swallow the first Show of an id closed in the test before.
        static uint64_t base = 0;
        return base += 1000000;
    }

    uint64_t now = Later();
    // Reads `now` at each call, so a test moves the popup's clock just by adding to `now`, without
    // sleeping.
    fw::ClockSeam clock{[this] { return now; }, {}};
    PopupScreenSeam screen{Screen(kWork)};
    int calls = 0;
    int actions = 0;
    bool actionSawPopup = true;
};

TEST_F(MirrorDetailPopupTest, OpensBesideItsAnchorAsATopmostToolWindow) {
    Show(3);
    const HWND hwnd = MirrorDetailWindow();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(MirrorDetailId(), 3);
    wchar_t cls[64]{};
    GetClassNameW(hwnd, cls, 64);
    EXPECT_STREQ(cls, L"KorvMirrorDetail");
    const LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    RECT r{};
    GetWindowRect(hwnd, &r);
    EXPECT_TRUE(r == (RECT{408, 100, 868, 100 + 20 + 28 + 26 + 3 * 18}));
    EXPECT_EQ(calls, 1);
}

TEST_F(MirrorDetailPopupTest, ASecondClickOnTheSameIdClosesAndAnotherIdReplaces) {
    Show(1);
    Show(1);
    EXPECT_EQ(MirrorDetailWindow(), nullptr);
    // Steps past the 400 ms in which the id just closed is refused. Replacing it by another id
    // further down needs no such wait.
    now += 1000;
    Show(1);
    ASSERT_NE(MirrorDetailWindow(), nullptr);
    const HWND first = MirrorDetailWindow();
    Show(2);
    EXPECT_EQ(MirrorDetailId(), 2);
    EXPECT_FALSE(IsWindow(first));
}

TEST_F(MirrorDetailPopupTest, TheClickThatClosedItDoesNotReopenTheSameIdWithin400Ms) {
    Show(5);
    SendMessageW(MirrorDetailWindow(), WM_ACTIVATE, WA_INACTIVE, 0);  // the click elsewhere
    EXPECT_EQ(MirrorDetailWindow(), nullptr);
    // One millisecond short of the limit: id 5 is still refused, while id 6 is not bound by the
    // close of 5.
    now += 399;
    Show(5);
    EXPECT_EQ(MirrorDetailWindow(), nullptr);
    Show(6);  // another pair opens at once
    EXPECT_EQ(MirrorDetailId(), 6);
    CloseMirrorDetailPopup();
    now += 399;
    Show(6);
    EXPECT_EQ(MirrorDetailWindow(), nullptr);
    // 400 ms after the close the id opens again. The refused Show at 399 must not have restarted
    // the wait, or this one would be refused too.
    now += 1;
    Show(6);
    EXPECT_EQ(MirrorDetailId(), 6);
}

TEST_F(MirrorDetailPopupTest, EscClosesIt) {
    Show(1);
    SendMessageW(MirrorDetailWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(MirrorDetailWindow(), nullptr);
}

// With a top margin of 10 and a line height of 28, rows 10 to 37 belong to the action. Rows 9 and
// 38 on either side close the popup without running it.
TEST_F(MirrorDetailPopupTest, AClickOnTheActionLineRunsTheActionAfterClosing) {
    Show(1);
    Click(10 + 27);  // the last pixel row of the action line
    EXPECT_EQ(MirrorDetailWindow(), nullptr);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(actionSawPopup);

    now += 1000;
    Show(1);
    Click(10 + 28);  // the heading below it
    EXPECT_EQ(MirrorDetailWindow(), nullptr);
    EXPECT_EQ(actions, 1);

    now += 1000;
    Show(1);
    Click(9);  // the margin above it
    EXPECT_EQ(MirrorDetailWindow(), nullptr);
    EXPECT_EQ(actions, 1);
}

TEST_F(MirrorDetailPopupTest, TheActionLineMovesWithTheScrollOffset) {
    Show(1, 80);
    // The wheel delta is a signed value in the high word, so a negative one passes through WORD to
    // keep its bits. One notch moves 54 pixels, three text lines of 18.
    SendMessageW(MirrorDetailWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    ASSERT_EQ(MirrorDetailScroll(), 54);
    // With an offset of 54, row 20 of the window is row 74 of the content, beyond the action's
    // rows 10 to 37. A hit test that ignored the offset would run the action here.
    Click(20);  // the action line is scrolled out of view: the heading is here now
    EXPECT_EQ(actions, 0);
}

TEST_F(MirrorDetailPopupTest, TallContentIsCutToTheWorkAreaAndScrollsByNotches) {
    Show(1, 80);  // 20 + 28 + 26 + 80 × 18 = 1514 > 800
    const HWND hwnd = MirrorDetailWindow();
    RECT r{};
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.bottom - r.top, 800);
    // Positive notches scroll towards the top. From 54, five notches up would give 54 - 270, which
    // is held at 0; a hundred down would give 5400, which is held at 1514 - 800 = 714.
    auto wheel = [hwnd](int notches) {
        SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(notches * WHEEL_DELTA)), 0);
    };
    wheel(-2);
    EXPECT_EQ(MirrorDetailScroll(), 108);
    wheel(1);
    EXPECT_EQ(MirrorDetailScroll(), 54);
    wheel(5);
    EXPECT_EQ(MirrorDetailScroll(), 0);
    wheel(-100);
    EXPECT_EQ(MirrorDetailScroll(), 1514 - 800);
}

TEST_F(MirrorDetailPopupTest, EachTickAsksTheProviderAgainAndPlacesTheWindowAnew) {
    int lines = 2;
    // The provider reads `lines` by reference, so the test can change what the next refresh
    // delivers while the popup stays open.
    ShowMirrorDetailPopup(1, nullptr, RECT{100, 100, 400, 400}, 96, false, [&] {
        ++calls;
        MirrorDetailData d;
        for (int i = 0; i < lines; ++i)
            d.lines.push_back({kDetailText, L"x", {}, 0});
        return d;
    });
    const HWND hwnd = MirrorDetailWindow();
    lines = 10;
    // Sending the timer message makes one refresh happen at once, so data and window size can be
    // checked without waiting.
    SendMessageW(hwnd, WM_TIMER, 1, 0);
    EXPECT_EQ(calls, 2);
    ASSERT_NE(MirrorDetailShown(), nullptr);
    EXPECT_EQ(MirrorDetailShown()->lines.size(), 10u);
    RECT r{};
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.bottom - r.top, 20 + 10 * 18);

    // The timer itself runs at one second.
    calls = 0;
    // Timer messages arrive only while messages are pumped. This proves that the popup started a
    // real timer, which the message sent by hand above does not.
    EXPECT_TRUE(korvtest::PumpUntil([&] { return calls >= 1; }, 5000));
}

TEST_F(MirrorDetailPopupTest, AProviderWithoutDataShowsOnlyTheFrame) {
    ShowMirrorDetailPopup(1, nullptr, RECT{100, 100, 400, 400}, 96, false, [] { return MirrorDetailData{}; });
    const HWND hwnd = MirrorDetailWindow();
    ASSERT_NE(hwnd, nullptr);
    RECT r{};
    GetWindowRect(hwnd, &r);
    // Only the two margins of 10 remain. The window still opens and a click still closes it,
    // although there is no action to run.
    EXPECT_EQ(r.bottom - r.top, 20);
    Click(5);
    EXPECT_EQ(MirrorDetailWindow(), nullptr);
}

// Pixels as 0xRRGGBB.
uint32_t At(const fw::MemoryDc& dc, int x, int y) { return dc.Pixel(x, y) & 0xFFFFFF; }

TEST(MirrorDetailPaint, BackgroundBorderActionAndGraphInBothLooks) {
    MirrorDetailData d;
    // The action text is empty so that no glyph can cover a sampled pixel.
    d.lines = {{kDetailAction, L"", {}, 0}, Line(kDetailSpacer), Line(kDetailGraph)};
    d.samples.assign(60, 0.0f);
    d.samples.back() = 100.0f;  // one spike at the newest end
    // Raising the second newest sample too makes the graph end in a flat top instead of a single
    // peak, which gives the filled area some width to sample.
    d.samples[d.samples.size() - 2] = 100.0f;
    struct Look {
        bool dark;
        uint32_t background;
        uint32_t border;
        uint32_t graph;  // 92 % background, 8 % text
    };
    for (const Look& look : {Look{false, 0xFAFAFC, 0xAAAFB9, 0xE8E8EA}, Look{true, 0x20242C, 0x78BEFF, 0x30343C}}) {
        fw::MemoryDc dc(460, 140);
        PaintMirrorDetail(dc.Hdc(), RECT{0, 0, 460, 140}, d, 96, look.dark, 0);
        EXPECT_EQ(At(dc, 0, 0), look.border) << look.dark;
        EXPECT_EQ(At(dc, 459, 139), look.border) << look.dark;
        EXPECT_EQ(At(dc, 5, 5), look.background) << look.dark;
        EXPECT_EQ(At(dc, 20, 20), 0x2E8054u) << look.dark;        // the action box
        EXPECT_EQ(At(dc, 20, 11), look.background) << look.dark;  // above the box inside the line
        // The graph starts below the action line and the spacer: y 46 to 112.
        EXPECT_EQ(At(dc, 20, 80), look.graph) << look.dark;
        // Near the newest sample the area under the line is filled.
        const uint32_t under = At(dc, 443, 105);
        // Only a difference from the plain graph background is asked for, so the exact blend of
        // the fill stays free.
        EXPECT_NE(under, look.graph) << look.dark;
    }
}

TEST(MirrorDetailPaint, ScrolledContentMovesUp) {
    MirrorDetailData d;
    d.lines = {{kDetailAction, L"", {}, 0}, {kDetailText, L"", {}, 0}};
    fw::MemoryDc dc(460, 80);
    // The offset of 20 puts the action line at rows -10 to 17 and its box at -8 to 15. Row 5 is
    // therefore inside the box, and row 17 is in the strip of the line below it.
    PaintMirrorDetail(dc.Hdc(), RECT{0, 0, 460, 80}, d, 96, false, 20);
    EXPECT_EQ(At(dc, 20, 5), 0x2E8054u);  // the box now ends at 10 + 26 - 20
    EXPECT_EQ(At(dc, 20, 17), 0xFAFAFCu);
}

}  // namespace
