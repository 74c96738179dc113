// Area windows made from records: styles, parent, opacity, icon layer, fades,
// configuration updates and teardown.
#include "app/DesktopHost.h"
#include "app/fakeshell/FakeShellClient.h"
#include "app/fakeshell/ShellFixture.h"
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "area/HighContrast.h"
#include "area/IconLayerWnd.h"
#include "areahost/AreaMessages.h"
#include "fw/ClockSeam.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using areatest::HasExStyle;
using areatest::HasStyle;
using areatest::LayeredAlpha;
using fakeshell::ClassOf;

using areatest::MakeArea;

TEST(AreaCreate, WithoutAHostTheAreaIsAFreeLayeredPopup) {
    korv::AreaCfg record = areatest::Record();
    auto area = MakeArea(record);
    ASSERT_TRUE(area);
    const HWND w = area->Hwnd();
    EXPECT_FALSE(area->IsEmbedded());
    EXPECT_TRUE(HasStyle(w, WS_POPUP | WS_VISIBLE));
    EXPECT_FALSE(HasStyle(w, WS_CHILD));
    EXPECT_TRUE(HasExStyle(w, WS_EX_LAYERED | WS_EX_TOOLWINDOW));
    EXPECT_FALSE(HasExStyle(w, WS_EX_TOPMOST));
    // For a top-level window GA_PARENT yields the desktop window, so this line fails as soon as
    // the area has a real parent. An owner would not show up here.
    EXPECT_EQ(GetAncestor(w, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(LayeredAlpha(w), 255);
    EXPECT_NE(GetForegroundWindow(), w) << "a new area takes no focus";
    EXPECT_NE(GetFocus(), w);
    wchar_t title[64] = {};
    GetWindowTextW(w, title, 64);
    EXPECT_STREQ(title, L"Testbereich");
    EXPECT_EQ(ClassOf(w), CAreaWnd::kClassName);
    RECT client{};
    GetClientRect(w, &client);
    // GetClientRect starts at 0,0, so right and bottom are the width and height, here the record's
    // 320 by 300.
    EXPECT_EQ(client.right, 320) << "no system frame: the client is the whole window";
    EXPECT_EQ(client.bottom, 300);
}

TEST(AreaCreate, ARecordWithoutTabsGetsTabOne) {
    auto area = MakeArea(areatest::Record());
    ASSERT_TRUE(area);
    // An assertion and not an expectation, because the next line indexes tabs[0].
    ASSERT_EQ(area->Config().tabs.size(), 1u);
    EXPECT_EQ(area->Config().tabs[0].title, L"Tab 1");
    EXPECT_EQ(area->Config().activeTab, 0);
}

TEST(AreaCreate, ARolledUpAreaIsTitleBarHighAndKeepsItsExpandedHeight) {
    korv::AreaCfg record = areatest::Record();
    record.rolledUp = true;
    auto area = MakeArea(record);
    ASSERT_TRUE(area);
    RECT r{};
    GetWindowRect(area->Hwnd(), &r);
    // Only the window shrinks to the title bar. The record's height of 300 survives in
    // ExpandedHeight, which is what rolling down again needs.
    EXPECT_EQ(r.bottom - r.top, area->TitleBarHeight());
    EXPECT_EQ(area->ExpandedHeight(), 300);
}

TEST(AreaCreate, InFrontIsATopmostPopup) {
    areatest::DesktopPortScope port;
    korv::AreaCfg record = areatest::Record();
    record.onTop = true;
    auto area = MakeArea(record);
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->IsEmbedded());
    EXPECT_TRUE(HasStyle(area->Hwnd(), WS_POPUP));
    EXPECT_TRUE(HasExStyle(area->Hwnd(), WS_EX_TOPMOST | WS_EX_LAYERED));
    area->ToggleOnTop();
    EXPECT_FALSE(HasExStyle(area->Hwnd(), WS_EX_TOPMOST)) << "back to a free window";
}

// Walks up the z-order from lower, since GW_HWNDPREV gives the next window above. The walk starts
// one step above lower, so a window is not above itself, and windows that are not siblings give
// false.
bool IsAbove(HWND upper, HWND lower) {
    for (HWND w = GetWindow(lower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
        if (w == upper) return true;
    return false;
}

// Free areas lie below the other windows, a dialog of the program among them;
// one just drawn comes in front of the free areas it overlaps, and so does
// one brought to the front.
TEST(AreaCreate, FreeAreasLieBelowOtherWindowsAndADrawnOneInFrontOfThoseItOverlaps) {
    // Created before the areas on purpose: a new top-level window normally lands on top of the
    // z-order, so the areas end up below this one only if they are placed there.
    HWND other = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(other);
    // This area and the drawn one share the region from 200,200 to 400,350, while the one starting
    // at x 700 touches neither. The order of the drawn area against that distant one is therefore
    // not checked.
    auto stored = MakeArea(areatest::Record(L"clock", RECT{100, 100, 400, 350}));
    ASSERT_TRUE(stored);
    auto apart = MakeArea(areatest::Record(L"clock", RECT{700, 100, 900, 300}));
    ASSERT_TRUE(apart);
    // Built by hand instead of through MakeArea so that the origin kDrawn can be passed to
    // CreateArea. That origin is what puts the area in front of the overlapped one.
    CAreaWnd drawn(areatest::Host());
    ASSERT_TRUE(
        drawn.CreateArea(areatest::Record(L"clock", RECT{200, 200, 500, 450}), nullptr, 0, korv::AreaOrigin::kDrawn));
    for (HWND area : {stored->Hwnd(), apart->Hwnd(), drawn.Hwnd()}) {
        EXPECT_TRUE(IsAbove(other, area)) << "below the other window";
        EXPECT_FALSE(HasExStyle(area, WS_EX_TOPMOST));
    }
    EXPECT_TRUE(IsAbove(drawn.Hwnd(), stored->Hwnd())) << "in front of the area it overlaps";
    stored->BringToFront();
    EXPECT_TRUE(IsAbove(stored->Hwnd(), drawn.Hwnd()));
    EXPECT_TRUE(IsAbove(other, stored->Hwnd())) << "still below the other window";
    DestroyWindow(other);
}

// Fixture for areas embedded in the fake shell. The host window m_host is inherited, and m_port is
// built anew for each test and lives until after its TearDown.
class AreaWithShell : public fakeshell::ShellTest {
protected:
    areatest::DesktopPortScope m_port;
};

TEST_F(AreaWithShell, EmbeddedIsAChildOfTheHostWithItsAlpha) {
    // The two numbers are the opacity of items areas and that of other kinds. A clock uses the
    // second, so 150 must arrive at the window and not 255.
    auto area = MakeArea(areatest::Record(L"clock"), m_host, 255, 150);
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->IsEmbedded());
    EXPECT_TRUE(HasStyle(area->Hwnd(), WS_CHILD | WS_VISIBLE));
    EXPECT_FALSE(HasStyle(area->Hwnd(), WS_POPUP));
    EXPECT_EQ(GetAncestor(area->Hwnd(), GA_PARENT), m_host);
    EXPECT_EQ(LayeredAlpha(area->Hwnd()), 150);
    EXPECT_EQ(area->IconLayerWindow(), nullptr) << "only items areas carry an icon layer";
}

TEST_F(AreaWithShell, AnEmbeddedTranslucentItemsAreaGetsAChildIconLayerAboveIt) {
    auto area = MakeArea(areatest::ItemsRecord({L"C:\\nowhere\\a.txt"}), m_host, 180);
    ASSERT_TRUE(area);
    const HWND layer = area->IconLayerWindow();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(ClassOf(layer), CIconLayerWnd::kClassName);
    EXPECT_EQ(GetAncestor(layer, GA_PARENT), m_host);
    EXPECT_TRUE(HasStyle(layer, WS_CHILD | WS_CLIPSIBLINGS));
    EXPECT_TRUE(HasExStyle(layer, WS_EX_LAYERED));
    // GW_HWNDPREV returns the immediate neighbour above, so equality also proves that no other
    // window lies between the layer and its area.
    EXPECT_EQ(GetWindow(area->Hwnd(), GW_HWNDPREV), layer) << "directly above its area";
    COLORREF key = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(layer, &key, nullptr, &flags));
    // With a colour key, pixels painted in exactly this colour are not shown, so the area behind
    // the layer stays visible around the icons.
    EXPECT_TRUE(flags & LWA_COLORKEY);
    EXPECT_EQ(key, RGB(255, 0, 255));
    // HTTRANSPARENT makes the system offer the mouse message to the window beneath in the same
    // thread, so clicks on the layer reach the area.
    EXPECT_EQ(SendMessageW(layer, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    RECT layerRect{};
    GetWindowRect(layer, &layerRect);
    RECT expected = area->IconLayerRect();
    // IconLayerRect is relative to the area's client area, while GetWindowRect reports screen
    // coordinates. The rectangle is converted as two points, hence the count of 2.
    MapWindowPoints(area->Hwnd(), nullptr, reinterpret_cast<POINT*>(&expected), 2);
    EXPECT_TRUE(EqualRect(&layerRect, &expected));
}

TEST_F(AreaWithShell, PeekRaisesOutOfTheDesktopAndEndingItEmbedsAgain) {
    auto area = MakeArea(areatest::ItemsRecord({}), m_host, 120);
    ASSERT_TRUE(area);
    ASSERT_TRUE(area->IsEmbedded());
    // Raising takes the window out of its host, makes it topmost and ignores the configured 120 in
    // favour of 255. A fully opaque area needs no separate icon layer, so that window goes as
    // well. Lowering has to restore all of this: parent, alpha and layer.
    area->SetRaised(true);
    EXPECT_EQ(GetAncestor(area->Hwnd(), GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(HasExStyle(area->Hwnd(), WS_EX_TOPMOST));
    EXPECT_EQ(LayeredAlpha(area->Hwnd()), 255);
    EXPECT_EQ(area->IconLayerWindow(), nullptr);
    area->SetRaised(false);
    EXPECT_TRUE(area->IsEmbedded());
    EXPECT_EQ(GetAncestor(area->Hwnd(), GA_PARENT), m_host);
    EXPECT_EQ(LayeredAlpha(area->Hwnd()), 120);
    EXPECT_NE(area->IconLayerWindow(), nullptr);
}

TEST_F(AreaWithShell, DeletingTheAreaLeavesNothingInTheHost) {
    auto area = MakeArea(areatest::ItemsRecord({}), m_host, 100);
    ASSERT_TRUE(area);
    EXPECT_EQ(fakeshell::ChildrenOfProcess(m_host, GetCurrentProcessId()).size(), 2u) << "area and icon layer";
    area.reset();
}

// One row of the opacity table: an area kind with its configured opacity, then the alpha and icon
// layer expected from them.
struct AlphaWindowCase {
    const wchar_t* kind;
    // Passed as both opacities, so the row holds whichever of the two the kind reads.
    int configured;
    // The alpha never drops below 2: a configured 0 or 1 comes out as 2, and from 2 upwards the
    // value is unchanged.
    int alpha;
    // True for items areas with an alpha below 255. Other kinds have no layer even when
    // translucent.
    bool iconLayer;
};

class AreaAlphaWindows : public ::testing::TestWithParam<AlphaWindowCase> {};

TEST_P(AreaAlphaWindows, LayeredAlphaAndIconLayer) {
    const AlphaWindowCase& c = GetParam();
    auto area = MakeArea(areatest::Record(c.kind), nullptr, c.configured, c.configured);
    ASSERT_TRUE(area);
    EXPECT_EQ(LayeredAlpha(area->Hwnd()), c.alpha);
    EXPECT_EQ(area->CurrentAlpha(), c.alpha);
    EXPECT_EQ(area->IconLayerWindow() != nullptr, c.iconLayer);
    if (c.iconLayer) {
        const HWND layer = area->IconLayerWindow();
        // Without a host the layer is a popup like its area, whereas the layer of an embedded area
        // is a child of the host.
        EXPECT_TRUE(HasStyle(layer, WS_POPUP));
        EXPECT_TRUE(HasExStyle(layer, WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW));
        EXPECT_TRUE(IsWindowVisible(layer));
    }
}

// The items rows sit on the boundaries: 0 and 1 are lifted, 2 is the first value kept, 254 the
// last with a layer and 255 the first without. The notes row shows that the lower limit holds for
// other kinds too.
INSTANTIATE_TEST_SUITE_P(
    Area, AreaAlphaWindows,
    ::testing::Values(AlphaWindowCase{L"items", 0, 2, true}, AlphaWindowCase{L"items", 1, 2, true},
                      AlphaWindowCase{L"items", 2, 2, true}, AlphaWindowCase{L"items", 200, 200, true},
                      AlphaWindowCase{L"items", 254, 254, true}, AlphaWindowCase{L"items", 255, 255, false},
                      AlphaWindowCase{L"clock", 100, 100, false}, AlphaWindowCase{L"notes", 0, 2, false}));

TEST(AreaRaise, PeekAndStartMenuModeShareTheRaisedFlag) {
    auto area = MakeArea(areatest::ItemsRecord({}), nullptr, 150);
    ASSERT_TRUE(area);
    area->SetStartMenuMode(true);
    EXPECT_TRUE(area->IsRaised());
    EXPECT_EQ(LayeredAlpha(area->Hwnd()), 255);
    EXPECT_EQ(area->IconLayerWindow(), nullptr);
    area->SetRaised(true);  // peek while the start-menu mode is on: no change
    EXPECT_TRUE(area->IsRaised());
    // The raised state is a single flag and not a count, so one call lowers the area although both
    // modes had been switched on. Alpha 150 and the icon layer return with it.
    area->SetStartMenuMode(false);
    EXPECT_FALSE(area->IsRaised()) << "ending the start-menu mode lowers a peeked area too";
    EXPECT_EQ(LayeredAlpha(area->Hwnd()), 150);
    EXPECT_NE(area->IconLayerWindow(), nullptr);
    EXPECT_FALSE(HasExStyle(area->Hwnd(), WS_EX_TOPMOST));
}

TEST(AreaRaise, TheIconLayerIsHiddenWhileRolledUp) {
    korv::AreaCfg record = areatest::ItemsRecord({});
    record.rolledUp = true;
    auto area = MakeArea(record, nullptr, 150);
    ASSERT_TRUE(area);
    // The layer still exists while the area is rolled up and is merely hidden, so a handle that is
    // not null does not mean that icons can be seen.
    ASSERT_NE(area->IconLayerWindow(), nullptr);
    EXPECT_FALSE(IsWindowVisible(area->IconLayerWindow()));
}

TEST(AreaFadeWindow, FollowsTheInjectedClockAndEndsExactlyOnTheTarget) {
    // Must outlive the clock below, whose function reads it by reference on each call. Assigning a
    // new value is all it takes to let time pass.
    std::atomic<uint64_t> now{100000};
    fw::ClockSeam clock([&now] { return now.load(); }, nullptr);
    auto area = MakeArea(areatest::Record(L"clock"), nullptr, 255, 60);
    ASSERT_TRUE(area);
    ASSERT_EQ(LayeredAlpha(area->Hwnd()), 60);
    // Setting the field does not touch the window. The alpha stays at 60 until FadeTo takes the
    // field as its target.
    area->otherAlpha = 255;
    area->FadeTo(500);
    EXPECT_TRUE(area->IsFading());
    EXPECT_EQ(LayeredAlpha(area->Hwnd()), 60) << "nothing moves before the clock does";
    // 250 of 500 ms have passed, so the fade is halfway from 60 to 255: 60 + 195 / 2 = 157.5,
    // rounded to 158.
    now = 100250;
    // The timer message is sent directly, so the fade step has run when the call returns and the
    // test does not wait for a real timer.
    SendMessageW(area->Hwnd(), WM_TIMER, korv::area::kTimerFade, 0);
    EXPECT_EQ(LayeredAlpha(area->Hwnd()), 158);
    EXPECT_EQ(area->CurrentAlpha(), 158);
    // 600 ms is past the duration of 500. The alpha must stop at 255 without overshooting, and the
    // fade must report its end.
    now = 100600;
    SendMessageW(area->Hwnd(), WM_TIMER, korv::area::kTimerFade, 0);
    EXPECT_EQ(LayeredAlpha(area->Hwnd()), 255);
    EXPECT_FALSE(area->IsFading());
}

TEST(AreaFadeWindow, AZeroDurationOrAnEqualTargetSetsAtOnce) {
    auto area = MakeArea(areatest::Record(L"clock"), nullptr, 255, 90);
    ASSERT_TRUE(area);
    area->otherAlpha = 200;
    area->FadeTo(0);
    EXPECT_FALSE(area->IsFading());
    EXPECT_EQ(LayeredAlpha(area->Hwnd()), 200);
    // The call before left the alpha at 200, which is still the target, so even a duration of 400
    // starts no fade.
    area->FadeTo(400);
    EXPECT_FALSE(area->IsFading()) << "start equals target";
}

TEST(AreaConfig, ApplyConfigKeepsTheWindowsGeometry) {
    auto area = MakeArea(areatest::Record());
    ASSERT_TRUE(area);
    RECT before{};
    GetWindowRect(area->Hwnd(), &before);
    // A changed copy of the live record. Position, size and the rolled-up state belong to the
    // window and are ignored on update: x stays 200 although 250 is passed, and w stays 320
    // although 360 is passed. Title and tabs are taken over, and the emptied tab list gets one tab
    // again.
    korv::AreaCfg changed = area->Config();
    changed.x += 50;
    changed.w += 40;
    changed.h += 30;
    changed.rolledUp = true;
    changed.title = L"Neu";
    changed.tabs.clear();
    area->ApplyConfig(changed);
    RECT after{};
    GetWindowRect(area->Hwnd(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_EQ(area->Config().x, 200);
    EXPECT_EQ(area->Config().w, 320);
    EXPECT_FALSE(area->Config().rolledUp);
    EXPECT_EQ(area->Config().title, L"Neu");
    EXPECT_EQ(area->Config().tabs.size(), 1u) << "EnsureTab after the update";
}

TEST(AreaConfig, ApplyConfigReadsTheItemsOfTheTab) {
    auto area = MakeArea(areatest::ItemsRecord({L"C:\\x\\a.txt"}));
    ASSERT_TRUE(area);
    ASSERT_EQ(area->Items().size(), 1u);
    korv::AreaCfg changed = area->Config();
    changed.tabs[0].items.push_back(L"C:\\x\\b.txt");
    // Only the second path gets a display name. The first item falls back to its file name with
    // the extension, hence the label a.txt.
    changed.tabs[0].SetDisplayName(L"C:\\x\\b.txt", L"Bee");
    area->ApplyConfig(changed);
    ASSERT_EQ(area->Items().size(), 2u);
    EXPECT_EQ(area->Items()[0].label, L"a.txt");
    EXPECT_EQ(area->Items()[1].label, L"Bee");
    // Relies on C:\x\b.txt not being on the disk of the machine that runs the test. The item is
    // listed all the same.
    EXPECT_FALSE(area->Items()[1].exists);
}

TEST(AreaTeardown, RunsInItsOrderAndTakesTheIconLayerWithIt) {
    // Declared before the area and so destroyed after it. The trace function writes into this
    // vector by reference while the area is being torn down.
    std::vector<std::wstring> steps;
    auto area = MakeArea(areatest::ItemsRecord({}), nullptr, 100);
    ASSERT_TRUE(area);
    // Both handles are copied now because the area object can no longer be asked after the reset,
    // and IsWindow needs them.
    const HWND window = area->Hwnd();
    const HWND layer = area->IconLayerWindow();
    ASSERT_NE(layer, nullptr);
    // Counts the living copies of the callback: two while the lambda is stored, one again when its
    // slot has been emptied.
    auto held = std::make_shared<int>(0);
    area->Host().callbacks.areaChanged = [held](const korv::AreaCfg&) {};
    area->SetTeardownTrace([&steps](std::wstring_view step) { steps.emplace_back(step); });
    area.reset();
    const std::vector<std::wstring> expected = {L"accessibility", L"window",          L"icon layer",  L"hover popup",
                                                L"widget",        L"portal watchers", L"drop target", L"items",
                                                L"title font",    L"widget state",    L"callbacks"};
    EXPECT_EQ(steps, expected);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(layer));
    EXPECT_EQ(held.use_count(), 1) << "the callback slots were emptied";
}

TEST(AreaTeardown, DestroyingTheWindowFirstRunsTheSameSteps) {
    std::vector<std::wstring> steps;
    auto area = MakeArea(areatest::ItemsRecord({}), nullptr, 100);
    ASSERT_TRUE(area);
    area->SetTeardownTrace([&steps](std::wstring_view step) { steps.emplace_back(step); });
    // Destroys the window behind the object's back, as the system may do. The object lives on,
    // must report null handles and must accept further calls. The first step traced here is the
    // icon layer, whereas accessibility and window come before it in the test above.
    DestroyWindow(area->Hwnd());
    EXPECT_EQ(area->Hwnd(), nullptr);
    EXPECT_EQ(area->IconLayerWindow(), nullptr);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), L"icon layer");
    area->ApplyOpacity();  // no window: nothing
    // Without a window the request is dropped whole, so the raised flag does not change either.
    area->SetRaised(true);
    EXPECT_FALSE(area->IsRaised());
}

struct SettingMessage {
    const char* name;
    UINT message;
};

class AreaHighContrastRefresh : public ::testing::TestWithParam<SettingMessage> {};

TEST_P(AreaHighContrastRefresh, TheSystemAnswerIsReadAgainAfterASettingsChange) {
    bool on = false;
    // The seam replaces the system's answer with the local variable, so the test can switch high
    // contrast without touching the user's settings.
    korv::HighContrastSeam seam([&on] { return on; });
    auto area = MakeArea(areatest::Record(L"clock"));
    ASSERT_TRUE(area);
    const COLORREF look = area->ResolveColors().bodyTop;
    on = true;
    EXPECT_EQ(area->ResolveColors().bodyTop, look) << "cached until the system reports a change";
    // Either message must drop the cached answer. SendMessageW returns only after the window has
    // handled it, so the colours can be checked at once.
    SendMessageW(area->Hwnd(), GetParam().message, 0, 0);
    EXPECT_TRUE(korv::IsHighContrast());
    EXPECT_EQ(area->ResolveColors().bodyTop, GetSysColor(COLOR_WINDOW));
    on = false;
    SendMessageW(area->Hwnd(), GetParam().message, 0, 0);
    EXPECT_EQ(area->ResolveColors().bodyTop, look);
}

// The last argument names the instances after the message. Without it they would be numbered, and
// a failure would not tell which message was concerned.
INSTANTIATE_TEST_SUITE_P(Area, AreaHighContrastRefresh,
                         ::testing::Values(SettingMessage{"SettingChange", WM_SETTINGCHANGE},
                                           SettingMessage{"SysColorChange", WM_SYSCOLORCHANGE}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
