// The widget of a web page area: the page at the area's address in an
// embedded browser placed over the body, reloaded every `refreshSec` seconds
// while the body shows (timer 82). Creation runs in steps whose completions
// only post to the area window (the environment and the controller travel as
// tokens of posted payloads); a completion after the window is gone releases
// what it got at once. The browser's own context menu gives way to the
// area's, and where the page cannot hand it over it shows none. The
// browser's pop-ups follow the area's moves. When no browser can be made the
// failure is logged per area and shown once per program run. Navigations the
// page starts go only to web addresses or to the user's own address (a local
// one by the path it names); a new window opens, when it is a web address,
// in the default browser.
#pragma once

#include "fw/PostedPayloads.h"
#include "widgets/Widget.h"
#include "widgets/web/WebView.h"

#include <cstdint>
#include <memory>

namespace korv {

class WebPageWidget final : public Widget {
public:
    explicit WebPageWidget(WidgetHost& host);
    ~WebPageWidget() override;

    void Start() override;
    void Stop() override;
    void Paint(HDC dc, const RECT& body, const WidgetColors& colors) override;
    void OnLayout(const RECT& /*body*/) override { LayoutWebView(); }
    void OnMoved() override;
    bool OnTimer(UINT_PTR id) override;
    bool OnAreaMessage(UINT msg, WPARAM wp, LPARAM lp) override;

    void NavigateWebView();
    void LayoutWebView();
    void OnWebViewEnvironmentReady(LPARAM token);
    void OnWebViewControllerReady(LPARAM token);
    void OnWebViewFailed();
    void OnWebViewContextMenu();

    bool CreationPending() const { return m_pending; }
    bool HasWebView() const { return m_page != nullptr; }
    // Whether the failure warning was shown in this program run; tests reset it.
    static bool& WarningShown();

    struct Posted;

private:
    void Fail();
    void ClosePage();

    WidgetHost& m_host;
    std::shared_ptr<WebViewBackend> m_backend;
    std::shared_ptr<WebViewController> m_controller;
    std::shared_ptr<WebViewPage> m_page;
    bool m_pending = false;
    int64_t m_contextToken = 0;
    // Shared with the completions, which hold it weakly: once the widget is
    // gone they release what they got.
    std::shared_ptr<fw::PostedPayloads<Posted>> m_posts;
};

}  // namespace korv
