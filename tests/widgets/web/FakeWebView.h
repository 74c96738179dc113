// A recording web-view backend for the tests: every creation is held until
// the test completes it, and the controller and page record what the widget
// asked of them; the page's events are raised by the test.
#pragma once

#include "widgets/web/WebView.h"

#include <memory>
#include <string>
#include <vector>

namespace webtest {

struct FakePage;
struct FakeController;

struct FakeWeb {
    // Creation.
    HRESULT environmentCall = S_OK;  // what CreateEnvironment returns
    HRESULT controllerCall = S_OK;   // what CreateController returns
    std::vector<std::wstring> folders;
    std::vector<HWND> parents;
    korv::EnvironmentDone environmentDone;  // the pending completion
    korv::ControllerDone controllerDone;
    bool controllersWithoutPage = false;
    bool offersContextMenu = true;
    bool registersContextMenu = true;  // else the registration fails

    // What was made, held weakly: a test sees whether the widget still holds it.
    std::weak_ptr<korv::WebViewEnvironment> environment;
    std::weak_ptr<FakeController> controller;
    std::weak_ptr<FakePage> page;

    std::shared_ptr<korv::WebViewBackend> Backend();
    korv::WebViewBackendMaker Maker() {
        return [this] { return Backend(); };
    }
    // Completes the pending step with a new object (or the failure given).
    void CompleteEnvironment(HRESULT result = S_OK);
    void CompleteController(HRESULT result = S_OK);
};

struct FakePage final : korv::WebViewPage {
    bool offersContextMenu = true;
    bool registersContextMenu = true;
    std::vector<std::wstring> navigations;
    int reloads = 0;
    int settingsCalls = 0;
    korv::WebPageSettings settings{true, true, true, true};
    std::function<void(korv::WebContextMenuArgs&)> contextMenu;
    std::function<void(korv::WebNavigationArgs&)> navigationStarting;
    std::function<void(korv::WebNewWindowArgs&)> newWindow;
    int64_t contextToken = 0;
    std::vector<int64_t> removed;

    void SetSettings(const korv::WebPageSettings& s) override {
        ++settingsCalls;
        settings = s;
    }
    void Navigate(const std::wstring& uri) override { navigations.push_back(uri); }
    void Reload() override { ++reloads; }
    bool OffersContextMenu() const override { return offersContextMenu; }
    int64_t AddContextMenuRequested(std::function<void(korv::WebContextMenuArgs&)> h) override {
        if (!registersContextMenu) return 0;
        contextMenu = std::move(h);
        return contextToken = 41;
    }
    void RemoveContextMenuRequested(int64_t token) override {
        removed.push_back(token);
        contextMenu = nullptr;
    }
    int64_t AddNavigationStarting(std::function<void(korv::WebNavigationArgs&)> h) override {
        navigationStarting = std::move(h);
        return 42;
    }
    int64_t AddNewWindowRequested(std::function<void(korv::WebNewWindowArgs&)> h) override {
        newWindow = std::move(h);
        return 43;
    }
};

struct FakeController final : korv::WebViewController {
    std::shared_ptr<FakePage> page;
    std::vector<bool> visibility;
    std::vector<RECT> bounds;
    int closes = 0;
    int moves = 0;

    void SetVisible(bool visible) override { visibility.push_back(visible); }
    void SetBounds(const RECT& r) override { bounds.push_back(r); }
    void ParentMoved() override { ++moves; }
    void Close() override { ++closes; }
    std::shared_ptr<korv::WebViewPage> Page() override { return page; }
};

}  // namespace webtest
