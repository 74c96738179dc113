#include "widgets/web/WebPageWidget.h"

#include "areahost/AreaMessages.h"
#include "core/Log.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "fw/MessageBoxSeam.h"
#include "widgets/web/WebAddress.h"

#include <utility>

namespace korv {

using namespace area;

// What a completion hands to the area window: one of the two.
struct WebPageWidget::Posted {
    std::shared_ptr<WebViewEnvironment> environment;
    std::shared_ptr<WebViewController> controller;
};

namespace {

constexpr int kSideInset = 2;

using Posts = fw::PostedPayloads<WebPageWidget::Posted>;

// Posts the payload to the window, or drops it at once when the widget or
// the window is gone.
void PostOrRelease(const std::weak_ptr<Posts>& posts, HWND window, UINT msg,
                   std::unique_ptr<WebPageWidget::Posted> payload) {
    if (const std::shared_ptr<Posts> live = posts.lock()) live->Post(window, msg, 0, std::move(payload));
}

void PostFailure(const std::weak_ptr<Posts>& posts, HWND window) {
    if (!posts.expired() && window) PostMessageW(window, kMsgWebViewFailed, 0, 0);
}

// The completion of one creation step: the failure, or what it made posted
// in its slot of the payload.
template <class T>
std::function<void(HRESULT, std::shared_ptr<T>)> PostingCompletion(std::weak_ptr<Posts> posts, HWND window, UINT msg,
                                                                   std::shared_ptr<T> WebPageWidget::Posted::*slot) {
    return [posts, window, msg, slot](HRESULT result, std::shared_ptr<T> made) {
        if (FAILED(result) || !made) return PostFailure(posts, window);
        auto payload = std::make_unique<WebPageWidget::Posted>();
        (*payload).*slot = std::move(made);
        PostOrRelease(posts, window, msg, std::move(payload));
    };
}

}  // namespace

WebPageWidget::WebPageWidget(WidgetHost& host) : m_host(host), m_posts(std::make_shared<Posts>()) {}

WebPageWidget::~WebPageWidget() {
    ClosePage();
    m_posts->Close();
}

bool& WebPageWidget::WarningShown() {
    static bool shown = false;
    return shown;
}

void WebPageWidget::Start() {
    if (m_page) {
        NavigateWebView();
        return;
    }
    if (m_pending) return;
    m_pending = true;
    if (!m_backend) m_backend = MakeWebViewBackend();
    const HWND window = m_host.Window();
    const std::weak_ptr<Posts> posts = m_posts;
    // The runtime's back end makes the folder; the system control needs none.
    const HRESULT hr = m_backend->CreateEnvironment(
        GetWebViewUserDataFolder(), PostingCompletion(posts, window, kMsgWebViewEnvironment, &Posted::environment));
    if (FAILED(hr)) PostFailure(posts, window);
}

void WebPageWidget::OnWebViewEnvironmentReady(LPARAM token) {
    std::unique_ptr<Posted> posted = m_posts->Take(token);
    if (!posted || !posted->environment) return;
    const HWND window = m_host.Window();
    const std::weak_ptr<Posts> posts = m_posts;
    const HRESULT hr = posted->environment->CreateController(
        window, PostingCompletion(posts, window, kMsgWebViewController, &Posted::controller));
    if (FAILED(hr)) PostFailure(posts, window);
}

void WebPageWidget::OnWebViewControllerReady(LPARAM token) {
    std::unique_ptr<Posted> posted = m_posts->Take(token);
    if (!posted || !posted->controller) return;
    m_pending = false;
    if (m_controller || m_host.Record().kind != L"html") {
        posted->controller->Close();
        return;
    }
    m_page = posted->controller->Page();
    if (!m_page) {
        // Kept, it would make every later start close the controller it gets.
        posted->controller->Close();
        PostMessageW(m_host.Window(), kMsgWebViewFailed, 0, 0);
        return;
    }
    m_controller = std::move(posted->controller);
    const HWND window = m_host.Window();
    if (m_page->OffersContextMenu()) {
        m_contextToken = m_page->AddContextMenuRequested([window](WebContextMenuArgs& args) {
            args.handled = true;
            PostMessageW(window, kMsgWebViewContextMenu, 0, 0);
        });
    }
    // A page that cannot hand its context menu to the area shows none: the
    // browser's would offer its commands on the desktop, and the area's menu
    // stays on its title bar.
    m_page->SetSettings(WebPageSettings{.defaultContextMenus = m_contextToken != 0});
    // The page is on the desktop: it may not hand addresses of other schemes
    // to their programs, nor open windows of its own.
    const std::weak_ptr<Posts> alive = m_posts;
    m_page->AddNavigationStarting([this, alive](WebNavigationArgs& args) {
        if (alive.expired() || !AllowsPageNavigation(args.uri, m_host.Record().url)) args.cancel = true;
    });
    m_page->AddNewWindowRequested([window](WebNewWindowArgs& args) {
        args.handled = true;
        if (IsWebAddress(args.uri)) ShellOpen(ShellOpenRequest{window, L"open", args.uri});
    });
    LayoutWebView();
    NavigateWebView();
}

void WebPageWidget::Fail() {
    m_pending = false;
    const AreaCfg& a = m_host.Record();
    Log::Write(Log::kError, L"WebView2 nicht verfuegbar: " + a.id);
    if (std::exchange(WarningShown(), true)) return;
    m_host.RunModal([&] { fw::ShowMessageBox(m_host.Window(), Tr(72), Tr(0), MB_OK | MB_ICONWARNING); });
}

void WebPageWidget::OnWebViewFailed() { Fail(); }

void WebPageWidget::OnWebViewContextMenu() {
    POINT p{};
    GetCursorPos(&p);
    if (const HWND window = m_host.Window())
        SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(p.x, p.y));
}

void WebPageWidget::NavigateWebView() {
    if (!m_page) return;
    const std::wstring& url = m_host.Record().url;
    if (!url.empty()) m_page->Navigate(NormalizeWidgetUrl(url));
    LayoutWebView();
}

void WebPageWidget::LayoutWebView() {
    if (!m_controller) return;
    RECT r = m_host.BodyRect();
    r.left += m_host.Scale(kSideInset);
    r.right -= m_host.Scale(kSideInset);
    if (!m_host.BodyVisible() || m_host.Record().url.empty() || r.right <= r.left || r.bottom <= r.top) {
        m_controller->SetVisible(false);
        return;
    }
    m_controller->SetVisible(true);
    m_controller->SetBounds(r);
}

void WebPageWidget::OnMoved() {
    if (m_controller) m_controller->ParentMoved();
}

bool WebPageWidget::OnTimer(UINT_PTR id) {
    if (id != kTimerWebReload) return false;
    if (m_page && m_host.BodyVisible()) m_page->Reload();
    return true;
}

bool WebPageWidget::OnAreaMessage(UINT msg, WPARAM, LPARAM lp) {
    switch (msg) {
        case kMsgWebViewEnvironment:
            OnWebViewEnvironmentReady(lp);
            return true;
        case kMsgWebViewController:
            OnWebViewControllerReady(lp);
            return true;
        case kMsgWebViewFailed:
            OnWebViewFailed();
            return true;
        case kMsgWebViewContextMenu:
            OnWebViewContextMenu();
            return true;
        default:
            return false;
    }
}

void WebPageWidget::ClosePage() {
    if (m_controller) {
        if (m_page && m_contextToken) m_page->RemoveContextMenuRequested(m_contextToken);
        m_contextToken = 0;
        m_controller->Close();
        m_controller.reset();
    }
    m_page.reset();
}

void WebPageWidget::Stop() { ClosePage(); }

void WebPageWidget::Paint(HDC dc, const RECT& body, const WidgetColors& colors) {
    // The page covers the body once an address is set.
    if (!m_host.Record().url.empty()) return;
    m_host.ClearWidgetButtons();
    m_host.DrawSetupPlaceholder(dc, body, Tr(71), colors.text, colors.body);
}

}  // namespace korv
