// A web page area over the recording web-view backend: the page is created
// through the area window's private messages and placed over its body, a
// right-click into the page opens the area's own menu, rolling the area up
// hides the page, and the page goes with the window.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "fw/PopupMenu.h"
#include "support/EnvScope.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "widgets/web/FakeWebView.h"
#include "widgets/web/WebPageWidget.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class AreaWebPage : public testing::Test {
protected:
    void SetUp() override {
        korv::AreaCfg record = areatest::Record(L"html");
        record.url = L"example.com";
        area = areatest::MakeArea(record);
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(korvtest::PumpUntil([&] { return web.environmentDone != nullptr; }));
        web.CompleteEnvironment();
        ASSERT_TRUE(korvtest::PumpUntil([&] { return web.controllerDone != nullptr; }));
        web.CompleteController();
        ASSERT_TRUE(korvtest::PumpUntil([&] { return !web.page.expired() && Widget().HasWebView(); }));
    }
    korv::WebPageWidget& Widget() { return dynamic_cast<korv::WebPageWidget&>(area->AreaWidget()); }

    korvtest::TempDir data;
    korvtest::EnvScope dataDir{L"KORV_DATA_DIR", data.Path()};
    webtest::FakeWeb web;
    korv::WebViewBackendSeam backend{web.Maker()};
    std::unique_ptr<CAreaWnd> area;
};

TEST_F(AreaWebPage, ThePageCoversTheBodyAndARightClickGivesTheAreasMenu) {
    const auto page = web.page.lock();
    const auto controller = web.controller.lock();
    ASSERT_TRUE(page && controller);
    EXPECT_EQ(web.parents, (std::vector<HWND>{area->Hwnd()}));
    EXPECT_EQ(page->navigations, (std::vector<std::wstring>{L"https://example.com"}));
    const RECT body = area->BodyRect();
    ASSERT_FALSE(controller->bounds.empty());
    EXPECT_EQ(controller->bounds.back().top, body.top);
    EXPECT_EQ(controller->bounds.back().left, body.left + 2);

    int menus = 0;
    fw::MenuTrackSeam seam([&](HMENU menu, HWND owner, POINT) {
        ++menus;
        EXPECT_EQ(owner, area->Hwnd());
        EXPECT_GT(GetMenuItemCount(menu), 0);
        return 0u;
    });
    korv::WebContextMenuArgs args;
    page->contextMenu(args);
    EXPECT_TRUE(args.handled) << "the browser shows no menu of its own";
    ASSERT_TRUE(korvtest::PumpUntil([&] { return menus == 1; }));
}

TEST_F(AreaWebPage, RollingUpHidesThePageAndTheWindowTakesItAlong) {
    const auto controller = web.controller.lock();
    area->ToggleRollUp();
    korvtest::PumpPending();
    EXPECT_FALSE(controller->visibility.back());
    area->ToggleRollUp();
    korvtest::PumpPending();
    EXPECT_TRUE(controller->visibility.back());
    area.reset();
    EXPECT_EQ(controller->closes, 1);
}

}  // namespace
