// The desktops widget on a test host whose desktop port answers from the
// test: rows with blank and set names painted at 96 and 144 dpi, clicks on
// the current, another and a vanished row, the wheel and the offset that
// shrinks with the list, a rename seen by the next tick, the key fallback,
// a switch that fails both ways, and the accessible rows: their names and
// hints in both languages, the empty list's text and bounds cut to the body.
#include "widgets/desktops/DesktopsWidget.h"

#include "areahost/AreaMessages.h"
#include "core/PaintHelpers.h"
#include "core/Texts.h"
#include "fw/MemoryDc.h"
#include "fw/SelectScope.h"
#include "support/LogScope.h"
#include "support/Pixels.h"
#include "support/UiLanguage.h"
#include "widgets/WidgetFormat.h"
#include "widgets/WidgetTestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::VDesktop;
using korvtest::RgbAt;

constexpr COLORREF kText = RGB(240, 240, 240);
constexpr COLORREF kBase = RGB(20, 30, 40);
constexpr COLORREF kAccent = RGB(0, 120, 215);

// Ids of 32 characters that differ in the last one. Above 9 the last character is no longer a
// digit, but the ids stay distinct, which is all the list of twelve desktops below needs.
std::wstring Id(int n) { return std::wstring(31, L'0') + static_cast<wchar_t>(L'0' + n); }

// The port functions read the fixture's members at the moment of the call. A test can therefore
// change the list, the current id or the success flags between two actions and the widget meets
// the new state at its next read.
class DesktopsTest : public testing::Test {
protected:
    void SetUp() override {
        host.record.kind = L"desktops";
        host.body = RECT{0, 0, 200, 200};
        korv::DesktopPort& port = host.program.desktop;
        // An empty list is reported as a failed read. Every call counts, so a test can show that
        // no read took place.
        port.listDesktops = [this](std::vector<VDesktop>& list, std::wstring& current) {
            ++reads;
            list = desktops;
            current = currentId;
            return !list.empty();
        };
        // The call is recorded before its outcome is decided, so failed attempts are visible too.
        // Success moves currentId, and the next read then reports the new desktop as current.
        port.switchToDesktop = [this](int index) {
            serviceCalls.push_back(index);
            if (!serviceWorks || index >= static_cast<int>(desktops.size())) return false;
            currentId = desktops[static_cast<size_t>(index)].id;
            return true;
        };
        // The steps are signed: negative goes towards the first desktop. Unlike the service, this
        // leaves currentId as it was, even when it reports success.
        port.switchDesktopByKeys = [this](int steps) {
            keyCalls.push_back(steps);
            return keysWork;
        };
    }
    // Names start blank. A negative current gives an empty id, which matches no desktop.
    void Desktops(int count, int current) {
        desktops.clear();
        for (int i = 0; i < count; ++i)
            desktops.push_back(VDesktop{Id(i), L""});
        currentId = current >= 0 ? Id(current) : L"";
    }
    // Prepares background, font and text mode before calling the widget, then flushes so the
    // pixels can be read. Painting also lays out the row rectangles that hit tests, clicks and
    // accessible rows use, so tests paint before they do any of these.
    void Paint(fw::MemoryDc& dc) {
        korv::FillBuffer(dc, korvtest::Rgb(kBase));
        fw::SelectScope font(dc.Hdc(), host.AreaFont());
        SetBkMode(dc.Hdc(), TRANSPARENT);
        widget.PaintDesktopsWidget(dc.Hdc(), host.body, kText, kBase, kAccent);
        GdiFlush();
    }
    std::vector<acc::AccChild> AccChildren() {
        std::vector<acc::AccChild> children;
        widget.AppendAccChildren(children);
        return children;
    }
    // A full click, with press and release at the same point. The widget acts only if both fall on
    // the same row.
    void Click(POINT p) {
        widget.OnMouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
        widget.OnMouse(WM_LBUTTONUP, p, 0);
    }

    // The port's lambdas use these members through the fixture, so they are declared before the
    // host and the widget and outlive both.
    std::vector<VDesktop> desktops;
    std::wstring currentId;
    bool serviceWorks = true;
    bool keysWork = true;
    int reads = 0;
    std::vector<int> serviceCalls;
    std::vector<int> keyCalls;
    widgettest::TestWidgetHost host;
    korv::DesktopsWidget widget{host};
};

TEST_F(DesktopsTest, RowsMarkTheCurrentDesktopAt96And144Dpi) {
    for (const UINT dpi : {96u, 144u}) {
        host.dpi = dpi;
        const int s = static_cast<int>(dpi);
        // Scales 96-dpi pixels with integer division: a row of 28 px becomes 42 px at 144 dpi, so
        // the second row runs from 42 to 84.
        const auto S = [s](int px) { return px * s / 96; };
        Desktops(3, 1);
        host.body = RECT{0, 0, S(200), S(200)};
        // Start reads the list; the paint after it works on what was read.
        widget.Start();
        fw::MemoryDc dc(S(200), S(200));
        Paint(dc);
        ASSERT_EQ(widget.Rows().Rects().size(), 3u);
        EXPECT_EQ(widget.Rows().Rects()[1].top, S(28)) << dpi;
        EXPECT_EQ(widget.Rows().Rects()[1].bottom, S(56)) << dpi;
        // The expected colours come from the same blend helper, so the test depends on the mix and
        // not on fixed colour values.
        const uint32_t current = korvtest::Rgb(korv::BlendColor(kBase, kAccent, 22));
        const uint32_t separator = korvtest::Rgb(korv::BlendColor(kBase, kText, 18));
        // The current row's fill, its bar and its dot.
        EXPECT_EQ(RgbAt(dc, S(150), S(28) + S(6)), current) << dpi;
        // Column 1 lies in the bar at the left edge, and 14 px down is the middle of a 28 px row.
        EXPECT_EQ(RgbAt(dc, 1, S(28) + S(14)), korvtest::Rgb(kAccent)) << dpi;
        EXPECT_EQ(RgbAt(dc, 1, S(28) + S(2)), current) << dpi << ": the bar keeps 4 px from the top";
        EXPECT_EQ(RgbAt(dc, S(14), S(28) + S(14)), korvtest::Rgb(kAccent)) << dpi << ": the dot";
        // Other rows keep the body colour, with the separator on their last line.
        EXPECT_EQ(RgbAt(dc, S(150), S(6)), korvtest::Rgb(kBase)) << dpi;
        // The separator is the last pixel line of the row above, so the next row starts with its
        // own fill at once.
        EXPECT_EQ(RgbAt(dc, S(100), S(28) - 1), separator) << dpi;
        EXPECT_EQ(RgbAt(dc, S(5), S(28) - 1), korvtest::Rgb(kBase)) << dpi << ": 10 px inside the edge";
        // No overflow: no thumb, no gutter.
        EXPECT_EQ(widget.Rows().Rects()[0].right, S(200)) << dpi;
        // Three rows of 28 px need 84 px of the 200 px body, so there is nothing to scroll.
        EXPECT_EQ(widget.Rows().maximum, 0) << dpi;
    }
}

TEST_F(DesktopsTest, BlankNamesReadDesktopNAndSetNamesAreTrimmed) {
    korvtest::UiLanguage english(L"en");
    Desktops(2, 0);
    desktops[1].name = L"  Work  ";
    widget.Start();
    fw::MemoryDc dc(200, 200);
    Paint(dc);
    // Each name drawn by hand over the same row background must match the paint.
    const auto matches = [&](const wchar_t* name, int row, COLORREF fill) {
        // One row high. The comparison shifts y by row * 28 to find the same pixels in the full
        // paint.
        fw::MemoryDc expected(200, 28);
        korv::FillBuffer(expected, korvtest::Rgb(fill));
        fw::SelectScope font(expected.Hdc(), host.AreaFont());
        SetBkMode(expected.Hdc(), TRANSPARENT);
        // The name starts at 26 px, right of the dot, and ends 10 px before the edge of the 200 px
        // body.
        RECT r{26, 0, 190, 28};
        korv::DrawTextIn(expected.Hdc(), name, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX,
                         kText);
        GdiFlush();
        // Only the text column is compared, and two lines at the top and bottom are left out so
        // that the separator does not count as a difference.
        for (int y = 2; y < 26; ++y)
            for (int x = 26; x < 190; ++x)
                if (RgbAt(dc, x, row * 28 + y) != RgbAt(expected, x, y)) return false;
        return true;
    };
    EXPECT_TRUE(matches(L"Desktop 1", 0, korv::BlendColor(kBase, kAccent, 22)));
    EXPECT_TRUE(matches(L"Work", 1, kBase));
    // Proves that the comparison can tell two names apart; otherwise the matches above would mean
    // little.
    EXPECT_FALSE(matches(L"Desktop 2", 1, kBase));
}

TEST_F(DesktopsTest, AnEmptyListShowsTheTextAndNoRows) {
    Desktops(0, -1);
    widget.Start();
    fw::MemoryDc dc(200, 200);
    Paint(dc);
    EXPECT_TRUE(widget.Rows().Rects().empty());
    // The text is the only ink on the plain body colour, so its bounds show the 8 px margin at the
    // left and top.
    const RECT ink = korvtest::InkBounds(dc, korvtest::Rgb(kBase));
    ASSERT_LT(ink.left, ink.right);
    EXPECT_GE(ink.left, 8);
    EXPECT_GE(ink.top, 8);
    EXPECT_EQ(widget.HitTestDesktopRow(POINT{50, 10}), -1);
}

TEST_F(DesktopsTest, AClickOnAnotherRowSwitchesByTheServiceAndOnTheCurrentRowOnlyRepaints) {
    Desktops(3, 0);
    widget.Start();
    fw::MemoryDc dc(200, 200);
    Paint(dc);
    // Start has already asked for a repaint, so the list is cleared to count only those of the
    // click.
    host.invalidated.clear();
    // y 10 lies in row 0, the current desktop: neither the service nor the keys may be called.
    Click(POINT{50, 10});
    EXPECT_TRUE(serviceCalls.empty());
    EXPECT_TRUE(keyCalls.empty());
    EXPECT_EQ(host.invalidated.size(), 1u);

    // y 66 lies in row 2, which covers 56 to 84.
    Click(POINT{50, 2 * 28 + 10});
    EXPECT_EQ(serviceCalls, (std::vector<int>{2}));
    EXPECT_TRUE(keyCalls.empty());
    EXPECT_EQ(currentId, Id(2));
    Paint(dc);
    EXPECT_EQ(RgbAt(dc, 150, 2 * 28 + 6), korvtest::Rgb(korv::BlendColor(kBase, kAccent, 22)))
        << "the list was read again after the switch";

    // A press on one row and a release on another is no click.
    widget.OnMouse(WM_LBUTTONDOWN, POINT{50, 10}, MK_LBUTTON);
    // The press was on row 0 and y 38 is row 1, so the count of service calls stays at one.
    widget.OnMouse(WM_LBUTTONUP, POINT{50, 38}, 0);
    EXPECT_EQ(serviceCalls.size(), 1u);
}

// When the service refuses, the widget falls back to the keys, which need a distance and not an
// index: from desktop 3 to row 0 is 0 - 3 = -3.
TEST_F(DesktopsTest, WithoutTheServiceTheKeysSwitchBySignedSteps) {
    serviceWorks = false;
    Desktops(4, 3);
    widget.Start();
    fw::MemoryDc dc(200, 200);
    Paint(dc);
    widget.OnDesktopRowClick(0);
    EXPECT_EQ(keyCalls, (std::vector<int>{-3}));
    // The key port did not move currentId, so desktop 3 is still the current one and clicking it
    // does nothing.
    widget.OnDesktopRowClick(3);
    EXPECT_EQ(keyCalls.size(), 1u) << "the current row";
    // Changed without a tick or a paint. Row 2 is then one step away from desktop 1; a list
    // remembered from the last read would have given -1 from desktop 3.
    currentId = Id(1);
    widget.OnDesktopRowClick(2);
    EXPECT_EQ(keyCalls, (std::vector<int>{-3, 1})) << "steps from the current desktop as read at the click";
}

TEST_F(DesktopsTest, ASwitchThatFailsBothWaysIsLoggedAndRepaints) {
    korvtest::LogScope log;
    korvtest::UiLanguage english(L"en");
    serviceWorks = false;
    keysWork = false;
    Desktops(2, 0);
    widget.Start();
    host.invalidated.clear();
    // The service and then the keys refuse, which leaves one log entry and one repaint.
    EXPECT_FALSE(widget.SwitchDesktop(1, 1));
    EXPECT_EQ(log.Count(L"Switching the desktop failed."), 1);
    EXPECT_EQ(host.invalidated.size(), 1u);
    // With no port functions at all the switch fails the same way.
    host.program.desktop = {};
    // The port's functions are now empty, so the switch has to cope with their absence before it
    // can report the failure.
    EXPECT_FALSE(widget.SwitchDesktop(1, 1));
    EXPECT_EQ(log.Count(L"Switching the desktop failed."), 2);
}

TEST_F(DesktopsTest, ADesktopRemovedBeforeTheClickIsNotSwitchedTo) {
    Desktops(3, 0);
    widget.Start();
    fw::MemoryDc dc(200, 200);
    Paint(dc);
    // The painted rows still show three desktops while the port now has two. The click hits the
    // old row 2, and only the fresh read reveals that it is gone.
    desktops.pop_back();
    Click(POINT{50, 2 * 28 + 10});
    EXPECT_TRUE(serviceCalls.empty());
    EXPECT_TRUE(keyCalls.empty());
    EXPECT_EQ(widget.Desktops().size(), 2u) << "read again before deciding";
    // Indexes beyond either end of the list are ignored too.
    widget.OnDesktopRowClick(7);
    widget.OnDesktopRowClick(-1);
    EXPECT_TRUE(serviceCalls.empty());
}

TEST_F(DesktopsTest, TheWheelScrollsALongListAndTheOffsetShrinksWithIt) {
    Desktops(10, 0);
    host.body = RECT{0, 0, 200, 100};
    widget.Start();
    fw::MemoryDc dc(200, 100);
    Paint(dc);
    // The greatest offset is the content height less the body height: ten rows of 28 px over 100
    // px leave 180.
    EXPECT_EQ(widget.Rows().maximum, 280 - 100);
    // A list that overflows gives up 6 px at the right for the thumb, so the rows end at 194.
    EXPECT_EQ(widget.Rows().Rects()[0].right, 194) << "the gutter";
    widget.OnMouse(WM_MOUSEMOVE, POINT{50, 10}, 0);
    EXPECT_EQ(widget.Rows().hovered, 0);
    // Two notches down at one row of 28 px each make 56. The hover is dropped because another row
    // now lies under the mouse.
    widget.OnWheel(-240, POINT{50, 10});
    EXPECT_EQ(widget.Rows().offset, 56);
    EXPECT_EQ(widget.Rows().hovered, -1);
    // Ten more notches would lead to 56 + 280 = 336, which is held at the maximum of 180.
    widget.OnWheel(-1200, POINT{50, 10});
    Paint(dc);
    EXPECT_EQ(widget.Rows().offset, 180);
    // At the lowest pixel line, (99 + 180) / 28 gives 9, the last row.
    EXPECT_EQ(widget.HitTestDesktopRow(POINT{50, 99}), 9);
    // The thumb: max(16, 100² / 280) = 35 px at the bottom, 5 to 1 px inside the edge.
    EXPECT_EQ(RgbAt(dc, 197, 99 - 2), 0x788296u);
    // The thumb covers 65 to 100, so y 63 just above it shows the body colour. Column 199 on the
    // next line is the pixel left free at the edge.
    EXPECT_EQ(RgbAt(dc, 197, 100 - 35 - 2), korvtest::Rgb(kBase));
    EXPECT_EQ(RgbAt(dc, 199, 99 - 2), korvtest::Rgb(kBase));

    // Five rows need 140 px, so after the tick and the paint the offset has to come down from 180
    // to 40.
    desktops.resize(5);
    widget.OnTimer(korv::area::kTimerDesktops);
    Paint(dc);
    EXPECT_EQ(widget.Rows().offset, 140 - 100);
    // Three rows need 84 px and fit the body: the offset returns to 0 and the rows get the
    // gutter's width back.
    desktops.resize(3);
    widget.OnTimer(korv::area::kTimerDesktops);
    Paint(dc);
    EXPECT_EQ(widget.Rows().offset, 0);
    EXPECT_EQ(widget.Rows().Rects()[0].right, 200);
}

TEST_F(DesktopsTest, ARenamedDesktopRepaintsOnTheNextTickWhileTheBodyShows) {
    Desktops(2, 0);
    widget.Start();
    EXPECT_EQ(host.invalidated.size(), 1u) << "the start repaints";
    host.invalidated.clear();
    widget.OnTimer(korv::area::kTimerDesktops);
    EXPECT_TRUE(host.invalidated.empty()) << "nothing changed";
    desktops[1].name = L"Mail";
    // The rename happens while the body is hidden. The tick must not even read the list, yet the
    // change must not be lost.
    host.visible = false;
    const int before = reads;
    widget.OnTimer(korv::area::kTimerDesktops);
    EXPECT_EQ(reads, before) << "hidden: no work";
    host.visible = true;
    // The widget still holds the old names from its last read, so the first tick after showing
    // finds the difference and repaints.
    widget.OnTimer(korv::area::kTimerDesktops);
    EXPECT_EQ(host.invalidated.size(), 1u);
    currentId = Id(1);
    widget.OnTimer(korv::area::kTimerDesktops);
    EXPECT_EQ(host.invalidated.size(), 2u) << "another current desktop";
    // The timer of another widget is not taken.
    EXPECT_FALSE(widget.OnTimer(korv::area::kTimerWindows));
}

TEST_F(DesktopsTest, HoverMarksARowUntilTheMouseLeavesAndHiddenBodiesHitNothing) {
    Desktops(3, 0);
    widget.Start();
    fw::MemoryDc dc(200, 200);
    Paint(dc);
    // y 40 lies in row 1, from 28 to 56. The pixel checked is 6 px below its top and far right of
    // the short name, so it shows the fill alone.
    widget.OnMouse(WM_MOUSEMOVE, POINT{50, 40}, 0);
    Paint(dc);
    EXPECT_EQ(RgbAt(dc, 150, 34), korvtest::Rgb(korv::BlendColor(kBase, kText, 14)));
    EXPECT_TRUE(widget.WantsHandCursor(POINT{50, 40}));
    // The three rows end at 84, so y 150 is free body and gets no hand.
    EXPECT_FALSE(widget.WantsHandCursor(POINT{50, 150}));
    widget.OnMouseLeave();
    Paint(dc);
    EXPECT_EQ(RgbAt(dc, 150, 34), korvtest::Rgb(kBase));
    // The painted rows are still there, but a hidden body answers no hit test.
    host.visible = false;
    EXPECT_EQ(widget.HitTestDesktopRow(POINT{50, 40}), -1);
}

TEST_F(DesktopsTest, EveryDesktopIsAnAccessibleRowThatSwitchesWhenInvoked) {
    Desktops(3, 1);
    desktops[2].name = L"Games";
    widget.Start();
    // The list is already read here, but the rows get their rectangles only from a paint.
    EXPECT_TRUE(AccChildren().empty()) << "no row before the first paint";
    fw::MemoryDc dc(200, 200);
    Paint(dc);
    const struct {
        const wchar_t* language;
        const wchar_t* first;
        const wchar_t* current;
        const wchar_t* help;
    } cases[] = {
        {L"en", L"Desktop 1", L"Desktop 2 (current desktop)", L"Switch to this desktop"},
        {L"de", L"Desktop 1", L"Desktop 2 (aktueller Desktop)", L"Zu diesem Desktop wechseln"},
    };
    // Names and hints are made anew at every call, so a change of language shows without another
    // paint.
    for (const auto& c : cases) {
        korvtest::UiLanguage language(c.language);
        const std::vector<acc::AccChild> children = AccChildren();
        ASSERT_EQ(children.size(), 3u) << c.language;
        EXPECT_EQ(children[0].name, c.first);
        EXPECT_EQ(children[1].name, c.current);
        EXPECT_EQ(children[2].name, L"Games") << "a set name is not numbered";
        for (size_t i = 0; i < children.size(); ++i) {
            EXPECT_EQ(children[i].kind, acc::kAccEntry) << i;
            EXPECT_EQ(children[i].helpText, c.help) << i;
            // The current desktop is reported as selected, though no row can be selected: a row is
            // invoked to switch to it.
            EXPECT_EQ(children[i].selected, i == 1) << i;
            EXPECT_TRUE(children[i].invokable) << i;
            EXPECT_FALSE(children[i].selectable) << i;
        }
    }
    // The child's index is the desktop's index, so child 2 takes the same way through the service
    // as a click on row 2.
    widget.InvokeAccChild(2);
    EXPECT_EQ(serviceCalls, (std::vector<int>{2}));
}

TEST_F(DesktopsTest, AnEmptyListIsOneAccessibleTextOverTheBody) {
    Desktops(0, -1);
    host.body = RECT{4, 30, 204, 230};
    widget.Start();
    fw::MemoryDc dc(210, 240);
    Paint(dc);
    const struct {
        const wchar_t* language;
        const wchar_t* text;
    } cases[] = {
        {L"en", L"No virtual desktops found. Windows does not provide the list on this computer."},
        {L"de", L"Keine virtuellen Desktops gefunden. Windows stellt die Liste auf diesem Rechner nicht bereit."},
    };
    for (const auto& c : cases) {
        korvtest::UiLanguage language(c.language);
        const std::vector<acc::AccChild> children = AccChildren();
        ASSERT_EQ(children.size(), 1u) << c.language;
        EXPECT_EQ(children[0].kind, acc::kAccText);
        EXPECT_EQ(children[0].name, c.text);
        // The host has no window in this test, so the bounds are compared with the body without
        // moving them to the screen.
        EXPECT_TRUE(EqualRect(&children[0].bounds, &host.body));
        EXPECT_FALSE(children[0].offScreen);
        EXPECT_FALSE(children[0].invokable);
        EXPECT_FALSE(children[0].selected);
    }
    // Child 0 is the text and stands for no desktop, so invoking it must not try to switch.
    widget.InvokeAccChild(0);
    EXPECT_TRUE(serviceCalls.empty());
    EXPECT_TRUE(keyCalls.empty());
}

TEST_F(DesktopsTest, AccessibleRowBoundsAreOnTheScreenAndCutToTheBody) {
    // Gives the host a real window, so client and screen coordinates differ by its origin and a
    // missed conversion shows up.
    const widgettest::ScreenWindow window(host, 240, 260);
    ASSERT_TRUE(window.Hwnd());
    const POINT origin = window.Origin();
    host.body = RECT{10, 20, 210, 220};
    // Twelve rows of 28 px over 200 px, one notch down: the first row ends at the body's top, the
    // ninth is cut by its bottom and the last three lie below it.
    Desktops(12, 0);
    widget.Start();
    fw::MemoryDc dc(240, 260);
    Paint(dc);
    // One notch moves one row of 28 px. The point given lies outside the body, and the list
    // scrolls all the same.
    widget.OnWheel(-WHEEL_DELTA, POINT{});
    Paint(dc);
    // All the bounds below rest on this offset: row i starts at 20 + 28 * i - 28, so row 0 covers
    // -8 to 20 and row 8 covers 216 to 244.
    ASSERT_EQ(widget.Rows().offset, 28);
    const std::vector<acc::AccChild> children = AccChildren();
    ASSERT_EQ(children.size(), 12u);
    for (size_t i = 0; i < children.size(); ++i) {
        const RECT row = widget.Rows().Rects()[i];
        RECT visible{};
        // Rectangles that only touch do not intersect. Row 0 ends exactly where the body begins
        // and therefore counts as off the screen.
        const bool shown = IntersectRect(&visible, &row, &host.body) != 0;
        EXPECT_EQ(children[i].offScreen, !shown) << i;
        // A visible row is reported with the part inside the body, one out of view with its whole
        // rectangle instead of an empty one.
        const RECT expected = window.OnScreen(shown ? visible : row);
        EXPECT_TRUE(EqualRect(&children[i].bounds, &expected))
            << i << ": " << children[i].bounds.top << ".." << children[i].bounds.bottom;
    }
    EXPECT_TRUE(children[0].offScreen);
    EXPECT_EQ(children[0].bounds.bottom, host.body.top + origin.y) << "out of view: the whole row";
    EXPECT_FALSE(children[8].offScreen);
    EXPECT_EQ(children[8].bounds.top, host.body.top + 7 * 28 + origin.y);
    // Row 8 would reach 244 but the body ends at 220, so only its upper 4 px are reported.
    EXPECT_EQ(children[8].bounds.bottom, host.body.bottom + origin.y) << "cut by the body";
    EXPECT_TRUE(children[9].offScreen);
    EXPECT_EQ(children[11].bounds.bottom - children[11].bounds.top, 28);
}

}  // namespace
