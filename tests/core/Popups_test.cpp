/*
 * Checks the two kinds of popup, the toast with its optional action and the hint, first as pure
 * geometry and then as real windows. The geometry tables feed work area, DPI and text size
 * straight into the compute functions. The window tests show a popup, send it the messages that
 * Windows would send, and look at what is left: handles, texts and pixels painted into a memory
 * DC. Where the position matters, a PopupScreenSeam stands in for the real monitor and has to be
 * in scope before the popup is shown. There is one current toast at a time, so its tests share a
 * fixture that closes it, whereas hints are separate windows that the caller destroys.
 */
#include "core/Popups.h"

#include "core/PopupScreen.h"
#include "fw/Dpi.h"
#include "fw/MemoryDc.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::ComputeToastGeometry;
using korv::ToastGeometry;

// RECT has no comparison of its own. The tests use this one inside EXPECT_TRUE and print the
// corners themselves, because EXPECT_EQ compares inside GoogleTest's own templates, where an
// operator from this unnamed namespace is not found.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Gives screen coordinates. A dead handle leaves the zeroed rectangle, so a comparison with a real
// position then fails instead of reading garbage.
RECT WindowRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// A screen of the test's choosing: one monitor with this work area and DPI.
korv::PopupScreenSeam::Sources Screen(RECT work, UINT dpi) {
    korv::PopupScreenSeam::Sources s;
    // The sources capture by value because they are called after this function has returned.
    // workAreaNear ignores its point, so every position belongs to the same monitor.
    s.systemDpi = [dpi] { return dpi; };
    s.primaryWorkArea = [work] { return work; };
    s.workAreaNear = [work](POINT) { return work; };
    return s;
}

struct ToastCase {
    const char* name;
    RECT work;
    UINT dpi;
    SIZE text;
    SIZE action;
    bool hasAction;
    // Distance by which the toast is raised, given at 96 dpi and scaled with the rest: 56 at 144
    // dpi lifts the bottom edge by 84, from 970 to 886.
    int extra;
    RECT window;
    // Relative to the toast's own top left corner, unlike window, which is in screen coordinates.
    // It stays all zero when there is no action.
    RECT actionRect;
};

class ToastGeometryCases : public ::testing::TestWithParam<ToastCase> {};

TEST_P(ToastGeometryCases, PlacesAndScales) {
    const ToastCase& c = GetParam();
    const ToastGeometry g = ComputeToastGeometry(c.work, c.dpi, c.text, c.action, c.hasAction, c.extra);
    EXPECT_TRUE(g.window == c.window) << g.window.left << "," << g.window.top << "," << g.window.right << ","
                                      << g.window.bottom;
    EXPECT_TRUE(g.action == c.actionRect) << g.action.left << "," << g.action.right;
}

// At 96 dpi a toast is its text plus 28 by 24 pixels and keeps 20 pixels from the right and bottom
// edges. "plain" is thus 228 x 40 and spans 1352 to 1580 and 940 to 980. A 60 pixel action widens
// it by 88 to 316, and the action's rectangle ends 6 pixels before the right edge, at 310. The
// taller of the two texts sets the height: 20 + 24 = 44. In the narrow work area the margins limit
// the width to 300 - 2 * 20 = 260.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToastGeometryCases,
    ::testing::Values(
        ToastCase{"plain", {0, 0, 1600, 1000}, 96, {200, 16}, {0, 0}, false, 0, {1352, 940, 1580, 980}, {}},
        ToastCase{
            "action", {0, 0, 1600, 1000}, 96, {200, 16}, {60, 16}, true, 0, {1264, 940, 1580, 980}, {226, 0, 310, 40}},
        ToastCase{"taller action",
                  {0, 0, 1600, 1000},
                  96,
                  {200, 16},
                  {60, 20},
                  true,
                  0,
                  {1264, 936, 1580, 980},
                  {226, 0, 310, 44}},
        // 30 pixels from the edges and at most 840 wide at 144 dpi.
        ToastCase{"144 dpi, long", {0, 0, 1600, 1000}, 144, {3000, 24}, {0, 0}, false, 0, {730, 910, 1570, 970}, {}},
        ToastCase{"narrow work area", {0, 0, 300, 600}, 96, {1000, 16}, {0, 0}, false, 0, {20, 540, 280, 580}, {}},
        ToastCase{
            "lifted, 144 dpi", {100, 0, 1700, 1000}, 144, {100, 24}, {0, 0}, false, 56, {1528, 826, 1670, 886}, {}},
        ToastCase{"offset work area", {-1280, 0, 0, 984}, 96, {100, 16}, {0, 0}, false, 0, {-148, 924, -20, 964}, {}}),
    [](const ::testing::TestParamInfo<ToastCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so blanks
        // and commas are replaced. Two names that differ only in such characters would collide.
        // The cast matters because isalnum is undefined for negative char values.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

class ToastTest : public ::testing::Test {
protected:
    // The toast outlives the test body, so it is closed here. TearDown runs before the members are
    // destroyed, which means the fake screen is still in place while the closing and the remaining
    // messages are handled.
    void TearDown() override {
        korv::CloseToast();
        korvtest::PumpPending();
    }
    // 144 dpi scales by 1.5. The area does not start at the origin, so its right edge, 2100,
    // differs from its width, 2000.
    korv::PopupScreenSeam screen{Screen(RECT{100, 50, 2100, 1250}, 144)};
};

TEST_F(ToastTest, KeepsItsDistanceFromTheWorkAreaAtTheSystemDpi) {
    // 400 wide letters need far more room than the limit, so the width must come out as the
    // maximum, 560 * 1.5 = 840, and the margin as 20 * 1.5 = 30.
    korv::ShowToast(std::wstring(400, L'W'), L"", {}, 5000);
    HWND toast = korv::ToastWindow();
    ASSERT_NE(toast, nullptr);
    const RECT r = WindowRect(toast);
    EXPECT_EQ(r.right, 2100 - 30);
    EXPECT_EQ(r.bottom, 1250 - 30);
    EXPECT_EQ(r.right - r.left, 840);
    EXPECT_TRUE(IsWindowVisible(toast));
    const LONG_PTR ex = GetWindowLongPtrW(toast, GWL_EXSTYLE);
    // Comparing the masked value with the full mask demands that all three styles are set; a plain
    // test for non-zero would pass with one of them.
    EXPECT_EQ(ex & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE),
              WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    // Together with the style this keeps the focus in the window the user is working in, even when
    // the toast is clicked.
    EXPECT_EQ(SendMessageW(toast, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
}

TEST_F(ToastTest, ASecondToastReplacesTheFirstAndItsAction) {
    int firstRuns = 0;
    korv::ShowToast(
        L"Erster", L"Rückgängig", [&] { ++firstRuns; }, 5000);
    HWND first = korv::ToastWindow();
    korv::ShowToast(L"Zweiter", L"", {}, 5000);
    HWND second = korv::ToastWindow();
    EXPECT_FALSE(IsWindow(first));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(korv::ToastText(), L"Zweiter");
    RECT client{};
    GetClientRect(second, &client);
    // Clicks where the first toast had its action. The second has none, so the click merely closes
    // it, and the callback of the replaced toast must be gone.
    SendMessageW(second, WM_LBUTTONUP, 0, MAKELPARAM(client.right - 10, client.bottom / 2));
    EXPECT_EQ(firstRuns, 0);
    EXPECT_EQ(korv::ToastWindow(), nullptr);
}

TEST_F(ToastTest, AClickOnTheActionClosesTheToastThenRunsTheActionOnce) {
    int runs = 0;
    // A value that is neither null nor a real window, so that the null seen later can only have
    // been written by the action itself.
    HWND seenWhileRunning = reinterpret_cast<HWND>(1);
    korv::ShowToast(
        L"Bereich gelöscht", L"Rückgängig",
        [&] {
            ++runs;
            seenWhileRunning = korv::ToastWindow();
            // An action may show a toast of its own. This works because the old toast is closed
            // before the action runs; closing it afterwards would take the new one away.
            korv::ShowToast(L"Rückgängig gemacht", L"", {}, 3000);
        },
        5000);
    HWND toast = korv::ToastWindow();
    ASSERT_NE(toast, nullptr);
    RECT client{};
    GetClientRect(toast, &client);
    // The action sits at the right end.
    SendMessageW(toast, WM_LBUTTONUP, 0, MAKELPARAM(client.right - fw::ScaleForDpi(10, 144), client.bottom / 2));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seenWhileRunning, nullptr);
    EXPECT_FALSE(IsWindow(toast));
    EXPECT_EQ(korv::ToastText(), L"Rückgängig gemacht");
    EXPECT_NE(korv::ToastWindow(), nullptr);
}

TEST_F(ToastTest, AClickBesideTheActionOnlyCloses) {
    int runs = 0;
    korv::ShowToast(
        L"Bereich gelöscht", L"Rückgängig", [&] { ++runs; }, 5000);
    HWND toast = korv::ToastWindow();
    ASSERT_NE(toast, nullptr);
    // The top left corner lies well outside the action's rectangle at the right end.
    SendMessageW(toast, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(korv::ToastWindow(), nullptr);
}

TEST_F(ToastTest, EmptyTextOnlyClosesAndTheTimerCloses) {
    korv::ShowToast(L"Eins", L"", {}, 5000);
    ASSERT_NE(korv::ToastWindow(), nullptr);
    int runs = 0;
    // An empty text takes down the toast that is showing and puts up none, even though an action
    // comes with it; that action is dropped without being run.
    korv::ShowToast(
        L"", L"Los", [&] { ++runs; }, 5000);
    EXPECT_EQ(korv::ToastWindow(), nullptr);
    EXPECT_EQ(runs, 0);

    korv::ShowToast(L"Zwei", L"", {}, 5000);
    HWND toast = korv::ToastWindow();
    // Sends the timer message directly, with the id 1 the toast expects, instead of waiting five
    // seconds.
    SendMessageW(toast, WM_TIMER, 1, 0);
    EXPECT_EQ(korv::ToastWindow(), nullptr);
    EXPECT_FALSE(IsWindow(toast));
}

TEST_F(ToastTest, PaintsFrameBackgroundTextAndUnderlinedAction) {
    korv::ShowToast(
        L"Nachricht", L"Rückgängig", [] {}, 5000);
    HWND toast = korv::ToastWindow();
    ASSERT_NE(toast, nullptr);
    RECT client{};
    GetClientRect(toast, &client);
    const int w = client.right;
    const int h = client.bottom;
    fw::MemoryDc dc(w, h);
    ASSERT_TRUE(dc.IsValid());
    // Lets the window paint into the memory DC, so the pixels do not depend on what covers the
    // toast on the screen.
    SendMessageW(toast, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Hdc()), PRF_CLIENT);

    EXPECT_EQ(GetPixel(dc.Hdc(), 0, 0), korv::kToastFrame);
    EXPECT_EQ(GetPixel(dc.Hdc(), w - 1, h - 1), korv::kToastFrame);
    EXPECT_EQ(GetPixel(dc.Hdc(), 2, 2), korv::kPopupBackground);
    const int underline = h - fw::ScaleForDpi(9, 144);
    // The action's rectangle ends 6 scaled pixels before the window's edge and its text 8 before
    // that: 9 + 12 at 144 dpi. The last 1 is there because right edges are exclusive, which gives
    // w - 22.
    const int lastUnderlined = w - fw::ScaleForDpi(6, 144) - fw::ScaleForDpi(8, 144) - 1;
    EXPECT_EQ(GetPixel(dc.Hdc(), lastUnderlined, underline), korv::kPopupAccent);
    // Just past the underline the background shows again, so the line is as wide as the text and
    // not as the whole clickable rectangle.
    EXPECT_EQ(GetPixel(dc.Hdc(), lastUnderlined + 2, underline), korv::kPopupBackground);
    // Smoothed glyph edges have mixed colours, so the exact number of pure text pixels depends on
    // the font; more than none is enough. The left half holds the message.
    int textPixels = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            if (GetPixel(dc.Hdc(), x, y) == korv::kPopupText) ++textPixels;
    EXPECT_GT(textPixels, 0);
}

struct HintCase {
    const char* name;
    RECT work;
    SIZE text;
    int x;
    int y;
    // When set, x names the middle of the hint instead of its left edge.
    bool centre;
    RECT expected;
};

class HintPlacement : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintPlacement, StaysInsideTheWorkArea) {
    const HintCase& c = GetParam();
    const RECT r = korv::ComputeHintRect(c.work, c.text, c.x, c.y, c.centre);
    EXPECT_TRUE(r == c.expected) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

// A hint is its text plus 22 by 12 pixels, so 100 x 16 becomes 122 x 28. At the right edge it
// moves back to 1600 - 122 = 1478, at the bottom to 1000 - 28 = 972.
INSTANTIATE_TEST_SUITE_P(
    Cases, HintPlacement,
    ::testing::Values(
        HintCase{"as asked", {0, 0, 1600, 1000}, {100, 16}, 500, 300, false, {500, 300, 622, 328}},
        HintCase{"right edge", {0, 0, 1600, 1000}, {100, 16}, 1590, 300, false, {1478, 300, 1600, 328}},
        HintCase{"bottom edge", {0, 0, 1600, 1000}, {100, 16}, 10, 995, false, {10, 972, 132, 1000}},
        // Centred on x before the clamping: 122 wide, 61 to the left.
        HintCase{"centred", {0, 0, 1600, 1000}, {100, 16}, 800, 40, true, {739, 40, 861, 68}},
        HintCase{"centred at the edge", {0, 0, 1600, 1000}, {100, 16}, 1590, 40, true, {1478, 40, 1600, 68}},
        HintCase{"second monitor", {1600, 0, 3520, 1040}, {100, 16}, 1000, 20, false, {1600, 20, 1722, 48}},
        // Larger than the work area: the left and top bounds win.
        HintCase{"too wide", {0, 0, 100, 20}, {300, 16}, 50, 10, false, {0, 0, 322, 28}}),
    [](const ::testing::TestParamInfo<HintCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Hint, ShownAtTheRightEdgeEndsThereAndLetsTheMousePass) {
    korv::PopupScreenSeam screen(Screen(RECT{0, 0, 1600, 1000}, 96));
    HWND hint = korv::ShowHint(L"Rahmen ziehen", 1599, 500, false);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(WindowRect(hint).right, 1600);
    EXPECT_EQ(WindowRect(hint).top, 500);
    EXPECT_TRUE(IsWindowVisible(hint));
    // WM_NCHITTEST carries screen coordinates; this point lies inside the hint, and the answer
    // hands the mouse on to the window below.
    EXPECT_EQ(SendMessageW(hint, WM_NCHITTEST, 0, MAKELPARAM(1590, 505)), HTTRANSPARENT);

    RECT client{};
    GetClientRect(hint, &client);
    fw::MemoryDc dc(client.right, client.bottom);
    SendMessageW(hint, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Hdc()), PRF_CLIENT);
    EXPECT_EQ(GetPixel(dc.Hdc(), 0, 0), korv::kPopupAccent);
    EXPECT_EQ(GetPixel(dc.Hdc(), 3, 3), korv::kPopupBackground);
    DestroyWindow(hint);

    // No text means no window, so there is nothing to destroy here.
    EXPECT_EQ(korv::ShowHint(L"", 10, 10, false), nullptr);
}

// Snippet hover texts carry line breaks: every line is drawn on a line of
// its own, the hint as wide as its longest line and as high as all of them.
TEST(Hint, DrawsEachLineOfItsTextOnALineOfItsOwn) {
    struct Case {
        const char* name;
        std::vector<std::wstring> lines;  // the last one is the longest: every other is a prefix of it
        const wchar_t* separator;
    };
    const std::vector<Case> cases{
        {"two lines", {L"Mit", L"Mit freundlichen Grüßen"}, L"\n"},
        {"keywords after an empty line", {L"Gruß", L"", L"Gruß Stichworte: gruss"}, L"\n"},
        {"Windows line breaks", {L"Erste", L"Erste und zweite"}, L"\r\n"},
    };
    korv::PopupScreenSeam screen(Screen(RECT{0, 0, 1600, 1000}, 96));
    const auto sizeOf = [](HWND hint) {
        RECT r{};
        GetClientRect(hint, &r);
        return SIZE{r.right, r.bottom};
    };
    // Measures the line height from a one-line hint, since it depends on the font: its height less
    // 6 pixels of padding above and below.
    HWND single = korv::ShowHint(L"Mit", 100, 100, false);
    ASSERT_NE(single, nullptr);
    const int lineHeight = sizeOf(single).cy - 12;
    DestroyWindow(single);
    ASSERT_GT(lineHeight, 0);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring text;
        for (size_t i = 0; i < c.lines.size(); ++i)
            text += (i ? c.separator : L"") + c.lines[i];
        HWND hint = korv::ShowHint(text, 100, 100, false);
        HWND longest = korv::ShowHint(c.lines.back(), 100, 300, false);
        ASSERT_NE(hint, nullptr);
        ASSERT_NE(longest, nullptr);
        const SIZE size = sizeOf(hint);
        EXPECT_EQ(size.cx, sizeOf(longest).cx) << "as wide as its longest line";
        EXPECT_EQ(size.cy, static_cast<int>(c.lines.size()) * lineHeight + 12);

        fw::MemoryDc dc(size.cx, size.cy);
        SendMessageW(hint, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Hdc()), PRF_CLIENT);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            // Each line owns a band that starts after the top padding: with a line height of 15,
            // the third line would begin at 6 + 2 * 15 = 36.
            const int top = 6 + static_cast<int>(i) * lineHeight;
            int textPixels = 0;
            for (int y = top; y < top + lineHeight && y < size.cy; ++y)
                for (int x = 0; x < size.cx; ++x)
                    if (GetPixel(dc.Hdc(), x, y) == korv::kPopupText) ++textPixels;
            // Works both ways: a line with text must leave pixels in its band, and the empty line
            // must leave none, which would fail if a neighbour were drawn there.
            EXPECT_EQ(textPixels > 0, !c.lines[i].empty()) << "line " << i;
        }
        DestroyWindow(hint);
        DestroyWindow(longest);
    }
}

// Unlike a toast, a new hint does not replace the one before it. The window title carries the
// text, which tells the two apart.
TEST(Hint, SeveralHintsLiveSideBySide) {
    HWND a = korv::ShowHint(L"Eins", 10, 10, false);
    HWND b = korv::ShowHint(L"Zwei", 10, 100, true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    wchar_t title[32] = {};
    GetWindowTextW(b, title, 32);
    EXPECT_STREQ(title, L"Zwei");
    DestroyWindow(a);
    DestroyWindow(b);
}

}  // namespace
