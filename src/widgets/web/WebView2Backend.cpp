/*
 * Wraps the WebView2 COM interfaces in the program's own environment, controller and page classes.
 * CreateWebView2Environment starts the runtime with a completion object; on success that object
 * hands the caller an Environment, whose CreateController delivers a Controller the same way, and
 * the Controller creates its Page when first asked. Runtime events reach plain std::function
 * handlers through small COM sinks, which copy the handler's answer back into the event arguments.
 * Closing the controller detaches the page, so a page pointer kept by a caller stays valid but its
 * calls do nothing.
 */
#include "widgets/web/WebView2Backend.h"

#include "fw/ComObject.h"
#include "fw/ComPtr.h"
#include "fw/Fault.h"

#include <objbase.h>

#include <functional>
#include <memory>
#include <utility>

namespace korv {

namespace {

using fw::ComPtr;

// Pairs an interface with its own kIid, so each sink below names the interface only once.
template <class I>
using Face = fw::ComInterface<I, I::kIid>;

// Turns a borrowed pointer, such as a completion's argument, into an owned one. The AddRef
// supplies the reference that the returned ComPtr later releases; null passes through as an empty
// ComPtr.
template <class I>
ComPtr<I> Keep(I* p) {
    if (p) p->AddRef();
    return ComPtr<I>(p);
}

// A string the runtime handed out, freed as it asks.
class RuntimeText {
public:
    RuntimeText() = default;
    // CoTaskMemFree accepts null, so an object that was never filled needs no check.
    ~RuntimeText() { CoTaskMemFree(m_text); }
    RuntimeText(const RuntimeText&) = delete;
    RuntimeText& operator=(const RuntimeText&) = delete;
    // Hands out the bare slot without freeing what it holds, so use it once per object; a second
    // fill would leak the first string.
    LPWSTR* Put() { return &m_text; }
    const wchar_t* Get() const { return m_text; }

private:
    LPWSTR m_text = nullptr;
};

template <class Args>
bool ReadUri(Args* args, std::wstring& uri) {
    // Frees the runtime's string on each way out, including a throw from the assignment to uri.
    RuntimeText text;
    // A successful call with a null string counts as a failure too, because a std::wstring can't
    // be assigned from null. On false, uri is left as it was.
    if (FAILED(args->get_Uri(text.Put())) || !text.Get()) return false;
    uri = text.Get();
    return true;
}

// ----------------------------------------------------------------- events

class ContextMenuRequested final : public fw::ComObject<Face<wv2::ICoreWebView2ContextMenuRequestedEventHandler>> {
public:
    explicit ContextMenuRequested(std::function<void(WebContextMenuArgs&)> handler) : m_handler(std::move(handler)) {}
    HRESULT STDMETHODCALLTYPE Invoke(wv2::ICoreWebView2*,
                                     wv2::ICoreWebView2ContextMenuRequestedEventArgs* args) noexcept override {
        try {
            WebContextMenuArgs seen;
            if (m_handler) m_handler(seen);
            // Handled is written only when the handler claimed the event; otherwise the arguments
            // keep the runtime's own value. A null args still runs the handler, but its answer
            // goes nowhere.
            if (seen.handled && args) args->put_Handled(TRUE);
            return S_OK;
        } catch (...) {
            // Invoke is noexcept and called through COM, so an exception that got past this point
            // would end the process.
            fw::ReportFault(L"korv::ContextMenuRequested::Invoke");
            return E_UNEXPECTED;
        }
    }

private:
    std::function<void(WebContextMenuArgs&)> m_handler;
};

// An event whose arguments carry an address and one answer: the cancel of a
// navigation, the handled mark of a new window (which then opens none of its
// own). An address that cannot be read, or no one to ask, answers yes.
template <class Handler, class EventArgs, class Seen, bool Seen::*kAnswer, auto kPut>
class AddressEvent final : public fw::ComObject<Face<Handler>> {
public:
    explicit AddressEvent(std::function<void(Seen&)> handler) : m_handler(std::move(handler)) {}
    HRESULT STDMETHODCALLTYPE Invoke(wv2::ICoreWebView2*, EventArgs* args) noexcept override {
        // Without arguments there is nowhere to write an answer, so this is the one path that
        // gives none.
        if (!args) return E_INVALIDARG;
        try {
            Seen seen;
            // With no handler the address isn't read at all. Either failure writes TRUE: for
            // NavigationStarting that is put_Cancel(TRUE), for NewWindowRequested
            // put_Handled(TRUE).
            if (!m_handler || !ReadUri(args, seen.uri)) {
                (args->*kPut)(TRUE);
                return S_OK;
            }
            m_handler(seen);
            (args->*kPut)(seen.*kAnswer ? TRUE : FALSE);
            return S_OK;
        } catch (...) {
            // A handler that throws is treated like an unreadable address: the answer is yes,
            // whatever it had put in seen before the throw.
            fw::ReportFault(L"korv::AddressEvent::Invoke");
            (args->*kPut)(TRUE);
            return E_UNEXPECTED;
        }
    }

private:
    std::function<void(Seen&)> m_handler;
};

using NavigationStarting =
    AddressEvent<wv2::ICoreWebView2NavigationStartingEventHandler, wv2::ICoreWebView2NavigationStartingEventArgs,
                 WebNavigationArgs, &WebNavigationArgs::cancel,
                 &wv2::ICoreWebView2NavigationStartingEventArgs::put_Cancel>;
using NewWindowRequested =
    AddressEvent<wv2::ICoreWebView2NewWindowRequestedEventHandler, wv2::ICoreWebView2NewWindowRequestedEventArgs,
                 WebNewWindowArgs, &WebNewWindowArgs::handled,
                 &wv2::ICoreWebView2NewWindowRequestedEventArgs::put_Handled>;

// ------------------------------------------------------------------- page

class Page final : public WebViewPage {
public:
    // web must not be null, since it is used at once; Controller::Page checks this before it makes
    // a page. When the query fails, m_web11 stays empty, and that is what OffersContextMenu
    // reports.
    explicit Page(ComPtr<wv2::ICoreWebView2> web) : m_web(std::move(web)) {
        // Older runtimes lack the context-menu event.
        m_web->QueryInterface(wv2::ICoreWebView2_11::kIid, m_web11.PutVoid());
    }

    // After the controller closed, the page takes no more calls.
    void Detach() {
        m_web11.Reset();
        m_web.Reset();
    }

    // Writes all four settings on each call, so wanted must carry the full set and not just the
    // changes.
    void SetSettings(const WebPageSettings& wanted) override {
        if (!m_web) return;
        ComPtr<wv2::ICoreWebView2Settings> settings;
        if (FAILED(m_web->get_Settings(settings.Put())) || !settings) return;
        settings->put_AreDevToolsEnabled(wanted.devTools ? TRUE : FALSE);
        settings->put_IsStatusBarEnabled(wanted.statusBar ? TRUE : FALSE);
        settings->put_IsZoomControlEnabled(wanted.zoomControl ? TRUE : FALSE);
        settings->put_AreDefaultContextMenusEnabled(wanted.defaultContextMenus ? TRUE : FALSE);
    }
    void Navigate(const std::wstring& uri) override {
        if (m_web) m_web->Navigate(uri.c_str());
    }
    void Reload() override {
        if (m_web) m_web->Reload();
    }
    bool OffersContextMenu() const override { return static_cast<bool>(m_web11); }

    // The layer's tokens are ours; the runtime's are kept here.
    int64_t AddContextMenuRequested(std::function<void(WebContextMenuArgs&)> handler) override {
        // One context-menu handler at a time: a second add returns 0 and leaves the first in place
        // until it is removed.
        if (!m_web11 || m_contextMenu) return 0;
        const ComPtr<wv2::ICoreWebView2ContextMenuRequestedEventHandler> sink(
            new ContextMenuRequested(std::move(handler)));
        // The runtime takes its own reference to the sink, which keeps it alive after the local
        // ComPtr lets go on return.
        if (FAILED(m_web11->add_ContextMenuRequested(sink.Get(), &m_contextMenuToken))) return 0;
        m_contextMenu = true;
        return kContextMenuToken;
    }
    void RemoveContextMenuRequested(int64_t token) override {
        // Ignores a foreign token, including the 0 of a failed add, and a repeated removal.
        if (token != kContextMenuToken || !m_contextMenu) return;
        m_contextMenu = false;
        // After Detach there is no interface left to unregister from, but the flag above is still
        // cleared.
        if (m_web11) m_web11->remove_ContextMenuRequested(m_contextMenuToken);
    }
    int64_t AddNavigationStarting(std::function<void(WebNavigationArgs&)> handler) override {
        if (!m_web) return 0;
        const ComPtr<wv2::ICoreWebView2NavigationStartingEventHandler> sink(new NavigationStarting(std::move(handler)));
        // The runtime's token is dropped because the page has no removal for this event; the
        // returned constant only tells the caller that the registration worked.
        EventRegistrationToken token{};
        return SUCCEEDED(m_web->add_NavigationStarting(sink.Get(), &token)) ? kNavigationToken : 0;
    }
    int64_t AddNewWindowRequested(std::function<void(WebNewWindowArgs&)> handler) override {
        if (!m_web) return 0;
        const ComPtr<wv2::ICoreWebView2NewWindowRequestedEventHandler> sink(new NewWindowRequested(std::move(handler)));
        EventRegistrationToken token{};
        return SUCCEEDED(m_web->add_NewWindowRequested(sink.Get(), &token)) ? kNewWindowToken : 0;
    }

private:
    // These must stay nonzero and distinct: 0 means that an add failed.
    static constexpr int64_t kContextMenuToken = 1;
    static constexpr int64_t kNavigationToken = 2;
    static constexpr int64_t kNewWindowToken = 3;

    ComPtr<wv2::ICoreWebView2> m_web;
    ComPtr<wv2::ICoreWebView2_11> m_web11;
    EventRegistrationToken m_contextMenuToken{};
    bool m_contextMenu = false;
};

// ------------------------------------------------------------- controller

// Dropping the last reference closes the runtime's controller as well.
class Controller final : public WebViewController {
public:
    explicit Controller(ComPtr<wv2::ICoreWebView2Controller> controller) : m_controller(std::move(controller)) {}

    void SetVisible(bool visible) override {
        if (!m_closed) m_controller->put_IsVisible(visible ? TRUE : FALSE);
    }
    void SetBounds(const RECT& bounds) override {
        if (!m_closed) m_controller->put_Bounds(bounds);
    }
    void ParentMoved() override {
        if (!m_closed) m_controller->NotifyParentWindowPositionChanged();
    }
    void Close() override {
        // The flag is set before anything else, so a second Close, or a call that arrives while
        // this one is running, finds the controller already closed.
        if (std::exchange(m_closed, true)) return;
        // Detach comes before the runtime's Close, so no holder of the page can reach the web view
        // once it is closed.
        if (m_page) m_page->Detach();
        m_page.reset();
        m_controller->Close();
    }
    std::shared_ptr<WebViewPage> Page() override {
        if (m_closed) return nullptr;
        // The runtime is asked once. If that fails, m_page stays null and later calls return null
        // without trying again; if it succeeds, all callers share one page.
        if (!std::exchange(m_asked, true)) {
            ComPtr<wv2::ICoreWebView2> web;
            if (SUCCEEDED(m_controller->get_CoreWebView2(web.Put())) && web)
                m_page = std::make_shared<class Page>(std::move(web));
        }
        return m_page;
    }

private:
    ComPtr<wv2::ICoreWebView2Controller> m_controller;
    // The word class is needed because the method Page hides the type of the same name inside this
    // class.
    std::shared_ptr<class Page> m_page;
    bool m_asked = false;
    bool m_closed = false;
};

// A completion runs its callback once, and never after the call that it was
// made for failed.
template <class I, class Made, class Done, class Wrap>
class Completion final : public fw::ComObject<Face<I>> {
public:
    explicit Completion(Done done) : m_done(std::move(done)) {}
    // Drops the callback, so an Invoke that still arrives returns S_OK and reports nothing.
    void Disarm() { m_done = nullptr; }
    HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, Made* made) noexcept override {
        try {
            // The callback is moved out before it runs, so a repeated or nested Invoke finds
            // m_done empty. Its captures are released when this call ends, even if the runtime
            // holds the completion longer.
            Done done = std::exchange(m_done, nullptr);
            if (!done) return S_OK;
            if (FAILED(result) || !made) {
                // Done receives either a failure code with null or a success code with an object.
                // A result of S_OK with a null made would break that, so it is passed on as
                // E_POINTER.
                done(FAILED(result) ? result : E_POINTER, nullptr);
            } else {
                // made is only borrowed for the length of this call, so Keep takes the reference
                // that the wrapper will own.
                done(result, std::make_shared<Wrap>(Keep(made)));
            }
            return S_OK;
        } catch (...) {
            fw::ReportFault(L"korv::WebView2 completion");
            return E_UNEXPECTED;
        }
    }

private:
    Done m_done;
};

using ControllerCompleted = Completion<wv2::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                       wv2::ICoreWebView2Controller, ControllerDone, Controller>;

// ------------------------------------------------------------ environment

class Environment final : public WebViewEnvironment {
public:
    explicit Environment(ComPtr<wv2::ICoreWebView2Environment> environment) : m_environment(std::move(environment)) {}

    HRESULT CreateController(HWND parent, ControllerDone done) override {
        // Held by its concrete type, not as the interface, so that Disarm can be reached below.
        const ComPtr<ControllerCompleted> completion(new ControllerCompleted(std::move(done)));
        const HRESULT hr = m_environment->CreateCoreWebView2Controller(parent, completion.Get());
        // An immediate failure is reported by the return value alone; disarming keeps done from
        // reporting it a second time.
        if (FAILED(hr)) completion->Disarm();
        return hr;
    }

private:
    ComPtr<wv2::ICoreWebView2Environment> m_environment;
};

using EnvironmentCompleted = Completion<wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                        wv2::ICoreWebView2Environment, EnvironmentDone, Environment>;

}  // namespace

// Failure arrives in one of two ways: a failed start.result means done will not be called, while a
// later failure reaches done as a code with a null environment. Callers must handle both.
WebView2Start CreateWebView2Environment(const std::wstring& programFolder, const std::wstring& userDataFolder,
                                        EnvironmentDone done) {
    const ComPtr<EnvironmentCompleted> completion(new EnvironmentCompleted(std::move(done)));
    WebView2Start start = StartWebView2(programFolder, userDataFolder, completion.Get());
    if (FAILED(start.result)) completion->Disarm();
    return start;
}

}  // namespace korv
