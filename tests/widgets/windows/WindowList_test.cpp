// The running-windows list without windows: which window is listed, the
// order, and the rows, counts and change key built with the desktops.
#include "widgets/windows/WindowList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using korv::TopWindow;
using korv::VDesktop;
using korv::WindowFacts;
using korv::WindowListRow;

// Turns a made-up number into a handle. The tests only store, order and compare these values, so
// no window has to exist behind them.
HWND H(uintptr_t v) { return reinterpret_cast<HWND>(v); }

// Builds a 32-character desktop id in which only the last character varies, so Id(1) is 31 times
// "a" and then "1". Keep n within 0 to 9, or the last character is no longer a digit.
std::wstring Id(int n) { return std::wstring(31, L'a') + static_cast<wchar_t>(L'0' + n); }

TEST(ListsWindow, OnlyWindowsAUserSwitchesBetween) {
    // Starts from a window that both modes list and lets the case alter one fact, so a wrong
    // result points to that fact. The "plain" case proves the starting point itself is listed.
    const auto facts = [](auto change) {
        WindowFacts f;
        f.visible = true;
        f.titleLength = 5;
        f.className = L"Notepad";
        change(f);
        return f;
    };
    struct Case {
        const char* what;
        WindowFacts facts;
        bool listed;
        bool listedInAll;
    };
    // The cloaked value is tested as a set of bits: 1 is the app and 2 the shell. With 3 both are
    // set, and the app's bit keeps the window out even with all desktops on. "Shell_TrayWnd2"
    // shows that class names are matched whole, not by prefix.
    const Case cases[] = {
        {"plain", facts([](WindowFacts&) {}), true, true},
        {"hidden", facts([](WindowFacts& f) { f.visible = false; }), false, false},
        {"owned", facts([](WindowFacts& f) { f.owned = true; }), false, false},
        {"tool window", facts([](WindowFacts& f) { f.toolWindow = true; }), false, false},
        {"untitled", facts([](WindowFacts& f) { f.titleLength = 0; }), false, false},
        {"cloaked by the app", facts([](WindowFacts& f) { f.cloaked = 1; }), false, false},
        {"cloaked by the shell", facts([](WindowFacts& f) { f.cloaked = 2; }), false, true},
        {"cloaked by the shell, inherited", facts([](WindowFacts& f) { f.cloaked = 2 | 8; }), false, true},
        {"cloaked by the shell and the app", facts([](WindowFacts& f) { f.cloaked = 3; }), false, false},
        {"the desktop", facts([](WindowFacts& f) { f.className = L"Progman"; }), false, false},
        {"a desktop worker", facts([](WindowFacts& f) { f.className = L"WorkerW"; }), false, false},
        {"the taskbar", facts([](WindowFacts& f) { f.className = L"Shell_TrayWnd"; }), false, false},
        {"a second taskbar", facts([](WindowFacts& f) { f.className = L"Shell_SecondaryTrayWnd"; }), false, false},
        {"a class only like the taskbar", facts([](WindowFacts& f) { f.className = L"Shell_TrayWnd2"; }), true, true},
        {"this program", facts([](WindowFacts& f) { f.ownProcess = true; }), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(korv::ListsWindow(c.facts, false), c.listed) << c.what;
        EXPECT_EQ(korv::ListsWindow(c.facts, true), c.listedInAll) << c.what << " (all desktops)";
    }
}

// The arguments are the cloaked value, the window's desktop id and the current desktop's id. An
// uncloaked window stays even with an empty id; a cloaked one needs an id that is neither empty
// nor the current one.
TEST(KeepsCloakedWindow, OnlyWhenItsDesktopIsKnownAndAnother) {
    EXPECT_TRUE(korv::KeepsCloakedWindow(0, L"", Id(1)));
    EXPECT_TRUE(korv::KeepsCloakedWindow(0, Id(1), Id(1)));
    EXPECT_TRUE(korv::KeepsCloakedWindow(2, Id(2), Id(1)));
    EXPECT_FALSE(korv::KeepsCloakedWindow(2, Id(1), Id(1))) << "a suspended app of this desktop";
    EXPECT_FALSE(korv::KeepsCloakedWindow(2, L"", Id(1)));
}

TEST(SortTopWindows, ByProgramThenByHandleWhateverTheTitles) {
    const auto w = [](uintptr_t handle, const wchar_t* path) {
        TopWindow t;
        t.handle = H(handle);
        t.processPath = path;
        return t;
    };
    // Three windows share b.exe, so their handles must break the tie. 0x050 has the second lowest
    // handle but still ends last, because paths are compared before handles.
    std::vector<TopWindow> windows = {
        w(0x300, L"c:\\b.exe"), w(0x100, L"c:\\b.exe"),  w(0x500, L"c:\\a.exe"),
        w(0x200, L""),          w(0x050, L"c:\\b.exe2"), w(0x010, L"c:\\b.exe"),
    };
    korv::SortTopWindows(windows);
    std::vector<uintptr_t> order;
    for (const TopWindow& w : windows)
        order.push_back(reinterpret_cast<uintptr_t>(w.handle));
    // An unreadable path first; a path that is a prefix of another before it.
    EXPECT_EQ(order, (std::vector<uintptr_t>{0x200, 0x500, 0x010, 0x100, 0x300, 0x050}));
}

class WindowRows : public testing::Test {
protected:
    // Returns a fresh vector on each call, because BuildWindowList removes entries from the one it
    // is given.
    std::vector<TopWindow> Windows() {
        return {
            {H(1), L"one", L"", nullptr, false, Id(0)},  {H(2), L"two", L"", nullptr, true, Id(1)},
            {H(3), L"three", L"", nullptr, false, L""},  {H(4), L"four", L"", nullptr, false, Id(1)},
            {H(5), L"gone", L"", nullptr, false, Id(9)},
        };
    }
    // Covers a desktop without a name, Id(1), and one that no window is on, Id(2). Id(9), used by
    // the window "gone", is left out on purpose.
    std::vector<VDesktop> desktops = {{Id(0), L"Home"}, {Id(1), L""}, {Id(2), L"Empty"}};
};

TEST_F(WindowRows, GroupedRowsPutAHeaderBeforeEachDesktopsWindows) {
    std::vector<TopWindow> windows = Windows();
    // In a row the first number indexes the desktops and the second the windows left after the
    // removal, with -1 marking a header. "two", "three" and "four" all fall under desktop 1,
    // giving the counts 1, 3, 0; the empty desktop still gets its header.
    const korv::WindowListModel model = korv::BuildWindowList(windows, true, desktops, Id(1), L"", nullptr);
    ASSERT_EQ(windows.size(), 4u) << "a window of a desktop the list does not know goes";
    // The window without a desktop counts for the current one.
    EXPECT_EQ(model.rows, (std::vector<WindowListRow>{{0, -1}, {0, 0}, {1, -1}, {1, 1}, {1, 2}, {1, 3}, {2, -1}}));
    EXPECT_EQ(model.counts, (std::vector<int>{1, 3, 0}));
}

TEST_F(WindowRows, AFoldedDesktopShowsOnlyItsHeaderButKeepsItsCount) {
    std::vector<TopWindow> windows = Windows();
    // Folded ids are joined by a newline, and their order need not follow that of the desktops.
    // Desktop 2 has no windows, so folding it changes no row.
    const std::wstring collapsed = Id(2) + L"\n" + Id(1);
    const korv::WindowListModel model = korv::BuildWindowList(windows, true, desktops, Id(1), collapsed, nullptr);
    EXPECT_EQ(model.rows, (std::vector<WindowListRow>{{0, -1}, {0, 0}, {1, -1}, {2, -1}}));
    EXPECT_EQ(model.counts, (std::vector<int>{1, 3, 0}));
}

TEST_F(WindowRows, OutsideTheGroupedModeEveryWindowIsARow) {
    // Without desktops the flag makes no difference to the rows: both values give a flat list, and
    // even the window with the unknown id stays.
    for (const bool all : {false, true}) {
        std::vector<TopWindow> windows = Windows();
        const korv::WindowListModel model = korv::BuildWindowList(windows, all, {}, L"", L"", nullptr);
        EXPECT_EQ(windows.size(), 5u) << all;
        // Must stop the test on a mismatch, since the loop below indexes five rows.
        ASSERT_EQ(model.rows.size(), 5u) << all;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(model.rows[static_cast<size_t>(i)], (WindowListRow{-1, i})) << all;
        EXPECT_TRUE(model.counts.empty());
    }
}

TEST_F(WindowRows, TheKeyChangesWithEverythingShown) {
    // Applies one change to fresh copies before building, so no change leaks into the next key.
    const auto key = [this](auto change, bool all = true, std::wstring collapsed = L"", HWND foreground = nullptr) {
        std::vector<TopWindow> windows = Windows();
        std::vector<VDesktop> list = desktops;
        std::wstring current = Id(1);
        change(windows, list, current);
        return korv::BuildWindowList(windows, all, list, current, collapsed, foreground).key;
    };
    const auto same = [](std::vector<TopWindow>&, std::vector<VDesktop>&, std::wstring&) {};
    const std::wstring base = key(same);
    // Equal input must give an equal key; without this the inequalities below would prove nothing.
    EXPECT_EQ(key(same), base);
    EXPECT_NE(key(same, false), base);
    EXPECT_NE(key(same, true, Id(0)), base);
    EXPECT_NE(key(same, true, L"", H(3)), base) << "the foreground window";
    EXPECT_NE(key([](auto& w, auto&, auto&) { w[0].title = L"uno"; }), base);
    EXPECT_NE(key([](auto& w, auto&, auto&) { w[0].minimised = true; }), base);
    EXPECT_NE(key([](auto& w, auto&, auto&) { std::swap(w[0], w[2]); }), base);
    EXPECT_NE(key([](auto& w, auto&, auto&) { w[2].desktopId = Id(2); }), base);
    EXPECT_NE(key([](auto&, auto& d, auto&) { d[2].name = L"Full"; }), base);
    // Making Id(0) current also moves "three", which has no desktop id, from desktop 1 to desktop
    // 0.
    EXPECT_NE(key([](auto&, auto&, auto& c) { c = Id(0); }), base);
    EXPECT_EQ(key([](auto& w, auto&, auto&) { w[0].processPath = L"c:\\x.exe"; }), base) << "the path is not shown";
}

}  // namespace
