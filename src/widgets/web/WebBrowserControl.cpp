/*
 * Shows web pages with the system's in-process WebBrowser control behind the WebView backend,
 * environment, controller and page interfaces. A backend makes environments, an environment makes
 * controllers, and both report success through a step posted to a shared message-only window, so
 * the callback runs after the call has returned. A controller creates a child window, activates
 * the control in it, connects the event sink and only then makes the page. Page, event sink and
 * site share one WebBrowserHandlers record: the page fills it, and the other two read it whenever
 * the control calls them. So handlers can be set after the control is running, and navigation is
 * refused until one is there.
 */
#include "widgets/web/WebBrowserControl.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/ProgramPath.h"
#include "fw/ComObject.h"
#include "fw/MessageWindow.h"
#include "fw/PostedPayloads.h"
#include "fw/UniqueHandle.h"

#include <exdisp.h>
#include <exdispid.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <ole2.h>

#include <utility>

namespace korv {

namespace {

using fw::ComInterface;
using fw::ComPtr;

// ---------------------------------------------------------------- events

// The argument at `index` as the event declares them; DISPPARAMS holds them
// last first. Null when the call does not have `count` arguments.
const VARIANT* Argument(const DISPPARAMS* params, UINT index, UINT count) {
    // With the seven arguments of BeforeNavigate2, index 1 (the url) is rgvarg[5] and index 6
    // (cancel) is rgvarg[0]. The count must match exactly, because a different count would shift
    // every position counted from the end.
    if (!params || !params->rgvarg || params->cArgs != count || index >= count) return nullptr;
    const VARIANT* v = &params->rgvarg[count - 1 - index];
    // The control may wrap an argument in a VARIANT passed by reference; one level is taken off so
    // that callers see the inner type.
    if (v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
    return v;
}

// A string argument, by value or by reference; false for anything else.
bool StringOf(const VARIANT* v, std::wstring& out) {
    if (!v) return false;
    // Both branches end in a pointer to the BSTR, so "no string argument" (null pointer) stays
    // distinct from a null BSTR, which by COM convention is an empty string.
    const BSTR* text = v->vt == VT_BSTR ? &v->bstrVal : v->vt == (VT_BYREF | VT_BSTR) ? v->pbstrVal : nullptr;
    if (!text) return false;
    // The length comes from the BSTR itself, so characters after an embedded NUL are kept.
    out = *text ? std::wstring(*text, SysStringLen(*text)) : std::wstring();
    return true;
}

// The control's own flag, to be written through; null when the argument is absent or has another
// type, so callers must check before writing.
VARIANT_BOOL* CancelOf(const VARIANT* v) { return v && v->vt == (VT_BYREF | VT_BOOL) ? v->pboolVal : nullptr; }

// Receives the control's events through IDispatch. Its lifetime is its reference count, and it
// shares the handlers, so an event arriving late still finds a valid record.
class EventSink final : public fw::ComObject<ComInterface<IDispatch, IID_IDispatch>> {
public:
    explicit EventSink(std::shared_ptr<WebBrowserHandlers> handlers) : m_handlers(std::move(handlers)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
        // The event interface is a dispinterface without methods of its own beyond IDispatch, so
        // the IDispatch pointer answers for it. A connection point asks for this id when it is
        // advised, and refusing it would make the connection fail.
        if (out && IsEqualIID(iid, DIID_DWebBrowserEvents2)) {
            *out = static_cast<IDispatch*>(this);
            // The caller receives a counted reference; the base class does this itself for the
            // interfaces it knows.
            AddRef();
            return S_OK;
        }
        return ComObject::QueryInterface(iid, out);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) noexcept override {
        // Events arrive by their fixed DISPIDs, so no names need to be resolved.
        return E_NOTIMPL;
    }
    // Sends the three events of interest to the two private methods and answers S_OK for the
    // others too. It is noexcept, so a handler that throws would end the program instead of
    // passing an exception into COM.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) noexcept override {
        switch (id) {
            case DISPID_BEFORENAVIGATE2:  // (browser, url, flags, frame, post data, headers, cancel)
                BeforeNavigate(Argument(params, 1, 7), CancelOf(Argument(params, 6, 7)));
                break;
            case DISPID_NEWWINDOW3:  // (browser out, cancel, flags, url of the page, url)
                NewWindow(Argument(params, 4, 5), CancelOf(Argument(params, 1, 5)));
                break;
            // This older event carries no address, so the handler is called with the uri that
            // WebNewWindowArgs starts with.
            case DISPID_NEWWINDOW2:  // (browser out, cancel)
                NewWindow(nullptr, CancelOf(Argument(params, 1, 2)));
                break;
            default:
                break;
        }
        return S_OK;
    }

private:
    void BeforeNavigate(const VARIANT* url, VARIANT_BOOL* cancel) {
        // Without the flag the navigation could not be stopped, so the handler is not asked at
        // all.
        if (!cancel) return;
        WebNavigationArgs args;
        // Refuses by default: an address that cannot be read, or a navigation before a handler is
        // set, is cancelled.
        if (!StringOf(url, args.uri) || !m_handlers->navigationStarting) {
            *cancel = VARIANT_TRUE;
            return;
        }
        // The handler runs inside the control's call and must decide before it returns, since the
        // flag is read back right after it.
        m_handlers->navigationStarting(args);
        *cancel = args.cancel ? VARIANT_TRUE : VARIANT_FALSE;
    }
    // The container hosts no second window: every request is cancelled.
    void NewWindow(const VARIANT* url, VARIANT_BOOL* cancel) {
        // Set before the handler runs, so the answer does not depend on what the handler does; the
        // handler is merely told about the request.
        if (cancel) *cancel = VARIANT_TRUE;
        WebNewWindowArgs args;
        // A null url is the event without an address and goes on; a url that is present but no
        // string ends here, cancelled and unreported.
        if (url && !StringOf(url, args.uri)) return;
        if (m_handlers->newWindow) m_handlers->newWindow(args);
    }

    // The record is read at each event and never copied, so replacing a handler in the page takes
    // effect at the next event.
    std::shared_ptr<WebBrowserHandlers> m_handlers;
};

// ------------------------------------------------------------------ site

class Site final : public fw::ComObject<ComInterface<IOleClientSite, IID_IOleClientSite>,
                                        ComInterface<IOleInPlaceSite, IID_IOleInPlaceSite>,
                                        ComInterface<IOleInPlaceFrame, IID_IOleInPlaceFrame>,
                                        ComInterface<IDocHostUIHandler, IID_IDocHostUIHandler>> {
public:
    // The window is borrowed: it must exist for as long as the control may ask the site for it.
    Site(HWND window, std::shared_ptr<WebBrowserHandlers> handlers)
        : m_window(window), m_handlers(std::move(handlers)) {}

    // IOleWindow and IOleInPlaceUIWindow are bases of the listed interfaces and not in the list
    // themselves, so they are answered here. IOleWindow is a base of both the in-place site and
    // the frame; the cast picks one of the two, and either leads to the same GetWindow.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
        if (out && IsEqualIID(iid, IID_IOleWindow)) {
            *out = static_cast<IOleInPlaceSite*>(this);
        } else if (out && IsEqualIID(iid, IID_IOleInPlaceUIWindow)) {
            *out = static_cast<IOleInPlaceFrame*>(this);
        } else {
            return ComObject::QueryInterface(iid, out);
        }
        AddRef();
        return S_OK;
    }

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) noexcept override {
        if (moniker) *moniker = nullptr;
        return E_NOTIMPL;
    }
    // The control is the only object in its window, so there is no container to enumerate; the out
    // pointer is cleared because callers may look at it even after a failure.
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) noexcept override {
        if (container) *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() noexcept override { return E_NOTIMPL; }

    // IOleWindow, for the site and the frame alike.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) noexcept override {
        if (!window) return E_POINTER;
        *window = m_window;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) noexcept override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip,
                                               LPOLEINPLACEFRAMEINFO info) noexcept override {
        // All five out parameters are filled below, so the check comes first and nothing is half
        // written on failure.
        if (!frame || !document || !position || !clip || !info) return E_POINTER;
        *frame = static_cast<IOleInPlaceFrame*>(this);
        // The frame is this same object, handed out as a new reference that the control releases.
        // The document window stays null, which in OLE means that it is the same as the frame
        // window.
        AddRef();
        *document = nullptr;
        // The control gets the whole client area of the host window and is clipped to nothing
        // smaller.
        GetClientRect(m_window, position);
        *clip = *position;
        info->fMDIApp = FALSE;
        // The frame is the top-level window above the host, not the host itself.
        info->hwndFrame = GetAncestor(m_window, GA_ROOT);
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) noexcept override { return S_OK; }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: no tools, menus or status bar.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) noexcept override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) noexcept override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS widths) noexcept override {
        // Null means the object wants no border space, which can be granted; any actual request is
        // refused like the two calls above.
        return widths ? INPLACE_E_NOTOOLSPACE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) noexcept override { return S_OK; }
    // For the frame and the UI handler alike.
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) noexcept override { return S_OK; }
    // S_FALSE means the key was not used here, so the control goes on handling it.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) noexcept override { return S_FALSE; }

    // IDocHostUIHandler
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) noexcept override {
        // S_FALSE lets the control open its own menu, S_OK keeps it closed. With no handler set,
        // or one that leaves `handled` false, the user therefore gets the control's menu.
        if (!m_handlers->contextMenu) return S_FALSE;
        WebContextMenuArgs args;
        m_handlers->contextMenu(args);
        return args.handled ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) noexcept override {
        // The caller states the size of its structure; a smaller one lacks fields that are written
        // below.
        if (!info || info->cbSize < sizeof(DOCHOSTUIINFO)) return E_INVALIDARG;
        info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
        info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
        info->pchHostCss = nullptr;
        info->pchHostNS = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                     IOleInPlaceUIWindow*) noexcept override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HideUI() noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UpdateUI() noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID*, DWORD) noexcept override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD) noexcept override {
        // With no key path given, the control uses its usual settings from the registry.
        if (key) *key = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget** target) noexcept override {
        if (target) *target = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** external) noexcept override {
        // Scripts in the page get no object of the program through window.external.
        if (external) *external = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR* out) noexcept override {
        // S_FALSE with a null result leaves the address unchanged; whether it may be opened is
        // decided in BeforeNavigate.
        if (out) *out = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject** out) noexcept override {
        if (out) *out = nullptr;
        return S_FALSE;
    }

private:
    HWND m_window;
    std::shared_ptr<WebBrowserHandlers> m_handlers;
};

// ----------------------------------------------------------------- steps

// Runs completions on a posted step, as the layer promises; a step still
// queued when the last owner goes is dropped with what it holds.
class StepWindow final : public fw::MessageWindow {
public:
    // A message-only window belongs to the thread that creates it, so steps run on that thread and
    // need its message loop.
    StepWindow() { Create(L"KorvWebBrowserSteps", L"", Kind::kMessageOnly); }
    ~StepWindow() override {
        // The window goes first so that no more step messages reach OnMessage, then the queue is
        // closed.
        Destroy();
        m_steps.Close();
    }
    // False when the step could not be queued; it will not run then, and the caller has to report
    // the failure itself.
    bool Post(std::function<void()> step) {
        return m_steps.Post(Hwnd(), kMsgStep, 0, std::make_unique<std::function<void()>>(std::move(step)));
    }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg != kMsgStep) return MessageWindow::OnMessage(msg, wp, lp);
        // Take hands over ownership, so the step and everything it captured are freed after it has
        // run. A parameter that matches no waiting step gives null and is ignored.
        if (const std::unique_ptr<std::function<void()>> step = m_steps.Take(lp)) (*step)();
        return 0;
    }

private:
    static constexpr UINT kMsgStep = WM_APP + 1;
    fw::PostedPayloads<std::function<void()>> m_steps;
};

// ------------------------------------------------------- page, controller

// The window the control sits in, moved and shown by the controller.
class HostWindow final : public fw::Window {
public:
    bool Create(HWND parent) {
        // The class is registered once per process, at the first call; the result is kept, so a
        // failure is not tried again.
        static const bool registered = RegisterWindowClass({L"KorvWebBrowserHost"});
        if (!registered) return false;
        RECT r{};
        GetClientRect(parent, &r);
        // The style has no WS_VISIBLE, so the window stays hidden until SetVisible(true).
        return Window::Create({.className = L"KorvWebBrowserHost",
                               .style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                               .width = r.right - r.left,
                               .height = r.bottom - r.top,
                               .parent = parent});
    }
};

// Users may keep their shared pointer beyond the controller's Close. After Detach the calls to the
// control do nothing, while the handler setters still work on the shared record.
class BrowserPage final : public WebViewPage {
public:
    BrowserPage(ComPtr<IWebBrowser2> browser, std::shared_ptr<WebBrowserHandlers> handlers)
        : m_browser(std::move(browser)), m_handlers(std::move(handlers)) {}

    void Detach() { m_browser.Reset(); }

    // The control has neither developer tools nor zoom controls to turn off,
    // and its context menu always comes to the UI handler; its dialogs
    // (script errors and the like) would block the desktop.
    void SetSettings(const WebPageSettings&) override {
        if (m_browser) m_browser->put_Silent(VARIANT_TRUE);
    }
    // The control reports this navigation through BeforeNavigate2 as well, so a navigationStarting
    // handler must be set first and must allow the address, or the page stays where it was.
    void Navigate(const std::wstring& uri) override {
        if (!m_browser) return;
        // The control expects a BSTR, which carries its length in front of the text; a plain
        // wchar_t pointer would not do. It remains ours and is freed after the call.
        BSTR address = SysAllocStringLen(uri.data(), static_cast<UINT>(uri.size()));
        if (!address) return;
        // Flags, target frame, post data and headers are optional; an empty VARIANT stands for
        // "not given", and one can serve for all four.
        VARIANT empty;
        VariantInit(&empty);
        m_browser->Navigate(address, &empty, &empty, &empty, &empty);
        SysFreeString(address);
    }
    void Reload() override {
        if (m_browser) m_browser->Refresh();
    }
    bool OffersContextMenu() const override { return true; }
    // There is one place per kind of handler: a second call replaces the first handler and returns
    // the same token.
    int64_t AddContextMenuRequested(std::function<void(WebContextMenuArgs&)> handler) override {
        m_handlers->contextMenu = std::move(handler);
        return kContextMenuToken;
    }
    void RemoveContextMenuRequested(int64_t token) override {
        // Tokens of the other kinds are ignored, so a mixed-up token cannot remove the menu
        // handler.
        if (token == kContextMenuToken) m_handlers->contextMenu = nullptr;
    }
    int64_t AddNavigationStarting(std::function<void(WebNavigationArgs&)> handler) override {
        m_handlers->navigationStarting = std::move(handler);
        // A fixed number different from the other two tokens; it does not count registrations.
        return 2;
    }
    int64_t AddNewWindowRequested(std::function<void(WebNewWindowArgs&)> handler) override {
        m_handlers->newWindow = std::move(handler);
        return 3;
    }

private:
    static constexpr int64_t kContextMenuToken = 1;
    ComPtr<IWebBrowser2> m_browser;
    std::shared_ptr<WebBrowserHandlers> m_handlers;
};

// PutVoid gives QueryInterface the untyped out pointer it wants, so `iid` must be the id of T; the
// compiler cannot check that they match.
template <class T>
HRESULT Query(IUnknown* from, REFIID iid, ComPtr<T>& out) {
    return from->QueryInterface(iid, out.PutVoid());
}

// Owns the host window and all references to the control. Open builds them in order and Close
// takes them down again, also when Open stopped halfway.
class Controller final : public WebViewController {
public:
    // Close checks each member and clears it, so it may already have been called, or Open may
    // never have succeeded.
    ~Controller() override { Close(); }

    // Returns at the first step that fails and leaves what was built so far; the destructor cleans
    // it up. Meant to be called once per controller.
    HRESULT Open(HWND parent) {
        if (!parent || !IsWindow(parent) || !m_host.Create(parent)) return E_HANDLE;
        m_handlers = std::make_shared<WebBrowserHandlers>();
        // The site must exist before the control is activated, since the control asks it for its
        // window and its place during activation.
        m_site = MakeWebBrowserSite(m_host.Hwnd(), m_handlers);
        HRESULT hr =
            CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, m_object.PutVoid());
        if (FAILED(hr)) return hr;
        // Set before DoVerb, so the control knows its site when activation begins.
        if (FAILED(hr = m_object->SetClientSite(m_site.Get()))) return hr;
        RECT r{};
        GetClientRect(m_host.Hwnd(), &r);
        // Creates the control's own window inside the host window. The rectangle is in the host's
        // client coordinates and so starts at 0,0.
        if (FAILED(hr = m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, m_site.Get(), 0, m_host.Hwnd(), &r)))
            return hr;
        ComPtr<IWebBrowser2> browser;
        if (FAILED(hr = Query(m_object.Get(), IID_IWebBrowser2, browser))) return hr;
        if (FAILED(hr = Query(m_object.Get(), IID_IOleInPlaceObject, m_inPlace))) return hr;
        // Without its events the page could go anywhere: no page then.
        ComPtr<IConnectionPointContainer> points;
        if (FAILED(hr = Query(m_object.Get(), IID_IConnectionPointContainer, points))) return hr;
        // The connection point is kept as a member because Close needs the same one to end the
        // connection.
        if (FAILED(hr = points->FindConnectionPoint(DIID_DWebBrowserEvents2, m_events.Put()))) return hr;
        const ComPtr<IDispatch> sink = MakeWebBrowserEventSink(m_handlers);
        if (FAILED(hr = m_events->Advise(sink.Get(), &m_cookie))) return hr;
        // Made last, so a page exists only when the events are connected. It gets the same record
        // as sink and site, which is how its handlers reach them.
        m_page = std::make_shared<BrowserPage>(std::move(browser), m_handlers);
        return S_OK;
    }

    void SetVisible(bool visible) override {
        // SW_SHOWNA shows the window without activating it, so the user's current window keeps the
        // focus.
        if (m_host.Hwnd()) ShowWindow(m_host.Hwnd(), visible ? SW_SHOWNA : SW_HIDE);
    }
    void SetBounds(const RECT& bounds) override {
        if (!m_host.Hwnd()) return;
        // `bounds` is in the parent's client coordinates, the control's rectangles in the host's.
        // Bounds of (10, 20, 310, 220) put the host at 10,20 with 300 x 200 pixels, and the
        // control then gets (0, 0, 300, 200).
        MoveWindow(m_host.Hwnd(), bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                   TRUE);
        if (!m_inPlace) return;
        RECT inside{};
        GetClientRect(m_host.Hwnd(), &inside);
        // Moving the host does not resize the control inside it; it has to be told its new
        // position and clip rectangle.
        m_inPlace->SetObjectRects(&inside, &inside);
    }
    // The control's lists are windows of this thread, placed as they open.
    void ParentMoved() override {}
    void Close() override {
        // Others may still hold the page, so it is cut off from the control before the pointer is
        // dropped.
        if (m_page) m_page->Detach();
        m_page.reset();
        // Events end before the control is shut down, so closing it calls no more handlers through
        // the sink. A cookie of 0 means that Advise never succeeded.
        if (m_events && m_cookie) m_events->Unadvise(m_cookie);
        m_cookie = 0;
        m_events.Reset();
        // Leaves the in-place state while site and host window still exist, because the control
        // calls the site as it deactivates.
        if (m_inPlace) m_inPlace->InPlaceDeactivate();
        m_inPlace.Reset();
        if (m_object) {
            m_object->Close(OLECLOSE_NOSAVE);
            // Control and site refer to each other; taking the site away breaks that circle so
            // that both can be freed.
            m_object->SetClientSite(nullptr);
        }
        m_object.Reset();
        m_site.Reset();
        // Last, because the control's window is a child of this one and the site hands out its
        // handle.
        m_host.Destroy();
    }
    // Null until Open has succeeded and again after Close.
    std::shared_ptr<WebViewPage> Page() override { return m_page; }

private:
    HostWindow m_host;
    std::shared_ptr<WebBrowserHandlers> m_handlers;
    ComPtr<IOleClientSite> m_site;
    ComPtr<IOleObject> m_object;
    ComPtr<IOleInPlaceObject> m_inPlace;
    ComPtr<IConnectionPoint> m_events;
    DWORD m_cookie = 0;
    std::shared_ptr<BrowserPage> m_page;
};

// Shares the step window with the backend, so posted completions still arrive when the backend is
// released first.
class Environment final : public WebViewEnvironment {
public:
    explicit Environment(std::shared_ptr<StepWindow> steps) : m_steps(std::move(steps)) {}

    // The control is built within this call, but `done` runs later from the message loop. On a
    // failure `done` is never called; the returned code is the only report.
    HRESULT CreateController(HWND parent, ControllerDone done) override {
        auto controller = std::make_shared<Controller>();
        const HRESULT hr = controller->Open(parent);
        if (FAILED(hr)) return hr;
        // The step holds the controller until `done` has received it. If posting fails, the last
        // reference goes here and the destructor closes the control.
        if (!m_steps->Post([controller, done = std::move(done)] { done(S_OK, controller); })) return E_FAIL;
        return S_OK;
    }

private:
    std::shared_ptr<StepWindow> m_steps;
};

class Backend final : public WebViewBackend {
public:
    // The folder argument is ignored, as this control has no data folder of its own to set.
    HRESULT CreateEnvironment(const std::wstring&, EnvironmentDone done) override {
        if (!m_steps->Hwnd()) return E_HANDLE;
        // Done before the first controller creates a control, so that the control finds the value
        // when it starts. The result is not used: without the value pages still open, only in
        // another document mode.
        SetNewestBrowserEmulation();
        auto environment = std::make_shared<Environment>(m_steps);
        if (!m_steps->Post([environment, done = std::move(done)] { done(S_OK, environment); })) return E_FAIL;
        return S_OK;
    }

private:
    std::shared_ptr<StepWindow> m_steps = std::make_shared<StepWindow>();
};

}  // namespace

// Each call gives a backend with its own step window, bound to the calling thread.
std::shared_ptr<WebViewBackend> MakeWebBrowserControlBackend() { return std::make_shared<Backend>(); }

// Stores the mode for the current user under the program's file name, where the control looks it
// up. Returns true when the value is there already or has been written; a failed registry call is
// logged and gives false.
bool SetNewestBrowserEmulation() {
    static constexpr wchar_t kFeature[] =
        L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
    // The newest mode the control has, whatever a page declares.
    static constexpr DWORD kNewestMode = 11001;
    const std::wstring program = FileNameOf(ModuleFilePath());
    // An empty value name would address the key's default value instead of an entry for this
    // program.
    if (program.empty()) return false;
    fw::UniqueRegKey key;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kFeature, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, key.Put(), nullptr);
    if (status == ERROR_SUCCESS) {
        DWORD mode = 0;
        DWORD bytes = sizeof(mode);
        // Writes only when needed: a missing value, one of another type or another number falls
        // through to the write below.
        if (RegGetValueW(key.Get(), nullptr, program.c_str(), RRF_RT_REG_DWORD, nullptr, &mode, &bytes) ==
                ERROR_SUCCESS &&
            mode == kNewestMode)
            return true;
        status = RegSetValueExW(key.Get(), program.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kNewestMode),
                                sizeof(kNewestMode));
    }
    // `status` comes from opening the key or, if that succeeded, from writing the value, so one
    // check covers both.
    if (status == ERROR_SUCCESS) return true;
    Log::Write(Log::kWarn, L"Dokumentmodus des Browser-Steuerelements nicht setzbar: " + program + L" (" +
                               HresultText(HRESULT_FROM_WIN32(status)) + L")");
    return false;
}

ComPtr<IDispatch> MakeWebBrowserEventSink(std::shared_ptr<WebBrowserHandlers> handlers) {
    return ComPtr<IDispatch>(new EventSink(std::move(handlers)));
}

ComPtr<IOleClientSite> MakeWebBrowserSite(HWND window, std::shared_ptr<WebBrowserHandlers> handlers) {
    // The site stores the window handle without owning it; Controller::Close therefore releases
    // the site before it destroys the window.
    return ComPtr<IOleClientSite>(static_cast<IOleClientSite*>(new Site(window, std::move(handlers))));
}

}  // namespace korv
