// A web page area over the recording web-view backend: the page is created
// through the area window's private messages and placed over its body, a
// right-click into the page opens the area's own menu, rolling the area up
// hides the page, and the page goes with the window. Then the same area on
// the suite's stand-in for the WebView2 runtime, found as a runtime folder,
// with no seam between the widget and the runtime's interfaces: also every
// way the area moves reaching the runtime, and a runtime without the
// context-menu event.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "areahost/AreaMessages.h"
#include "core/ShellOpen.h"
#include "fw/PopupMenu.h"
#include "support/EnvScope.h"
#include "support/LogScope.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "widgets/web/FakeRuntimeClient.h"
#include "widgets/web/FakeWebView.h"
#include "widgets/web/WebPageWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives a real html area through two substitutes for the browser: a recording backend whose
// asynchronous steps the fixture completes by hand, and a fake runtime that writes a journal of
// the interface calls it gets. Each fixture's setup pumps messages until the page exists, so a
// test body starts with a live page. The tests then act on the area or the page's window and
// compare the recorded calls. Effects that arrive through the queue are awaited with PumpUntil;
// the absence of an effect is checked after the queue is emptied. Seams and environment variables
// have to be in place before the area is made.
class AreaWebPage : public testing::Test {
protected:
    void SetUp() override {
        korv::AreaCfg record = areatest::Record(L"html");
        record.url = L"example.com";
        area = areatest::MakeArea(record);
        ASSERT_NE(area, nullptr);
        // The request for the environment goes out through the area's private messages, so the
        // loop has to run until the fake holds a completion to call.
        ASSERT_TRUE(korvtest::PumpUntil([&] { return web.environmentDone != nullptr; }));
        web.CompleteEnvironment();
        // The controller is requested only after the environment has been delivered, hence a
        // second wait; the two completions cannot be swapped.
        ASSERT_TRUE(korvtest::PumpUntil([&] { return web.controllerDone != nullptr; }));
        web.CompleteController();
        // Waits for both sides: the fake's page object is alive, and the widget has taken it over.
        ASSERT_TRUE(korvtest::PumpUntil([&] { return !web.page.expired() && Widget().HasWebView(); }));
    }
    // The cast to a reference throws when the area holds another kind of widget, so a wrong kind
    // ends the test instead of giving a bad pointer.
    korv::WebPageWidget& Widget() { return dynamic_cast<korv::WebPageWidget&>(area->AreaWidget()); }

    // Members are built from top to bottom and destroyed in reverse. The folder exists before the
    // variable names it, the fake before the seam asks for its maker, and the area, declared last,
    // goes first while everything it uses is still there.
    korvtest::TempDir data;
    korvtest::EnvScope dataDir{L"KORV_DATA_DIR", data.Path()};
    webtest::FakeWeb web;
    korv::WebViewBackendSeam backend{web.Maker()};
    std::unique_ptr<CAreaWnd> area;
};

TEST_F(AreaWebPage, ThePageCoversTheBodyAndARightClickGivesTheAreasMenu) {
    // The fake keeps only weak references; locking them gives the test its own hold on the objects
    // while it reads their records.
    const auto page = web.page.lock();
    const auto controller = web.controller.lock();
    ASSERT_TRUE(page && controller);
    // The whole list is compared, so a second controller or another parent window would fail as
    // well.
    EXPECT_EQ(web.parents, (std::vector<HWND>{area->Hwnd()}));
    EXPECT_EQ(page->navigations, (std::vector<std::wstring>{L"https://example.com"}));
    const RECT body = area->BodyRect();
    ASSERT_FALSE(controller->bounds.empty());
    // Bounds are recorded on every placement, and the last entry is the one in force. The page
    // starts at the body's top edge but two pixels in from its left.
    EXPECT_EQ(controller->bounds.back().top, body.top);
    EXPECT_EQ(controller->bounds.back().left, body.left + 2);

    int menus = 0;
    // Takes the place of the tracking of the pop-up menu, so no modal menu loop blocks the test.
    // The returned 0 means that no command was chosen.
    fw::MenuTrackSeam seam([&](HMENU menu, HWND owner, POINT) {
        ++menus;
        EXPECT_EQ(owner, area->Hwnd());
        EXPECT_GT(GetMenuItemCount(menu), 0);
        return 0u;
    });
    korv::WebContextMenuArgs args;
    // Calls the handler the widget registered. The handled flag is read straight after the call,
    // as the browser would read it; the area's menu may come later through the queue, so it is
    // awaited.
    page->contextMenu(args);
    EXPECT_TRUE(args.handled) << "the browser shows no menu of its own";
    ASSERT_TRUE(korvtest::PumpUntil([&] { return menus == 1; }));
}

TEST_F(AreaWebPage, RollingUpHidesThePageAndTheWindowTakesItAlong) {
    // Holding the controller here keeps its records readable after the area has been destroyed
    // below.
    const auto controller = web.controller.lock();
    area->ToggleRollUp();
    korvtest::PumpPending();
    EXPECT_FALSE(controller->visibility.back());
    area->ToggleRollUp();
    korvtest::PumpPending();
    EXPECT_TRUE(controller->visibility.back());
    area.reset();
    // Exactly one close: the teardown of the widget and that of the window must not both close the
    // controller.
    EXPECT_EQ(controller->closes, 1);
}

// The lines appear in the journal in this order, others between them.
testing::AssertionResult InOrder(const std::vector<std::wstring>& journal, const std::vector<std::wstring>& lines) {
    // One position moves forward through the journal and never back. With the journal a, x, b the
    // lines a, b match at 0 and 2; the lines b, a fail, since nothing is left after b. An empty
    // list of lines passes.
    size_t at = 0;
    for (const std::wstring& line : lines) {
        while (at < journal.size() && journal[at] != line)
            ++at;
        // The journal ran out: the message names the first line not found after its predecessors
        // and prints the whole journal for comparison.
        if (at == journal.size()) {
            std::wstring all;
            for (const std::wstring& j : journal)
                all += j + L"\n";
            return testing::AssertionFailure()
                   << "missing or out of order: " << testing::PrintToString(line) << "\njournal:\n"
                   << testing::PrintToString(all);
        }
        // Steps past the match, so a line listed twice needs two entries in the journal.
        ++at;
    }
    return testing::AssertionSuccess();
}

using areatest::MonitorsScope;

// Two screens side by side that meet at x = 1600. The second rectangle of each ends 40 pixels
// higher, as a work area does above a taskbar.
const MonitorsScope::Screen kLeftScreen{{0, 0, 1600, 1000}, {0, 0, 1600, 960}};
const MonitorsScope::Screen kRightScreen{{1600, 0, 3200, 1000}, {1600, 0, 3200, 960}};

// Creates the area against the fake runtime and leaves its page window in a member, so that tests
// can post mouse input to it. The seams count the area's menus and collect what is handed to the
// shell.
class AreaOnTheRuntime : public testing::Test {
protected:
    void SetUp() override {
        // Checked first, so that a runtime that did not load ends the setup here and not in a wait
        // for a page that cannot come.
        ASSERT_TRUE(runtime.Loaded());
        korv::AreaCfg record = areatest::Record(L"html");
        record.url = L"example.com/start";
        // Gives the area a reload timer of 30 seconds. The tests do not wait for it but post the
        // timer message themselves.
        record.refreshSec = 30;
        area = areatest::MakeArea(record);
        ASSERT_NE(area, nullptr);
        // The navigation is the last step of the creation, so once it is in the journal the page's
        // window can be looked up.
        ASSERT_TRUE(korvtest::PumpUntil([&] { return runtime.Count(L"navigated https://example.com/start") == 1; }));
        page = FindWindowExW(area->Hwnd(), nullptr, L"KorvFakeWebView2", nullptr);
        ASSERT_NE(page, nullptr);
    }
    int Reloads() const { return runtime.Count(L"WebView.Reload"); }

    // The order matters here too: variables, monitors, the runtime and the seams are set up before
    // an area can exist, and they outlive it.
    korvtest::TempDir data;
    korvtest::EnvScope dataDir{L"KORV_DATA_DIR", data.Path()};
    korvtest::EnvScope folder{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", webtest::FakeRuntimeFolder()};
    korvtest::LogScope log;
    MonitorsScope monitors{{kLeftScreen, kRightScreen}};
    webtest::FakeRuntime runtime;
    std::vector<korv::ShellOpenRequest> opened;
    // Answers true, as for a successful open, without starting anything; the request is kept for
    // the test.
    korv::ShellOpenSeam shell{[this](const korv::ShellOpenRequest& r) {
        opened.push_back(r);
        return true;
    }};
    int menus = 0;
    // Counts only menus owned by the area's window. The area is declared further down, but the
    // function reads it only when a menu is tracked, after the setup has made it.
    fw::MenuTrackSeam menu{[this](HMENU, HWND owner, POINT) {
        if (owner == area->Hwnd()) ++menus;
        return 0u;
    }};
    std::unique_ptr<CAreaWnd> area;
    // A plain handle without ownership; the window goes with the area.
    HWND page = nullptr;
};

TEST_F(AreaOnTheRuntime, ThePageIsMadeSetUpAndPlacedThroughTheRuntime) {
    const RECT body = area->BodyRect();
    // The expected rectangle in the journal's notation, left, top, right, bottom: a body of
    // 4,24,300,200 gives 6,24,298,200.
    const std::wstring bounds = std::to_wstring(body.left + 2) + L"," + std::to_wstring(body.top) + L"," +
                                std::to_wstring(body.right - 2) + L"," + std::to_wstring(body.bottom);
    // The order is the point: the menu handler, the settings, the visibility and the bounds are in
    // place before the first navigation, so the first page already loads under them. The default
    // context menus stay on because the area answers them through the event.
    EXPECT_TRUE(InOrder(runtime.Journal(), {
                                               L"CreateWebViewEnvironmentWithOptionsInternal flag 1 kind 1 data " +
                                                   data.Path() + L"\\WebView2 options none",
                                               L"Environment.CreateCoreWebView2Controller in a window",
                                               L"Controller.get_CoreWebView2",
                                               L"WebView.add_ContextMenuRequested",
                                               L"WebView.get_Settings",
                                               L"Settings.put_AreDevToolsEnabled 0",
                                               L"Settings.put_IsStatusBarEnabled 0",
                                               L"Settings.put_IsZoomControlEnabled 0",
                                               L"Settings.put_AreDefaultContextMenusEnabled 1",
                                               L"Controller.put_IsVisible 1",
                                               L"Controller.put_Bounds " + bounds,
                                               L"WebView.Navigate https://example.com/start",
                                               L"navigated https://example.com/start",
                                           }));
    EXPECT_TRUE(runtime.Lines(L"unexpected").empty());
    EXPECT_EQ(log.Count(L"Webseiten-Bereiche: WebView2-Laufzeit " + webtest::FakeRuntimeLibrary()), 1);
    // The data folder passed to the runtime has really been created below the test's own folder.
    EXPECT_NE(GetFileAttributesW((data.Path() + L"\\WebView2").c_str()), INVALID_FILE_ATTRIBUTES);

    // The runtime's window lies over the body, inset at the sides.
    RECT placed{};
    GetWindowRect(page, &placed);
    // GetWindowRect answers in screen coordinates while the body rectangle is in the area's client
    // coordinates, so both corners are converted as two points.
    MapWindowPoints(nullptr, area->Hwnd(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, body.left + 2);
    EXPECT_EQ(placed.right, body.right - 2);
    EXPECT_EQ(placed.top, body.top);
    EXPECT_EQ(placed.bottom, body.bottom);
    // IsWindowVisible also answers false when a parent is hidden, so the page is held to it only
    // if the area itself is visible.
    EXPECT_TRUE(IsWindowVisible(page) || !IsWindowVisible(area->Hwnd()));
}

TEST_F(AreaOnTheRuntime, ARightClickIntoThePageGivesTheAreasMenu) {
    // Posted to the page's window and not to the area, so the click travels through the runtime
    // and comes back as its context-menu event.
    PostMessageW(page, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    PostMessageW(page, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
    ASSERT_TRUE(korvtest::PumpUntil([&] { return menus == 1; }));
    EXPECT_EQ(runtime.Count(L"context menu handled"), 1);
    EXPECT_EQ(runtime.Count(L"browser context menu shown"), 0);
}

TEST_F(AreaOnTheRuntime, ThePageGoesOnlyToWebAddressesAndItsNewWindowsToTheBrowser) {
    struct Case {
        const wchar_t* uri;
        const wchar_t* outcome;
    };
    const Case navigations[] = {
        {L"https://example.com/next", L"navigated "},
        {L"mailto:someone@example.com", L"navigation cancelled "},
        {L"file:///C:/Windows/win.ini", L"navigation cancelled "},
        {L"ms-settings:privacy", L"navigation cancelled "},
    };
    for (const Case& c : navigations) {
        ASSERT_TRUE(runtime.PageNavigates(c.uri));
        EXPECT_TRUE(korvtest::PumpUntil([&] { return runtime.Count(c.outcome + std::wstring(c.uri)) == 1; }))
            << testing::PrintToString(std::wstring(c.uri));
    }
    // Both requests count as handled, so the runtime opens no window for either. The difference
    // shows only in what reaches the shell.
    for (const wchar_t* uri : {L"https://example.com/pop", L"ms-settings:privacy"}) {
        ASSERT_TRUE(runtime.PageOpensWindow(uri));
        EXPECT_TRUE(korvtest::PumpUntil([&] { return runtime.Count(L"new window handled " + std::wstring(uri)) == 1; }))
            << testing::PrintToString(std::wstring(uri));
    }
    EXPECT_EQ(runtime.Count(L"browser opened a window https://example.com/pop"), 0);
    ASSERT_EQ(opened.size(), 1u) << "only the web address, in the default browser";
    EXPECT_EQ(opened[0].verb, L"open");
    EXPECT_EQ(opened[0].path, L"https://example.com/pop");
    EXPECT_EQ(opened[0].owner, area->Hwnd());
}

TEST_F(AreaOnTheRuntime, ItsTimerReloadsWhileTheBodyShowsAndTheAreaTakesThePageAlong) {
    PostMessageW(area->Hwnd(), WM_TIMER, korv::area::kTimerWebReload, 0);
    ASSERT_TRUE(korvtest::PumpUntil([&] { return Reloads() == 1; }));
    area->ToggleRollUp();
    korvtest::PumpPending();
    EXPECT_EQ(runtime.Lines(L"Controller.put_IsVisible").back(), L"Controller.put_IsVisible 0");
    // Something that should not happen cannot be awaited: the queue is emptied, so the tick has
    // been processed, and the count must still be 1.
    PostMessageW(area->Hwnd(), WM_TIMER, korv::area::kTimerWebReload, 0);
    korvtest::PumpPending();
    EXPECT_EQ(Reloads(), 1) << "not while rolled up";
    area->ToggleRollUp();
    korvtest::PumpPending();
    EXPECT_EQ(runtime.Lines(L"Controller.put_IsVisible").back(), L"Controller.put_IsVisible 1");
    PostMessageW(area->Hwnd(), WM_TIMER, korv::area::kTimerWebReload, 0);
    ASSERT_TRUE(korvtest::PumpUntil([&] { return Reloads() == 2; }));

    area.reset();
    // The handler is removed before the controller is closed, while the page can still take the
    // call.
    EXPECT_TRUE(InOrder(runtime.Journal(), {L"WebView.remove_ContextMenuRequested", L"Controller.Close"}));
    EXPECT_FALSE(IsWindow(page));
    EXPECT_EQ(runtime.Live(), 0) << "every object of the runtime released";
    EXPECT_TRUE(runtime.Lines(L"unexpected").empty());
}

TEST_F(AreaOnTheRuntime, EveryMoveOfTheAreaIsToldToTheRuntimeForItsPopUps) {
    // An area the page's area is docked below.
    korv::AreaCfg record = areatest::Record(L"clock", RECT{200, 40, 520, 150});
    record.id = L"above";
    const std::unique_ptr<CAreaWnd> above = areatest::MakeArea(record);
    ASSERT_NE(above, nullptr);
    // The area above asks this for the areas docked below it, to take them along when it is
    // dragged.
    above->Host().callbacks.dockedBelow = [this](const CAreaWnd*) { return std::vector<CAreaWnd*>{area.get()}; };
    const auto notices = [&] { return runtime.Count(L"Controller.NotifyParentWindowPositionChanged"); };
    const auto moveTo = [&](int x, int y) {
        SetWindowPos(area->Hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // The optional preparation runs before the count is taken, so the notices it causes itself do
    // not count. Cases share one area, each starting where the previous one left it.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> move;
        bool told;
    };
    const Case cases[] = {
        {"its position changes", nullptr, [&] { moveTo(260, 170); }, true},
        {"it is resized in place", nullptr,
         [&] { SetWindowPos(area->Hwnd(), nullptr, 0, 0, 340, 320, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
         false},
        {"a drag ends", nullptr, [&] { SendMessageW(area->Hwnd(), WM_EXITSIZEMOVE, 0, 0); }, true},
        {"the area it is docked below is dragged", nullptr,
         [&] {
             // WM_MOVING carries a pointer to the proposed screen rectangle. Shifting it by 30 and
             // 20 plays one step of a drag of the upper area; the page's area gets no drag
             // messages of its own.
             RECT proposed = areatest::WindowRectOf(*above);
             OffsetRect(&proposed, 30, 20);
             SendMessageW(above->Hwnd(), WM_MOVING, 0, reinterpret_cast<LPARAM>(&proposed));
             SendMessageW(above->Hwnd(), WM_EXITSIZEMOVE, 0, 0);
         },
         true},
        {"the monitor it was on is gone", [&] { area->MoveBy(1800, 0, true); },
         [&] {
             // The preparation shifted the area by 1800, so a left edge of 260 became 2060, on the
             // right screen. With that screen removed, the fit has to bring the area back, which
             // is a move the runtime must hear of.
             monitors.Set({kLeftScreen});
             area->FitToMonitors();
         },
         true},
    };
    for (const Case& c : cases) {
        if (c.prepare) c.prepare();
        // Only the difference counts, since creation and earlier cases may have left notices in
        // the journal.
        const int before = notices();
        c.move();
        if (c.told) {
            EXPECT_GT(notices(), before) << c.what;
        } else {
            EXPECT_EQ(notices(), before) << c.what;
        }
    }
    EXPECT_LE(areatest::WindowRectOf(*area).right, 1600) << "back on the remaining monitor";
    EXPECT_TRUE(runtime.Lines(L"unexpected").empty());
}

// A runtime from before the context-menu event.
class AreaOnAnOlderRuntime : public AreaOnTheRuntime {
protected:
    void SetUp() override {
        // Set before the base setup makes the area, because the interface is asked for while the
        // page is created.
        runtime.Configure(L"without-11", 1);
        AreaOnTheRuntime::SetUp();
    }
    // Runs even when the setup failed, so the setting is always put back.
    void TearDown() override { runtime.Configure(L"without-11", 0); }
};

TEST_F(AreaOnAnOlderRuntime, ThePageShowsNoMenuAndTheTitleBarStillGivesTheAreas) {
    // The refused interface has two consequences: no handler is registered, and the default menus
    // are switched off, since the browser would otherwise show its own.
    EXPECT_EQ(runtime.Count(L"WebView.QueryInterface 11 refused"), 1);
    EXPECT_TRUE(runtime.Lines(L"WebView.add_ContextMenuRequested").empty());
    EXPECT_EQ(runtime.Count(L"Settings.put_AreDefaultContextMenusEnabled 0"), 1);

    PostMessageW(page, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    PostMessageW(page, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
    // Waiting for this line proves that the click was processed; only then do the two zero counts
    // below mean anything.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return runtime.Count(L"no context menu") == 1; }));
    EXPECT_EQ(runtime.Count(L"browser context menu shown"), 0);
    EXPECT_EQ(menus, 0);

    const RECT r = areatest::WindowRectOf(*area);
    // A non-client message carries screen coordinates, so the point is taken from the window's
    // rectangle: 40 pixels in and 8 down, on the title bar.
    PostMessageW(area->Hwnd(), WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(r.left + 40, r.top + 8));
    ASSERT_TRUE(korvtest::PumpUntil([&] { return menus == 1; }));
    EXPECT_TRUE(runtime.Lines(L"unexpected").empty());
}

}  // namespace
