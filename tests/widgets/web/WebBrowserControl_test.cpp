// The container of the system's browser control: its event sink driven with
// calls built as the control makes them, its site's interfaces and context
// menu, and the control itself embedded in a window, which succeeds where
// the machine has the control and otherwise fails without leaving anything.
#include "widgets/web/WebBrowserControl.h"

#include "fw/MessageWindow.h"
#include "fw/OleScope.h"
#include "support/MessagePump.h"
#include "widgets/web/BrowserEventCalls.h"

#include <gtest/gtest.h>

#include <exdisp.h>
#include <mshtmhst.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using fw::ComPtr;

struct Seen {
    std::vector<std::wstring> navigations;
    std::vector<std::wstring> newWindows;
    int contextMenus = 0;
};

std::shared_ptr<korv::WebBrowserHandlers> Recording(Seen& seen) {
    auto handlers = std::make_shared<korv::WebBrowserHandlers>();
    handlers->navigationStarting = [&seen](korv::WebNavigationArgs& args) {
        seen.navigations.push_back(args.uri);
        args.cancel = args.uri.rfind(L"mailto:", 0) == 0;
    };
    handlers->newWindow = [&seen](korv::WebNewWindowArgs& args) {
        seen.newWindows.push_back(args.uri);
        args.handled = true;
    };
    return handlers;
}

TEST(WebBrowserEventSink, NavigationsGoWhereTheHandlerLetsThemAndNowhereUnread) {
    Seen seen;
    auto handlers = Recording(seen);
    const ComPtr<IDispatch> sink = korv::MakeWebBrowserEventSink(handlers);
    EXPECT_EQ(webtest::BeforeNavigate2(sink.Get(), L"https://example.com/a?b=c"), VARIANT_FALSE);
    EXPECT_EQ(webtest::BeforeNavigate2(sink.Get(), L"mailto:someone@example.com"), VARIANT_TRUE);
    // The flag starts as VARIANT_FALSE, so VARIANT_TRUE proves that the sink wrote it. The list
    // checked next has two entries, not three, which shows that the handler was not called for
    // this one.
    EXPECT_EQ(webtest::BeforeNavigate2WithoutAddress(sink.Get()), VARIANT_TRUE);
    EXPECT_EQ(seen.navigations,
              (std::vector<std::wstring>{L"https://example.com/a?b=c", L"mailto:someone@example.com"}))
        << "an address that cannot be read is cancelled without asking";
    // The sink already exists at this point, so the expectation holds only if it reads the shared
    // handlers at each event instead of copying them when made.
    handlers->navigationStarting = nullptr;
    EXPECT_EQ(webtest::BeforeNavigate2(sink.Get(), L"https://example.com/"), VARIANT_TRUE)
        << "no handler, no navigation";
}

TEST(WebBrowserEventSink, NewWindowsAreAlwaysCancelledAfterTheHandlerSawThem) {
    Seen seen;
    auto handlers = Recording(seen);
    const ComPtr<IDispatch> sink = korv::MakeWebBrowserEventSink(handlers);
    EXPECT_EQ(webtest::NewWindow3(sink.Get(), L"https://example.com/pop"), VARIANT_TRUE);
    // This event carries no address, so the handler is still called but with an empty string, the
    // second entry expected below.
    EXPECT_EQ(webtest::NewWindow2(sink.Get()), VARIANT_TRUE);
    EXPECT_EQ(seen.newWindows, (std::vector<std::wstring>{L"https://example.com/pop", L""}));
    // The handler's answer must not matter: neither handled = false nor a missing handler may let
    // the window open.
    handlers->newWindow = [](korv::WebNewWindowArgs& args) { args.handled = false; };
    EXPECT_EQ(webtest::NewWindow3(sink.Get(), L"https://example.com/pop"), VARIANT_TRUE);
    handlers->newWindow = nullptr;
    EXPECT_EQ(webtest::NewWindow3(sink.Get(), L"https://example.com/pop"), VARIANT_TRUE);
}

TEST(WebBrowserEventSink, AnswersForTheEventsAndNothingElse) {
    const ComPtr<IDispatch> sink = korv::MakeWebBrowserEventSink(std::make_shared<korv::WebBrowserHandlers>());
    for (const IID* iid : {&DIID_DWebBrowserEvents2, &IID_IDispatch, &IID_IUnknown}) {
        ComPtr<IUnknown> face;
        EXPECT_EQ(sink->QueryInterface(*iid, face.PutVoid()), S_OK);
        EXPECT_TRUE(face);
    }
    // The client site is a separate object, made by MakeWebBrowserSite, so the sink must refuse
    // this interface and leave the pointer empty.
    ComPtr<IUnknown> other;
    EXPECT_EQ(sink->QueryInterface(IID_IOleClientSite, other.PutVoid()), E_NOINTERFACE);
    EXPECT_FALSE(other);
}

class BrowserWindow : public fw::MessageWindow {};

// Gives each site test a real parent window that is never shown. A failed assertion in SetUp keeps
// the test body from running without one.
class WebBrowserSiteTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.Create(L"KorvTestBrowserParent", L"", fw::MessageWindow::Kind::kHiddenTopLevel));
        // A size that is not empty gives the client rectangle comparisons something to tell apart
        // from a zeroed RECT.
        SetWindowPos(window.Hwnd(), nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    BrowserWindow window;
};

TEST_F(WebBrowserSiteTest, AnswersForTheInPlaceSiteAndFrameInItsWindow) {
    const ComPtr<IOleClientSite> site =
        korv::MakeWebBrowserSite(window.Hwnd(), std::make_shared<korv::WebBrowserHandlers>());
    // The three interfaces derive from IOleWindow, so one pointer type can hold each answer and
    // call GetWindow on it.
    for (const IID* iid : {&IID_IOleWindow, &IID_IOleInPlaceUIWindow, &IID_IOleInPlaceFrame}) {
        ComPtr<IOleWindow> face;
        ASSERT_EQ(site->QueryInterface(*iid, face.PutVoid()), S_OK);
        HWND answered = nullptr;
        EXPECT_EQ(face->GetWindow(&answered), S_OK);
        EXPECT_EQ(answered, window.Hwnd());
    }
    ComPtr<IOleInPlaceSite> inPlace;
    ASSERT_EQ(site->QueryInterface(IID_IOleInPlaceSite, inPlace.PutVoid()), S_OK);
    EXPECT_EQ(inPlace->CanInPlaceActivate(), S_OK);
    ComPtr<IOleInPlaceFrame> frame;
    ComPtr<IOleInPlaceUIWindow> document;
    RECT position{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    // The caller states the structure's size before the call, as OLE requires for
    // OLEINPLACEFRAMEINFO.
    info.cb = sizeof(info);
    ASSERT_EQ(inPlace->GetWindowContext(frame.Put(), document.Put(), &position, &clip, &info), S_OK);
    EXPECT_TRUE(frame);
    // A null document window is OLE's way of saying that the frame and the document window are the
    // same.
    EXPECT_FALSE(document);
    RECT client{};
    GetClientRect(window.Hwnd(), &client);
    EXPECT_TRUE(EqualRect(&position, &client) && EqualRect(&clip, &client));
    EXPECT_EQ(info.hwndFrame, window.Hwnd());
    // Repeats the call with just the position pointer missing, so the E_POINTER can be put down to
    // that argument.
    EXPECT_EQ(inPlace->GetWindowContext(frame.Put(), document.Put(), nullptr, &clip, &info), E_POINTER);
}

TEST_F(WebBrowserSiteTest, TheControlsContextMenuGivesWayOnlyWhenTheHandlerTookIt) {
    auto handlers = std::make_shared<korv::WebBrowserHandlers>();
    const ComPtr<IOleClientSite> site = korv::MakeWebBrowserSite(window.Hwnd(), handlers);
    ComPtr<IDocHostUIHandler> ui;
    ASSERT_EQ(site->QueryInterface(IID_IDocHostUIHandler, ui.PutVoid()), S_OK);
    POINT at{5, 6};
    // To the control, S_FALSE means that the host showed no menu and it should show its own; S_OK
    // means that the host dealt with it.
    EXPECT_EQ(ui->ShowContextMenu(0, &at, nullptr, nullptr), S_FALSE) << "no handler: the control's own menu";
    int calls = 0;
    bool take = false;
    // Captures by reference, so changing take below changes the answer without setting a new
    // handler. Two calls are expected out of three, since the first came before this handler was
    // set.
    handlers->contextMenu = [&](korv::WebContextMenuArgs& args) {
        ++calls;
        args.handled = take;
    };
    EXPECT_EQ(ui->ShowContextMenu(0, &at, nullptr, nullptr), S_FALSE);
    take = true;
    EXPECT_EQ(ui->ShowContextMenu(0, &at, nullptr, nullptr), S_OK);
    EXPECT_EQ(calls, 2);
}

// The real control. What this machine gives decides the path; both are checked.
TEST_F(WebBrowserSiteTest, TheSystemControlIsEmbeddedOrFailsLeavingNothing) {
    // Declared first so that it is destroyed last: the controller, page and environment below are
    // COM users and must be released before OLE is shut down on this thread.
    fw::OleScope ole;
    ASSERT_TRUE(ole.Ok());
    std::shared_ptr<korv::WebViewBackend> backend = korv::MakeWebBrowserControlBackend();
    std::shared_ptr<korv::WebViewEnvironment> environment;
    int environments = 0;
    ASSERT_EQ(backend->CreateEnvironment(L"C:\\unused",
                                         [&](HRESULT hr, std::shared_ptr<korv::WebViewEnvironment> e) {
                                             ++environments;
                                             EXPECT_EQ(hr, S_OK);
                                             environment = std::move(e);
                                         }),
              S_OK);
    // CreateEnvironment has returned S_OK, yet the callback must wait for the message loop, so a
    // caller can finish its own bookkeeping before the callback runs.
    EXPECT_EQ(environments, 0) << "the completion runs on a posted step";
    ASSERT_TRUE(korvtest::PumpUntil([&] { return environments == 1; }));
    ASSERT_TRUE(environment);

    std::shared_ptr<korv::WebViewController> controller;
    int controllers = 0;
    const HRESULT hr =
        environment->CreateController(window.Hwnd(), [&](HRESULT result, std::shared_ptr<korv::WebViewController> c) {
            ++controllers;
            EXPECT_EQ(result, S_OK);
            controller = std::move(c);
        });
    // Searches again at each call, by window class among the parent's direct children, so a null
    // answer means that no host window exists at that moment.
    const auto host = [&] { return FindWindowExW(window.Hwnd(), nullptr, L"KorvWebBrowserHost", nullptr); };
    if (FAILED(hr)) {
        std::cout << "[ info     ] the system browser control is not available here: 0x" << std::hex
                  << static_cast<unsigned long>(hr) << std::dec << "\n";
        // Runs whatever is already queued, so that a completion posted despite the failure would
        // be counted. The failed attempt must also have removed its host window.
        korvtest::PumpPending();
        EXPECT_EQ(controllers, 0);
        EXPECT_EQ(host(), nullptr);
        return;
    }
    EXPECT_EQ(controllers, 0);
    ASSERT_TRUE(korvtest::PumpUntil([&] { return controllers == 1; }));
    ASSERT_TRUE(controller);
    const std::shared_ptr<korv::WebViewPage> page = controller->Page();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->OffersContextMenu());
    const HWND placed = host();
    ASSERT_NE(placed, nullptr);
    // Looks at the style bit because IsWindowVisible also takes the parent into account, and this
    // parent is hidden, so it would answer false even after SetVisible(true).
    EXPECT_FALSE(GetWindowLongPtrW(placed, GWL_STYLE) & WS_VISIBLE) << "hidden until the widget shows it";

    controller->SetBounds(RECT{10, 20, 210, 170});
    RECT r{};
    GetWindowRect(placed, &r);
    // GetWindowRect answers in screen coordinates, while SetBounds takes the parent's client
    // coordinates. Mapping both corners back makes them comparable: (10, 20) to (210, 170), a host
    // of 200 by 150.
    MapWindowPoints(nullptr, window.Hwnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 210);
    EXPECT_EQ(r.bottom, 170);
    controller->SetVisible(true);
    EXPECT_TRUE(GetWindowLongPtrW(placed, GWL_STYLE) & WS_VISIBLE);
    controller->SetVisible(false);
    EXPECT_FALSE(GetWindowLongPtrW(placed, GWL_STYLE) & WS_VISIBLE);

    // The control's navigations reach the page's handler through the sink,
    // and a cancelled one goes nowhere.
    std::vector<std::wstring> starting;
    // Cancels every navigation, so the test sees the address arrive without depending on a page
    // being loaded.
    page->AddNavigationStarting([&](korv::WebNavigationArgs& args) {
        starting.push_back(args.uri);
        args.cancel = true;
    });
    page->SetSettings(korv::WebPageSettings{});
    page->Navigate(L"about:blank");
    ASSERT_TRUE(korvtest::PumpUntil([&] { return !starting.empty(); }));
    EXPECT_EQ(starting[0], L"about:blank");
    // Nothing was loaded, as the navigation was cancelled. Reload only has to get through this
    // state, so no result is checked.
    page->Reload();
    korvtest::PumpPending();

    // The host window must be gone as soon as Close returns, without pumping messages. The second
    // Close checks that repeating it does no harm.
    controller->Close();
    EXPECT_FALSE(IsWindow(placed));
    controller->Close();
    page->Navigate(L"about:blank");  // a page outliving its controller does nothing
}

TEST_F(WebBrowserSiteTest, AControllerForNoWindowFailsAndNeverCompletes) {
    fw::OleScope ole;
    std::shared_ptr<korv::WebViewEnvironment> environment;
    // The backend is a temporary that is released at the end of this statement, so the completion
    // awaited below must not depend on the caller keeping it.
    ASSERT_EQ(korv::MakeWebBrowserControlBackend()->CreateEnvironment(
                  L"C:\\unused", [&](HRESULT, std::shared_ptr<korv::WebViewEnvironment> e) { environment = e; }),
              S_OK);
    ASSERT_TRUE(korvtest::PumpUntil([&] { return environment != nullptr; }));
    int completions = 0;
    const auto done = [&](HRESULT, std::shared_ptr<korv::WebViewController>) { ++completions; };
    EXPECT_TRUE(FAILED(environment->CreateController(nullptr, done)));
    // Makes a handle that is not null but no longer names a window, which a plain null check would
    // let through.
    const HWND gone = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_TRUE(FAILED(environment->CreateController(gone, done)));
    // Gives a wrongly posted completion the chance to run before the count is checked. A creation
    // that fails reports it through its return value alone.
    korvtest::PumpPending();
    EXPECT_EQ(completions, 0);
}

}  // namespace
