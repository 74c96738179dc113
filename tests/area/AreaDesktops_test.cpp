// A desktops area over the desktop host's own functions, with the virtual
// desktops written into the registry as the shell keeps them and the shell's
// service stood in for (absent, as on a system without it): the rows and
// names it lists, a click that falls back to the switch keys (recorded, not
// sent), a switch that fails both ways, and the rows offered to assistive
// technology.
#include "app/DesktopHost.h"
#include "app/VirtualDesktopKeys.h"
#include "app/VirtualDesktopService.h"
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "areahost/AreaMessages.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "support/LogScope.h"
#include "support/MessagePump.h"
#include "support/UiLanguage.h"
#include "widgets/desktops/DesktopsWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using apptest::DesktopIdOf;

class AreaDesktops : public testing::Test {
protected:
    void SetUp() override {
        if (!m_keys.Take()) GTEST_SKIP() << "virtual-desktop keys exist in this profile; they are left alone";
        ASSERT_TRUE(apptest::SetDesktopList({1, 2, 3}));
        ASSERT_TRUE(apptest::SetCurrentDesktop(2));
        ASSERT_TRUE(korv::dhost::SetDesktopName(DesktopIdOf(3), L"Mail"));
    }
    void TearDown() override {
        area.reset();
        if (m_keys.Owned()) m_keys.Release();
    }
    korv::DesktopsWidget& Widget() {
        auto* widget = dynamic_cast<korv::DesktopsWidget*>(&area->AreaWidget());
        EXPECT_NE(widget, nullptr);
        return *widget;
    }
    void MakeDesktopsArea() {
        area = areatest::MakeArea(areatest::Record(L"desktops"));
        ASSERT_NE(area, nullptr);
        areatest::Paint(*area);
    }
    void ClickRow(int row) {
        const RECT r = Widget().Rows().Rects()[static_cast<size_t>(row)];
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(area->Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(area->Hwnd(), WM_LBUTTONUP, 0, at);
    }

    korvtest::UiLanguage english{L"en"};
    areatest::DesktopPortScope realPort;
    // The shell's service is not there: the switch must fall back to the keys.
    korv::vdesk::VirtualDesktopComSeam noService{[](REFCLSID, DWORD, REFIID, void** out) {
        *out = nullptr;
        return REGDB_E_CLASSNOTREG;
    }};
    std::vector<std::vector<INPUT>> batches;
    UINT taken = 1000;  // inputs SendInput takes per batch
    korv::dhost::SendInputSeam keys{[this](UINT count, const INPUT* inputs) {
        batches.emplace_back(inputs, inputs + count);
        return std::min(count, taken);
    }};
    int boxes = 0;
    fw::MessageBoxSeam noBox{[this](HWND, const std::wstring&, const std::wstring&, UINT) {
        ++boxes;
        return IDOK;
    }};
    std::unique_ptr<CAreaWnd> area;

private:
    apptest::DesktopKeysClaim m_keys;
};

// "C+ W+ R+ R- W- C-" for a batch.
std::string Keys(const std::vector<INPUT>& batch) {
    std::string s;
    for (const INPUT& in : batch) {
        if (!s.empty()) s += ' ';
        switch (in.ki.wVk) {
            case VK_LCONTROL:
                s += 'C';
                break;
            case VK_LWIN:
                s += 'W';
                break;
            case VK_LEFT:
                s += 'L';
                break;
            case VK_RIGHT:
                s += 'R';
                break;
            default:
                s += '?';
        }
        s += (in.ki.dwFlags & KEYEVENTF_KEYUP) ? '-' : '+';
    }
    return s;
}

TEST_F(AreaDesktops, ListsTheRegistryDesktopsWithTheirNamesAndMarksTheCurrent) {
    MakeDesktopsArea();
    const std::vector<korv::VDesktop>& list = Widget().Desktops();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, DesktopIdOf(1));
    EXPECT_EQ(list[0].name, L"");
    EXPECT_EQ(list[2].name, L"Mail");
    EXPECT_EQ(Widget().Rows().Rects().size(), 3u);

    // The rows after the tabs, for assistive technology; invoking one switches.
    std::vector<std::wstring> names;
    int selected = -1;
    for (int i = 0; i < area->GetChildCount(); ++i) {
        acc::AccChild child;
        ASSERT_TRUE(area->GetChild(i, child));
        if (child.kind != acc::kAccEntry) continue;
        if (child.selected) selected = static_cast<int>(names.size());
        names.push_back(child.name);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Desktop 1", fw::FormatText(korv::Tr(925), {L"Desktop 2"}), L"Mail"}));
    EXPECT_EQ(selected, 1);
}

TEST_F(AreaDesktops, AClickOnAnotherDesktopFallsBackToTheSwitchKeys) {
    MakeDesktopsArea();
    ClickRow(0);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(Keys(batches[0]), "C+ W+ L+ L- W- C-");
    ClickRow(1);
    EXPECT_EQ(batches.size(), 1u) << "the current desktop";
    ClickRow(2);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(Keys(batches[1]), "C+ W+ R+ R- W- C-");
    EXPECT_EQ(boxes, 0);
}

TEST_F(AreaDesktops, ASwitchNeitherWayCarriesOutIsLoggedWithoutABox) {
    korvtest::LogScope log;
    taken = 0;
    MakeDesktopsArea();
    ClickRow(2);
    EXPECT_EQ(batches.size(), 1u);
    EXPECT_EQ(log.Count(korv::Tr(926)), 1);
    EXPECT_EQ(boxes, 0);
    // Invoked as an accessible row, the same.
    int first = -1;
    for (int i = 0; i < area->GetChildCount() && first < 0; ++i) {
        acc::AccChild child;
        if (area->GetChild(i, child) && child.kind == acc::kAccEntry) first = i;
    }
    ASSERT_GE(first, 0);
    area->InvokeChild(first);
    EXPECT_EQ(batches.size(), 2u);
    EXPECT_EQ(log.Count(korv::Tr(926)), 2);
}

TEST_F(AreaDesktops, ARemovedDesktopAndANewNameReachTheAreaWithItsTimer) {
    MakeDesktopsArea();
    ASSERT_TRUE(apptest::SetDesktopList({1, 2}));
    ClickRow(2);
    EXPECT_TRUE(batches.empty()) << "the list was read again before the switch";
    ASSERT_TRUE(korv::dhost::SetDesktopName(DesktopIdOf(1), L"Home"));
    SendMessageW(area->Hwnd(), WM_TIMER, korv::area::kTimerDesktops, 0);
    ASSERT_EQ(Widget().Desktops().size(), 2u);
    EXPECT_EQ(Widget().Desktops()[0].name, L"Home");
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(area->Hwnd(), &update, FALSE)) << "repainted";
}

}  // namespace
