// The running-windows widget over the real windows of a helper program on a
// test host whose desktop port answers from the test: the enumeration and
// its filter, the cloaked cases through the seam, the grouped rows with
// folding by the glyph zone, a window closed before the click, a window of
// another desktop brought to the front after the switch, the button and the
// paint at 96 and 144 dpi.
#include "widgets/windows/WindowsWidget.h"

#include "areahost/AreaCommandIds.h"
#include "areahost/AreaMessages.h"
#include "core/PaintHelpers.h"
#include "fw/GdiObject.h"
#include "fw/MemoryDc.h"
#include "fw/SelectScope.h"
#include "support/ChildProcess.h"
#include "support/Pixels.h"
#include "support/UiLanguage.h"
#include "support/Waits.h"
#include "widgets/WidgetFormat.h"
#include "widgets/WidgetTestHost.h"
#include "widgets/windows/TopWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <string>
#include <vector>

namespace {

using korv::TopWindow;
using korv::VDesktop;
using korvtest::RgbAt;

constexpr COLORREF kText = RGB(240, 240, 240);
constexpr COLORREF kBase = RGB(20, 30, 40);
constexpr COLORREF kAccent = RGB(0, 120, 215);

// Thirty-one letters and one digit make a 32-character id, so n must stay within 0 to 9 to end in
// a digit.
std::wstring Id(int n) { return std::wstring(31, L'b') + static_cast<wchar_t>(L'0' + n); }

// The comparison is limited to the length of the prefix. A string shorter than the prefix compares
// unequal, so no length check is needed first.
bool StartsWith(const std::wstring& s, const std::wstring& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The helper's plain windows, titled "<prefix> <n>", in handle order.
std::vector<HWND> HelperWindows(const std::wstring& prefix) {
    // The callback must be a lambda without captures to convert to a window procedure pointer, so
    // the prefix and the result travel through the LPARAM. EnumWindows returns only after the last
    // callback, which keeps this local alive long enough.
    struct Find {
        std::wstring prefix;
        std::vector<HWND> found;
    } find{prefix + L" ", {}};
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            auto* f = reinterpret_cast<Find*>(lp);
            wchar_t title[128] = {};
            GetWindowTextW(w, title, 128);
            wchar_t cls[64] = {};
            GetClassNameW(w, cls, 64);
            const std::wstring t = title;
            // The helper's extra windows share the class and the prefix, so the character after
            // the space decides: "KorvWin 1" passes, while "KorvWin tool" fails at the "t".
            if (std::wstring(cls) == L"KorvWindowsHelper" && StartsWith(t, f->prefix) && t.size() > f->prefix.size() &&
                iswdigit(t[f->prefix.size()]))
                f->found.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&find));
    // EnumWindows follows the z-order, which changes as windows are activated. Sorting by handle
    // value gives a stable order that can be compared directly with the order of the widget's
    // list.
    std::sort(find.found.begin(), find.found.end(),
              [](HWND a, HWND b) { return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b); });
    return find.found;
}

// The listed windows of the helper, by title.
std::vector<std::wstring> ListedTitles(const std::vector<TopWindow>& list, const std::wstring& prefix) {
    std::vector<std::wstring> titles;
    // Unlike HelperWindows this takes whatever follows the prefix, so a tool, owned or hidden
    // window that slipped into the list would show up here.
    for (const TopWindow& w : list)
        if (StartsWith(w.title, prefix + L" ")) titles.push_back(w.title);
    return titles;
}

// Each test gets a running helper, a host whose desktop port answers from the fixture's members,
// and a widget on that host. The port's lambdas read the members at the time of the call, so a
// test steers the widget by changing desktops, currentId or desktopOf, even after SetUp.
class WindowsTest : public testing::Test {
protected:
    void SetUp() override {
        // The helper signals its event only after creating its windows, so they can be looked up
        // straight away. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(helper.StartUntilReady(L"korv_windows_helper.exe", L"3 KorvWin all"));
        windows = HelperWindows(L"KorvWin");
        host.record.kind = L"windows";
        host.body = RECT{0, 0, 240, 400};
        korv::DesktopPort& port = host.program.desktop;
        // While a test leaves desktops empty the port reports failure, which is the state of a
        // host without a desktop list.
        port.listDesktops = [this](std::vector<VDesktop>& list, std::wstring& current) {
            list = desktops;
            current = currentId;
            return !list.empty();
        };
        port.currentDesktopId = [this] { return currentId; };
        // A window without an entry counts as being on the current desktop, including the windows
        // of other programs running on the machine. An entry with an empty id stands for an
        // unknown desktop.
        port.windowDesktopId = [this](HWND w) {
            const auto it = desktopOf.find(w);
            return it == desktopOf.end() ? currentId : it->second;
        };
        // The request is recorded before the range check, so refused switches are seen too. A
        // successful one changes currentId, and windows without an entry in desktopOf then count
        // as being on the new desktop.
        port.switchToDesktop = [this](int index) {
            switches.push_back(index);
            if (index < 0 || index >= static_cast<int>(desktops.size())) return false;
            currentId = desktops[static_cast<size_t>(index)].id;
            return true;
        };
        host.program.callbacks.newVirtualDesktop = [this] { ++newDesktops; };
    }
    // Sets up desktop 0 as the current one and desktop 1 as the other, with the list asked to
    // cover both. The tests call it before widget.Start().
    void TwoDesktops() {
        desktops = {{Id(0), L"Home"}, {Id(1), L"Work"}};
        currentId = Id(0);
        host.record.winAllDesktops = true;
    }
    // The row of the helper's window, or -1.
    int RowOf(HWND window) const {
        const auto& rows = widget.ListRows();
        // A row holds an index into Windows(), not a handle. A negative index marks a desktop
        // header and must be skipped before the lookup.
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].window >= 0 && widget.Windows()[static_cast<size_t>(rows[i].window)].handle == window)
                return static_cast<int>(i);
        return -1;
    }
    // The buffer is refilled first, so no pixel of an earlier paint can satisfy a later check.
    // Tests paint again after the list changes and before they take new points from PointOf.
    void Paint(fw::MemoryDc& dc) {
        korv::FillBuffer(dc, korvtest::Rgb(kBase));
        fw::SelectScope font(dc.Hdc(), host.AreaFont());
        SetBkMode(dc.Hdc(), TRANSPARENT);
        widget.PaintWindowsWidget(dc.Hdc(), host.body, kText, kBase, kAccent);
        // GDI may hold drawing calls back in a batch; flushing completes them before the pixels
        // are read.
        GdiFlush();
    }
    // x counts from the row's left edge and y is the row's middle. The row must exist: a -1 from
    // RowOf would turn into a huge index.
    POINT PointOf(int row, int x = 120) const {
        const RECT r = widget.Rows().Rects()[static_cast<size_t>(row)];
        return POINT{r.left + x, (r.top + r.bottom) / 2};
    }
    void Click(POINT p) {
        widget.OnMouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
        widget.OnMouse(WM_LBUTTONUP, p, 0);
    }

    korvtest::ChildProcess helper;
    std::vector<HWND> windows;
    // These members are declared before the host, so they outlive it and the port lambdas that
    // read them.
    std::vector<VDesktop> desktops;
    std::wstring currentId;
    std::map<HWND, std::wstring> desktopOf;
    std::vector<int> switches;
    int newDesktops = 0;
    widgettest::TestWidgetHost host;
    // Declared after the host because it is built on a reference to it; it is also destroyed
    // first.
    korv::WindowsWidget widget{host};
};

TEST_F(WindowsTest, OneProgramsWindowsAreListedTogetherInHandleOrderWithTheirIcons) {
    ASSERT_EQ(windows.size(), 3u);
    // A window of this program is never listed.
    HWND own = CreateWindowExW(0, L"STATIC", L"KorvWin own", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    // The list is taken while the own window is still open. Its title begins with "KorvWin ", so
    // it would pass the filter below and spoil the comparison if it were listed.
    const std::vector<TopWindow> list = korv::EnumTopLevelWindows(false, host.program.desktop);
    DestroyWindow(own);
    std::vector<HWND> listed;
    // The list's size serves as "none found yet", since no index can reach it.
    size_t first = list.size();
    for (size_t i = 0; i < list.size(); ++i) {
        if (!StartsWith(list[i].title, L"KorvWin ")) continue;
        if (first == list.size()) first = i;
        // With the first match at index 4, the next ones must be at 5 and 6; a foreign window in
        // between breaks the sum.
        EXPECT_EQ(i, first + listed.size()) << "next to each other";
        listed.push_back(list[i].handle);
        EXPECT_FALSE(list[i].minimised);
        EXPECT_TRUE(list[i].desktopId.empty()) << "read only for all desktops";
    }
    // Neither the tool, the owned, the untitled, the hidden nor our own window.
    EXPECT_EQ(listed, windows);
    const std::vector<std::wstring> titles = ListedTitles(list, L"KorvWin");
    EXPECT_EQ(titles.size(), 3u);
    // The list is in handle order, which need not follow the numbers in the titles, so the titles
    // are checked without regard to order.
    for (const std::wstring& t : titles)
        EXPECT_TRUE(t == L"KorvWin 1" || t == L"KorvWin 2" || t == L"KorvWin 3") << t;
}

TEST_F(WindowsTest, CloakedWindowsByModeAndDesktop) {
    ASSERT_EQ(windows.size(), 3u);
    std::map<HWND, unsigned> cloaked{{windows[0], 1}, {windows[1], 2}, {windows[2], 2}};
    // Windows outside the map report 0, so only the helper's three windows are treated as cloaked.
    korv::CloakedSeam seam([&](HWND w) {
        const auto it = cloaked.find(w);
        return it == cloaked.end() ? 0u : it->second;
    });
    desktops = {{Id(0), L""}, {Id(1), L""}};
    currentId = Id(0);
    desktopOf[windows[1]] = Id(1);  // shell-cloaked on another desktop
    desktopOf[windows[2]] = Id(0);  // shell-cloaked on this desktop: a suspended app
    // Without the all-desktops mode each of the three is left out, whatever its cloak value or
    // desktop.
    EXPECT_TRUE(ListedTitles(korv::EnumTopLevelWindows(false, host.program.desktop), L"KorvWin").empty());
    const std::vector<TopWindow> all = korv::EnumTopLevelWindows(true, host.program.desktop);
    std::vector<HWND> listed;
    for (const TopWindow& w : all)
        if (StartsWith(w.title, L"KorvWin ")) listed.push_back(w.handle);
    // Only windows[1] is both shell-cloaked and on a desktop other than the current one.
    // windows[0] has no entry in desktopOf and so counts as being on the current desktop.
    EXPECT_EQ(listed, (std::vector<HWND>{windows[1]}));
    // The empty id takes away the proof that the window is merely on another desktop, so it must
    // drop out of the list.
    desktopOf[windows[1]] = L"";
    for (const TopWindow& w : korv::EnumTopLevelWindows(true, host.program.desktop))
        EXPECT_NE(w.handle, windows[1]) << "a cloaked window of an unknown desktop";
}

TEST_F(WindowsTest, GroupedHeadersCountTheirWindowsAndTheGlyphZoneFolds) {
    korvtest::UiLanguage english(L"en");
    ASSERT_EQ(windows.size(), 3u);
    TwoDesktops();
    desktopOf[windows[2]] = Id(1);
    widget.Start();
    fw::MemoryDc dc(240, 400);
    Paint(dc);
    ASSERT_FALSE(widget.ListRows().empty());
    // In a row the first number is the desktop's index and the second the window's; -1 makes it
    // the header.
    EXPECT_EQ(widget.ListRows()[0], (korv::WindowListRow{0, -1}));
    ASSERT_EQ(widget.Counts().size(), 2u);
    const int second = RowOf(windows[2]);
    ASSERT_GT(second, 0);
    EXPECT_EQ(widget.ListRows()[static_cast<size_t>(second - 1)], (korv::WindowListRow{1, -1}))
        << "the window of the other desktop right under its header";
    // Exactly one, because only windows[2] is mapped to that desktop. Desktop 0 also collects
    // other programs' windows, so its count can only be checked from below.
    EXPECT_EQ(widget.Counts()[1], 1);
    // The current desktop's header has the accent blend; window rows are indented.
    EXPECT_EQ(RgbAt(dc, 200, 4), korvtest::Rgb(korv::BlendColor(kBase, kAccent, 22)));

    // Further right on the current header: nothing.
    Click(PointOf(0, 24));
    // Offset 24 is the first one past the glyph zone and 23, used next, still lies inside it.
    // Since this header belongs to the current desktop, a click there has nowhere to switch to.
    EXPECT_TRUE(switches.empty());
    EXPECT_EQ(host.changes, 0);
    // The glyph zone folds it and saves the area.
    Click(PointOf(0, 23));
    // The folded desktops are kept as text with one id per line.
    EXPECT_TRUE(korv::TextHasLine(host.record.winCollapsed, Id(0)));
    EXPECT_EQ(host.changes, 1);
    EXPECT_EQ(RowOf(windows[0]), -1);
    EXPECT_EQ(widget.ListRows()[0], (korv::WindowListRow{0, -1}));
    // With the windows of desktop 0 folded away, the second header moves up to directly follow the
    // first.
    EXPECT_EQ(widget.ListRows()[1], (korv::WindowListRow{1, -1}));
    EXPECT_GE(widget.Counts()[0], 2) << "the folded desktop keeps its count";
    Paint(dc);
    Click(PointOf(0, 5));
    EXPECT_EQ(host.record.winCollapsed, L"");
    EXPECT_GT(RowOf(windows[0]), 0);
    // The other desktop's header, right of the glyph zone, switches there.
    Paint(dc);
    // windows[2] is the only window of its desktop, so the header is the row just above it.
    const int otherHeader = RowOf(windows[2]) - 1;
    Click(PointOf(otherHeader, 30));
    EXPECT_EQ(switches, (std::vector<int>{1}));
    // A click on a header names no window, so nothing waits for the switch and no timer is
    // started.
    EXPECT_EQ(widget.WaitingWindow(), nullptr);
    EXPECT_EQ(host.timers.count(korv::area::kTimerDesktopActivate), 0u);
}

TEST_F(WindowsTest, AWindowOfAnotherDesktopComesToTheFrontAfterTheSwitch) {
    ASSERT_EQ(windows.size(), 3u);
    TwoDesktops();
    desktopOf[windows[1]] = Id(1);
    // Minimising gives the test something to observe: the window must stay iconic until the timer
    // and be restored after it.
    ShowWindow(windows[1], SW_MINIMIZE);
    // The window belongs to another process, so its state is polled rather than assumed right
    // after the call.
    ASSERT_TRUE(korvtest::WaitUntil([&] { return IsIconic(windows[1]) != FALSE; }));
    widget.Start();
    fw::MemoryDc dc(240, 400);
    Paint(dc);
    const int row = RowOf(windows[1]);
    ASSERT_GE(row, 0);
    Click(PointOf(row));
    EXPECT_EQ(switches, (std::vector<int>{1}));
    EXPECT_EQ(widget.WaitingWindow(), windows[1]);
    ASSERT_EQ(host.timers.count(korv::area::kTimerDesktopActivate), 1u);
    EXPECT_EQ(host.timers[korv::area::kTimerDesktopActivate], 250u);
    EXPECT_TRUE(IsIconic(windows[1])) << "not before the timer";
    // The test delivers the timer itself, which lets it look at the state between the switch and
    // the activation. The timer must serve once: afterwards both it and the waiting window are
    // gone.
    EXPECT_TRUE(widget.OnTimer(korv::area::kTimerDesktopActivate));
    EXPECT_EQ(host.timers.count(korv::area::kTimerDesktopActivate), 0u);
    EXPECT_EQ(widget.WaitingWindow(), nullptr);
    EXPECT_TRUE(korvtest::WaitUntil([&] { return !IsIconic(windows[1]); })) << "restored";
}

TEST_F(WindowsTest, AFailedSwitchForgetsTheWaitingWindow) {
    ASSERT_EQ(windows.size(), 3u);
    TwoDesktops();
    desktopOf[windows[1]] = Id(1);
    // This replaces the fixture's port function, so the request is refused and is not recorded in
    // switches either.
    host.program.desktop.switchToDesktop = [](int) { return false; };
    widget.Start();
    fw::MemoryDc dc(240, 400);
    Paint(dc);
    Click(PointOf(RowOf(windows[1])));
    EXPECT_EQ(widget.WaitingWindow(), nullptr);
    EXPECT_EQ(host.timers.count(korv::area::kTimerDesktopActivate), 0u);
}

TEST_F(WindowsTest, AWindowOfThisDesktopIsRestoredAtOnce) {
    ASSERT_EQ(windows.size(), 3u);
    ShowWindow(windows[0], SW_MINIMIZE);
    ASSERT_TRUE(korvtest::WaitUntil([&] { return IsIconic(windows[0]) != FALSE; }));
    widget.Start();
    fw::MemoryDc dc(240, 400);
    Paint(dc);
    const int row = RowOf(windows[0]);
    ASSERT_GE(row, 0);
    Click(PointOf(row));
    // windows[0] has no entry in desktopOf and counts as being on the current desktop, so the
    // click needs neither a switch nor the timer.
    EXPECT_TRUE(switches.empty());
    EXPECT_TRUE(korvtest::WaitUntil([&] { return !IsIconic(windows[0]); }));
}

TEST_F(WindowsTest, AWindowClosedBeforeTheClickLeavesTheList) {
    korvtest::ChildProcess other;
    // A separate helper can be killed without touching the fixture's windows. Any word other than
    // "all" leaves out its extra windows.
    ASSERT_TRUE(other.StartUntilReady(L"korv_windows_helper.exe", L"1 KorvGone plain"));
    const std::vector<HWND> gone = HelperWindows(L"KorvGone");
    ASSERT_EQ(gone.size(), 1u);
    widget.Start();
    fw::MemoryDc dc(240, 400);
    Paint(dc);
    const int row = RowOf(gone[0]);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(other.Kill());
    // The click must come after the handle has become invalid; before that the widget could still
    // find a live window behind the row.
    ASSERT_TRUE(korvtest::WaitUntil([&] { return !IsWindow(gone[0]); }));
    Click(PointOf(row));
    // The widget still held the old list when clicked, so the click itself has to remove the dead
    // row while the other windows stay.
    EXPECT_EQ(RowOf(gone[0]), -1);
    EXPECT_GE(RowOf(windows[0]), 0);
}

TEST_F(WindowsTest, TheTimerRepaintsOnlyOnAChange) {
    ASSERT_EQ(windows.size(), 3u);
    widget.Start();
    // Clears whatever Start requested, so that only the timer's own repaints are counted.
    host.invalidated.clear();
    widget.OnTimer(korv::area::kTimerWindows);
    EXPECT_TRUE(host.invalidated.empty());
    SetWindowTextW(windows[0], L"KorvWin renamed");
    host.visible = false;
    widget.OnTimer(korv::area::kTimerWindows);
    // The hidden tick must not use up the change: the new title still has to cause one repaint at
    // the first visible tick.
    EXPECT_TRUE(host.invalidated.empty()) << "hidden";
    host.visible = true;
    widget.OnTimer(korv::area::kTimerWindows);
    EXPECT_EQ(host.invalidated.size(), 1u);
}

TEST_F(WindowsTest, TheNewDesktopButtonNeedsA46PxBody) {
    korvtest::UiLanguage english(L"en");
    widget.Start();
    for (const int height : {45, 46}) {
        host.body = RECT{0, 0, 240, height};
        fw::MemoryDc dc(240, height);
        Paint(dc);
        if (height < 46) {
            // The recorded button rows are not cleared between the two heights, so the 45 px paint
            // must add none for the single row expected at 46 px.
            EXPECT_TRUE(host.buttonRows.empty()) << height;
            continue;
        }
        ASSERT_EQ(host.buttonRows.size(), 1u) << height;
        ASSERT_EQ(host.buttonRows[0].size(), 1u);
        EXPECT_EQ(host.buttonRows[0][0].command, 1);
        EXPECT_EQ(host.buttonRows[0][0].label, L"+ New desktop");
        // The button is 26 px high and ends 4 px above the body's bottom, which puts its top at
        // 16.
        EXPECT_EQ(host.buttonRowRects[0].top, 46 - 4 - 26);
        EXPECT_EQ(host.buttonRowRects[0].left, 8);
    }
    // The button and the menu command lead to the same callback, hence a count of two.
    widget.OnButton(1);
    EXPECT_TRUE(widget.OnMenuCommand(korv::area::kCmdNewVirtualDesktop));
    EXPECT_EQ(newDesktops, 2);
}

TEST_F(WindowsTest, AHalfShownRowStopsAtTheListAboveTheButton) {
    widget.Start();
    // A list of 42 px over the button: the second row shows its top 14 px.
    host.body = RECT{0, 0, 240, 78};
    // The list ends at 42 and the button begins at 48, leaving a 6 px gap. Rows are 28 px high, so
    // the second spans 28 to 56 and the third starts at 56, below the end of the list.
    const int listBottom = 78 - 4 - 26 - 6;
    const int buttonTop = 78 - 4 - 26;
    fw::MemoryDc dc(240, 78);
    Paint(dc);
    ASSERT_GE(widget.Rows().Rects().size(), 3u);
    ASSERT_EQ(widget.Rows().Rects()[1].top, 28);
    const POINT shown{120, 35};
    // This point is at y 45, inside the second row's full rectangle. Only the cut at the list's
    // end keeps it from hitting that row.
    const POINT gap{120, (listBottom + buttonTop) / 2};
    // At y 61 the point lies within the third row's rectangle as well as on the button.
    const POINT onButton{120, buttonTop + 13};
    EXPECT_EQ(widget.HitTestWindowRow(shown), 1);
    EXPECT_EQ(widget.HitTestWindowRow(gap), -1);
    EXPECT_EQ(widget.HitTestWindowRow(onButton), -1) << "the third row lies under the button";
    EXPECT_FALSE(widget.OnMouse(WM_LBUTTONDOWN, gap, MK_LBUTTON)) << "a press in the gap is no row's";
    widget.OnMouse(WM_LBUTTONUP, gap, 0);

    // The hovered half row is filled only down to the list's end.
    widget.OnMouse(WM_MOUSEMOVE, shown, 0);
    ASSERT_EQ(widget.Rows().hovered, 1);
    Paint(dc);
    // Right of the title and left of the scroll thumb.
    const int x = 228;
    const uint32_t hover = korvtest::Rgb(korv::BlendColor(kBase, kText, 14));
    EXPECT_EQ(RgbAt(dc, x, listBottom - 1), hover);
    for (int y = listBottom; y < buttonTop; ++y)
        EXPECT_EQ(RgbAt(dc, x, y), korvtest::Rgb(kBase)) << y;
}

TEST_F(WindowsTest, RowsAt96And144DpiDrawTheIconAndTheSeparator) {
    ASSERT_EQ(windows.size(), 3u);
    // Another process's icons cannot be read under every system: the test gives one.
    fw::GdiObject<HBITMAP> colour(CreateBitmap(16, 16, 1, 32, std::vector<uint32_t>(256, 0xFF11EE22u).data()));
    // One bit per pixel makes 2 bytes for each of the 16 lines, 32 in all. The zero bits mask
    // nothing out, so the whole square is drawn in the icon's colour.
    fw::GdiObject<HBITMAP> mask(CreateBitmap(16, 16, 1, 1, std::vector<uint8_t>(32, 0).data()));
    ICONINFO info{TRUE, 0, 0, mask.Get(), colour.Get()};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    // Only windows[1] gets an icon, which leaves the other helper rows as a check that a missing
    // icon draws nothing.
    korv::WindowIconSeam icons([&](HWND w) { return w == windows[1] ? icon : nullptr; });
    for (const UINT dpi : {96u, 144u}) {
        host.dpi = dpi;
        // At 144 dpi a 28 px row becomes 42, the 10 px inset 15 and the 16 px icon 24.
        const auto S = [dpi](int px) { return static_cast<int>(px * static_cast<int>(dpi) / 96); };
        host.body = RECT{0, 0, S(240), S(400)};
        widget.Start();
        fw::MemoryDc dc(S(240), S(400));
        Paint(dc);
        const int row = RowOf(windows[1]);
        ASSERT_GE(row, 0);
        const RECT r = widget.Rows().Rects()[static_cast<size_t>(row)];
        EXPECT_EQ(r.bottom - r.top, S(28)) << dpi;
        // The icon, 16 px scaled, 10 px in, vertically centred: not the body colour.
        const int iconTop = r.top + (S(28) - S(16)) / 2;
        // The gap above the icon is 6 px at 96 dpi and 9 at 144. The centre and the last corner
        // pixel must have the icon's colour, while the points just outside to the right and left
        // must not, which pins down both size and position.
        EXPECT_EQ(RgbAt(dc, S(10) + S(8), iconTop + S(8)), 0x11EE22u) << dpi;
        EXPECT_EQ(RgbAt(dc, S(10) + S(16) - 1, iconTop + S(16) - 1), 0x11EE22u) << dpi;
        EXPECT_EQ(RgbAt(dc, S(10) + S(16) + 1, iconTop + S(8)), korvtest::Rgb(kBase)) << dpi;
        EXPECT_EQ(RgbAt(dc, S(10) - 2, iconTop + S(8)), korvtest::Rgb(kBase)) << dpi;
        // The other helper windows have no icon here: nothing is drawn for them.
        const RECT r0 = widget.Rows().Rects()[static_cast<size_t>(RowOf(windows[0]))];
        // S(18) is the horizontal centre of the icon's place, 10 plus 8 before scaling.
        EXPECT_EQ(RgbAt(dc, S(18), (r0.top + r0.bottom) / 2), korvtest::Rgb(kBase)) << dpi;
        // The separator occupies the last pixel line inside the row, since a rectangle's bottom is
        // exclusive.
        EXPECT_EQ(RgbAt(dc, S(100), r.bottom - 1), korvtest::Rgb(korv::BlendColor(kBase, kText, 18))) << dpi;
    }
    // Both passes of the loop draw this icon, so it is destroyed only after them.
    DestroyIcon(icon);
}

}  // namespace
