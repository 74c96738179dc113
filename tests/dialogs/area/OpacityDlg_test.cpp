// The opacity slider dialog from its template, answered through the dialog seam.
#include "dialogs/area/OpacityDlg.h"

#include "core/Texts.h"
#include "fw/DialogSeam.h"
#include "support/DialogDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using korv::COpacityDlg;

using korvtest::TextOf;

// For transparency, position 0 is fully opaque and 100 fully clear, the reverse of the alpha
// scale.
int SliderPosition(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, korv::kOpacitySliderId, TBM_GETPOS, 0, 0));
}

// What the user does with the slider: moved there, the dialog told.
void MoveSlider(HWND dialog, int position) {
    HWND slider = GetDlgItem(dialog, korv::kOpacitySliderId);
    // Setting the position by message does not make the slider notify its parent, so WM_HSCROLL is
    // sent by hand with the position in the high word, as during a drag.
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
    SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(slider));
}

using korvtest::Click;

struct Seen {
    int position = -1;
    std::wstring label;
    std::wstring caption;
    std::wstring ok;
    std::wstring cancel;
};

// Reads the opened dialog, then plays the moves and ends it with `button`.
std::function<void(HWND)> Act(Seen& seen, std::vector<int> moves, int button) {
    // The moves and the button are copied because the function runs after Act has returned. The
    // result is held by reference, so the Seen object must outlive the dialog run.
    return [&seen, moves, button](HWND dialog) {
        seen.position = SliderPosition(dialog);
        seen.label = TextOf(GetDlgItem(dialog, korv::kOpacityLabelId));
        seen.caption = TextOf(dialog);
        seen.ok = TextOf(GetDlgItem(dialog, IDOK));
        seen.cancel = TextOf(GetDlgItem(dialog, IDCANCEL));
        for (int m : moves)
            MoveSlider(dialog, m);
        Click(dialog, button);
    };
}

TEST(OpacityDlg, AlphaAndSliderPositionConvertBothWays) {
    struct Case {
        int alpha;
        int position;
    };
    // The position is rounded: alpha 200 gives 55 * 100 / 255 = 21.6, so 22. Alpha 1 rounds to 100
    // and alpha 2 to 99.
    for (const Case c :
         {Case{255, 0}, Case{0, 100}, Case{1, 100}, Case{2, 99}, Case{128, 50}, Case{127, 50}, Case{200, 22}})
        EXPECT_EQ(COpacityDlg::PositionOfAlpha(c.alpha), c.position) << c.alpha;
    struct Back {
        int position;
        int alpha;
    };
    // The way back cuts the fraction: position 35 gives 255 * 65 / 100 = 165.75, so 165. Positions
    // outside 0 to 100 are clamped first. Alpha 128 therefore comes back as 127, and the round
    // trip is not exact.
    for (const Back b : {Back{0, 255}, Back{100, 0}, Back{50, 127}, Back{35, 165}, Back{150, 0}, Back{-10, 255}})
        EXPECT_EQ(COpacityDlg::AlphaOfPosition(b.position), b.alpha) << b.position;
}

TEST(OpacityDlg, TransparencyShowsPerCentAndHandsOutAlphasOnEveryMove) {
    korv::SetUiLanguage(L"en");
    Seen seen;
    std::vector<int> values;
    fw::DialogSeam::Handlers answer;
    answer.modal = Act(seen, {50, 35, 100}, IDOK);
    fw::DialogSeam seam(answer);
    EXPECT_TRUE(korv::RunTransparencyDlg(
        255, [&](int v) { values.push_back(v); }, nullptr, L"Caption x"));
    EXPECT_EQ(seen.position, 0);
    EXPECT_EQ(seen.label, L"0 %");
    EXPECT_EQ(seen.caption, L"Caption x");
    EXPECT_EQ(seen.ok, korv::Tr(11));
    EXPECT_EQ(seen.cancel, korv::Tr(12));
    // One value for each move and nothing more: neither opening the dialog nor OK calls back.
    EXPECT_EQ(values, (std::vector<int>{127, 165, 0}));
    korv::SetUiLanguage(L"de");
}

TEST(OpacityDlg, CancelReportsFalseAfterTheMovesWereHandedOut) {
    Seen seen;
    std::vector<int> values;
    fw::DialogSeam::Handlers answer;
    answer.modal = Act(seen, {80}, IDCANCEL);
    fw::DialogSeam seam(answer);
    EXPECT_FALSE(korv::RunTransparencyDlg(
        0, [&](int v) { values.push_back(v); }, nullptr, L"c"));
    EXPECT_EQ(seen.position, 100);
    EXPECT_EQ(seen.label, L"100 %");
    // Cancel adds no call with the starting value. A caller that has already applied 51 must go
    // back to its old value itself when false is returned.
    EXPECT_EQ(values, (std::vector<int>{51}));
}

TEST(OpacityDlg, DarkeningShowsAndReturnsThePerCentItself) {
    struct Case {
        int percent;
        int shown;
    };
    // Here the number is the slider position itself, with no turning round and no alpha scale: the
    // move to 35 comes out as 35, not 165. A stored 150 opens at 100.
    for (const Case c : {Case{0, 0}, Case{40, 40}, Case{100, 100}, Case{150, 100}}) {
        Seen seen;
        std::vector<int> values;
        fw::DialogSeam::Handlers answer;
        answer.modal = Act(seen, {35}, IDOK);
        fw::DialogSeam seam(answer);
        EXPECT_TRUE(korv::RunDarkenDesktopDlg(
            c.percent, [&](int v) { values.push_back(v); }, nullptr, L"d"));
        EXPECT_EQ(seen.position, c.shown) << c.percent;
        EXPECT_EQ(seen.label, std::to_wstring(c.shown) + L" %");
        EXPECT_EQ(values, (std::vector<int>{35}));
    }
}

TEST(OpacityDlg, WorksWithoutACallback) {
    Seen seen;
    fw::DialogSeam::Handlers answer;
    answer.modal = Act(seen, {20}, IDOK);
    fw::DialogSeam seam(answer);
    // The callback is an empty std::function, and calling one throws. The move to 20 in the script
    // shows that the dialog checks before it calls.
    EXPECT_TRUE(korv::RunDarkenDesktopDlg(10, {}, nullptr, L"d"));
    EXPECT_EQ(seen.position, 10);
}

}  // namespace
