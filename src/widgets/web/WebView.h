// The embedded browser of the web page widget, as a small layer of our own:
// an environment made for a user-data folder, a controller placed over the
// area's body with its visibility and bounds, and the page with its settings,
// navigation, reload and the events the widget answers (the context menu,
// navigations the page starts and its requests for new windows).
//
// Creation is asynchronous: each step reports once to its completion, on the
// UI thread, possibly after the caller is gone. A backend makes the
// environments: the machine's own (MakeWebViewBackend), or a test's through
// WebViewBackendSeam. UI thread only.
#pragma once

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace korv {

struct WebContextMenuArgs {
    bool handled = false;  // set: the browser shows no menu of its own
};

struct WebNavigationArgs {
    std::wstring uri;
    bool cancel = false;
};

struct WebNewWindowArgs {
    std::wstring uri;
    bool handled = false;  // set: the browser opens no window of its own
};

// What the page offers of the browser's own tools.
struct WebPageSettings {
    bool devTools = false;
    bool statusBar = false;
    bool zoomControl = false;
    // The browser's context menu; off, the page raises no context-menu event.
    bool defaultContextMenus = false;
};

class WebViewPage {
public:
    virtual ~WebViewPage() = default;
    virtual void SetSettings(const WebPageSettings& settings) = 0;
    virtual void Navigate(const std::wstring& uri) = 0;
    virtual void Reload() = 0;
    // Whether the page offers the context-menu event (newer runtimes only).
    virtual bool OffersContextMenu() const = 0;
    // Registration tokens; 0 when the event could not be registered.
    virtual int64_t AddContextMenuRequested(std::function<void(WebContextMenuArgs&)> handler) = 0;
    virtual void RemoveContextMenuRequested(int64_t token) = 0;
    virtual int64_t AddNavigationStarting(std::function<void(WebNavigationArgs&)> handler) = 0;
    virtual int64_t AddNewWindowRequested(std::function<void(WebNewWindowArgs&)> handler) = 0;
};

class WebViewController {
public:
    virtual ~WebViewController() = default;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetBounds(const RECT& bounds) = 0;  // in the parent's client coordinates
    // The parent window moved on the screen: the browser's own pop-ups (a
    // list, a date picker) open where the page is now.
    virtual void ParentMoved() = 0;
    virtual void Close() = 0;
    // The page; null when the controller has none.
    virtual std::shared_ptr<WebViewPage> Page() = 0;
};

using ControllerDone = std::function<void(HRESULT result, std::shared_ptr<WebViewController> controller)>;

class WebViewEnvironment {
public:
    virtual ~WebViewEnvironment() = default;
    // A failure result: `done` is never called.
    virtual HRESULT CreateController(HWND parent, ControllerDone done) = 0;
};

using EnvironmentDone = std::function<void(HRESULT result, std::shared_ptr<WebViewEnvironment> environment)>;

class WebViewBackend {
public:
    virtual ~WebViewBackend() = default;
    // An environment over the user-data folder, which a backend that keeps
    // data there makes. A failure result: `done` is never called.
    virtual HRESULT CreateEnvironment(const std::wstring& userDataFolder, EnvironmentDone done) = 0;
};

using WebViewBackendMaker = std::function<std::shared_ptr<WebViewBackend>()>;
using WebViewBackendSeam = fw::Seam<WebViewBackendMaker, struct WebViewBackendTag>;

// The seam's backend while one is in scope, else the machine's: the WebView2
// runtime (WebView2Backend.h), and where that cannot be found, loaded or
// started the system's own browser control (WebBrowserControl.h).
std::shared_ptr<WebViewBackend> MakeWebViewBackend();
// A backend whose every creation fails (with the result given).
std::shared_ptr<WebViewBackend> MakeFailingWebViewBackend(HRESULT result);

}  // namespace korv
