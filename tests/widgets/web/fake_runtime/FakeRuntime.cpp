// A stand-in for the WebView2 runtime library that the test suite builds
// under the runtime's file name (and a copy under the loader library's): the
// two creation entries, and objects implementing the declared interfaces
// that write each call into a journal. Completions and events run later on
// the calling thread, from its message loop, as the runtime's do. The
// controller places a child window of its own in the parent; a right click
// there raises the context-menu event, unless the settings turned the
// browser's menu off. The navigation events carry the address in the
// browser's own spelling, a folder's redirected to its form with a slash at
// the end. The tests reach the journal and the page's own navigations
// through the KorvFakeWebView2_ entries.
#include "fw/ComObject.h"
#include "widgets/web/WebView2Api.h"

#include <objbase.h>
#include <shlwapi.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace korv::wv2;

// Ties an interface to its declared id, so the classes below name the interface once and the two
// cannot drift apart.
template <class I>
using Face = fw::ComInterface<I, I::kIid>;

// ---------------------------------------------------------------- journal

std::vector<std::wstring>& Journal() {
    // Built on first use and kept while the library is loaded; nothing here empties it. No lock is
    // taken, so calls from two threads must not overlap.
    static std::vector<std::wstring> lines;
    return lines;
}

// One call makes one line. The Journal entry joins the lines with line feeds, so a text with a
// line feed in it would read as two calls.
void Note(const std::wstring& line) { Journal().push_back(line); }

// The call fails for the program and also leaves a line that starts with "unexpected", so a test
// can find it even when the program ignores the result.
HRESULT Unexpected(const wchar_t* name) {
    Note(std::wstring(L"unexpected ") + name);
    return E_NOTIMPL;
}

// A null pointer cannot be made into a wstring, and the journal has to show it apart from an empty
// text. The loader test counts on "(null)" for the browser folder.
std::wstring Text(LPCWSTR text) { return text ? std::wstring(text) : std::wstring(L"(null)"); }

int& Live() {
    // A plain integer handed out by reference, so Alive can change it directly. It is not atomic:
    // the objects have to be made and released one thread at a time.
    static int live = 0;
    return live;
}

// Counts the objects of the fake that are still alive.
struct Alive {
    // Each class of the fake holds one of these as a member, so its objects are counted without
    // code in their own constructors.
    Alive() { ++Live(); }
    ~Alive() { --Live(); }
    // A copied member would not raise the count, yet its destructor would lower it.
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
};

// Set through KorvFakeWebView2_Configure and kept until set again. The values are read when a
// completion runs or a method is called, not when the request is made, so a test can still change
// them between a request and its completion.
struct Options {
    HRESULT environment = S_OK;  // what the environment's completion reports
    HRESULT controller = S_OK;   // what the controller's completion reports
    bool without11 = false;      // a runtime from before the context-menu event
    // get_CoreWebView2 then answers S_OK with a null pointer, so the program has to check the
    // pointer as well as the result.
    bool withoutWebView = false;
};

Options& Configured() {
    static Options options;
    return options;
}

// Set in DllMain. The window classes and windows are made under this handle, so they belong to
// this library and not to the program that loaded it.
HINSTANCE g_module = nullptr;

// The program's handlers are invoked by their slot in the runtime's table,
// not through the declarations that the program and this fake share.
template <class... A>
HRESULT Invoke(IUnknown* handler, A... args) {
    using Fn = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, A...);
    // Slots 0, 1 and 2 are QueryInterface, AddRef and Release. The handler's Invoke is the first
    // method after them.
    constexpr int kInvokeSlot = 3;
    // The object's first pointer leads to the table, and the entry there is called with the object
    // as its first argument. The argument types are deduced from what is passed, so callers must
    // cast to the exact interface pointer: a plain nullptr or a pointer to the class would compile
    // with another signature.
    return reinterpret_cast<Fn>((*reinterpret_cast<void* const* const*>(handler))[kInvokeSlot])(handler, args...);
}

// A method the program has no reason to call.
#define KORV_FAKE_UNEXPECTED(owner, name, ...) \
    HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) noexcept override { return Unexpected(L"" owner "." #name); }

// -------------------------------------------------------------- addresses

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Used on the hex digits of a kept escape, so ASCII is enough.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Changes A to Z alone and leaves other characters as they are, so the result does not depend on
// the machine's locale.
std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

// The prefix itself must be given in lower case, since just the text is lowered before the two are
// compared.
bool StartsNoCase(const std::wstring& text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

// A part of an address as the browser writes it: its UTF-8 bytes, with what
// is neither a letter, a digit nor one of the characters allowed there
// percent-encoded; escapes kept, their digits in upper case.
std::wstring Escaped(const std::wstring& part) {
    // The first conversion writes nothing and returns the number of bytes needed; the second fills
    // them in. The length is passed along, so no terminator is counted. An empty part gives zero
    // bytes and so an empty result.
    std::string bytes(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, part.data(), static_cast<int>(part.size()),
                                                              nullptr, 0, nullptr, nullptr)),
                      '\0');
    WideCharToMultiByte(CP_UTF8, 0, part.data(), static_cast<int>(part.size()), bytes.data(),
                        static_cast<int>(bytes.size()), nullptr, nullptr);
    // The percent sign is missing on purpose: it is kept when two hex digits follow and is
    // otherwise encoded as "%25". Slash, question mark and hash pass, so a whole path with its
    // query and fragment can be given at once.
    constexpr std::string_view kAllowed = "-._~!$&'()*+,;=:@/?#";
    constexpr char kHex[] = "0123456789ABCDEF";
    std::wstring out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The test on the size comes first, so both digits lie inside the text. "%c3" comes out as
        // "%C3", while "%4" at the very end has one digit too few and becomes "%254".
        if (b == '%' && i + 2 < bytes.size() && IsHexDigit(bytes[i + 1]) && IsHexDigit(bytes[i + 2])) {
            out += L'%';
            out += static_cast<wchar_t>(Upper(bytes[i + 1]));
            out += static_cast<wchar_t>(Upper(bytes[i + 2]));
            // Steps over the two digits already written; the loop's own step passes the percent
            // sign.
            i += 2;
        } else if (b < 0x80 && (IsAsciiLetter(b) || (b >= '0' && b <= '9') ||
                                kAllowed.find(static_cast<char>(b)) != std::string_view::npos)) {
            out += static_cast<wchar_t>(b);
        } else {
            // One escape per byte, high half first. The letter "ä" is the bytes C3 and A4 in UTF-8
            // and becomes "%C3%A4"; a space becomes "%20".
            out += L'%';
            out += static_cast<wchar_t>(kHex[b >> 4]);
            out += static_cast<wchar_t>(kHex[b & 15]);
        }
    }
    return out;
}

// The address as the browser reports it: a web address with its scheme and
// host in lower case and an empty path as "/"; a file address with three
// slashes (or its server), slashes for backslashes, the drive letter in upper
// case and its path escaped; anything else as it is.
std::wstring BrowserForm(const std::wstring& uri) {
    if (StartsNoCase(uri, L"http://") || StartsNoCase(uri, L"https://")) {
        const size_t hostStart = uri.find(L"://") + 3;
        // Without a path, query or fragment the search finds nothing, and the smaller value is
        // then the end of the text.
        const size_t hostEnd = std::min(uri.find_first_of(L"/?#", hostStart), uri.size());
        const std::wstring path = uri.substr(hostEnd);
        // Lower case stops where the host ends, because a path may depend on its case. An address
        // that ends after the host gets "/", and one that goes on with "?q" gets "/?q"; a path
        // that already starts with a slash is left alone.
        return Lower(uri.substr(0, hostEnd)) + (path.empty() || path[0] != L'/' ? L"/" : L"") + path;
    }
    if (!StartsNoCase(uri, L"file:")) return uri;
    // Five is the length of "file:". What remains still has its leading slashes, which are counted
    // below.
    std::wstring rest = uri.substr(5);
    // Done before the slashes are counted, so an address written with backslashes is taken apart
    // in the same way.
    for (wchar_t& c : rest)
        if (c == L'\\') c = L'/';
    // If the rest is nothing but slashes, the search finds no end and the whole length is taken,
    // which leaves an empty path.
    const size_t slashes = std::min(rest.find_first_not_of(L'/'), rest.size());
    std::wstring path = rest.substr(slashes);
    // A letter followed by a colon, or by the old spelling with a bar. This has to be known before
    // the slashes are judged, because two slashes before a drive do not introduce a server.
    const bool drive = path.size() >= 2 && IsAsciiLetter(path[0]) && (path[1] == L':' || path[1] == L'|');
    std::wstring host;
    if (slashes == 2 && !drive) {
        // From "//Server/share/a" the host is "server" and the path that is left is "/share/a". A
        // server without a path takes the whole text and leaves the path empty.
        host = Lower(path.substr(0, std::min(path.find(L'/'), path.size())));
        path = path.substr(host.size());
        // This name means the machine itself, so it is dropped and the result has three slashes
        // like any local file.
        if (host == L"localhost") host.clear();
    } else {
        // No slash, three or more, or two before a drive: the path gets exactly one, which makes
        // three together with the "//" in the result.
        path = L"/" + path;
    }
    // The path starts with a slash by now, since a drive excludes the server branch. The letter is
    // therefore at 1 and the colon or bar at 2. The rest "///c|/a b" ends up as "///C:/a%20b".
    if (drive) {
        path[1] = static_cast<wchar_t>(path[1] >= L'a' ? path[1] - L'a' + L'A' : path[1]);
        path[2] = L':';
    }
    return L"file://" + host + Escaped(path);
}

// A folder on this machine, by the system's own reading of the address.
bool IsFolder(const std::wstring& uri) {
    // Other schemes have no folder here, so a web address is not redirected.
    if (!StartsNoCase(uri, L"file:")) return false;
    wchar_t path[MAX_PATH] = {};
    // On the way in this is the buffer's size in characters. An address whose path does not fit
    // fails the conversion and counts as no folder.
    DWORD size = MAX_PATH;
    if (FAILED(PathCreateFromUrlW(uri.c_str(), path, &size, 0))) return false;
    // Looks at the real disk, so the redirect depends on what exists when the event is raised and
    // not when the navigation was asked for.
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// ------------------------------------------------------------------ steps

// Later steps of the caller's thread, one per posted message.
class Steps {
public:
    // The step is queued first and its message posted second, so a message finds its step waiting.
    // The window belongs to the thread that posts first, and that thread's message loop runs the
    // steps; it has to pump messages or nothing completes.
    static void Post(std::function<void()> step) {
        Steps& steps = Of();
        steps.m_queue.push_back(std::move(step));
        PostMessageW(steps.m_window, WM_APP, 0, 0);
    }

private:
    // Runs once, on the first Post. The window is a message-only one: it is not shown and serves
    // to bring the steps back through the message loop.
    Steps() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        // Window classes are kept per module, so the copy of this library under the loader's name
        // can register the same class name beside this one.
        wc.hInstance = g_module;
        wc.lpszClassName = L"KorvFakeWebView2Steps";
        RegisterClassW(&wc);
        m_window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, g_module, nullptr);
    }
    static Steps& Of() {
        static Steps steps;
        return steps;
    }
    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
        // Must stay ahead of Of(). Creating the window already sends messages here while the
        // static object is still under construction, and asking for it then would enter its
        // initialisation a second time.
        if (msg != WM_APP) return DefWindowProcW(window, msg, wp, lp);
        Steps& steps = Of();
        // A message without a step behind it does nothing.
        if (steps.m_queue.empty()) return 0;
        // Taken out of the queue before it runs. A step calls the program, which may post further
        // steps or pump messages itself; with the step still in front, a nested message would run
        // it again.
        std::function<void()> step = std::move(steps.m_queue.front());
        steps.m_queue.pop_front();
        step();
        return 0;
    }

    HWND m_window = nullptr;
    std::deque<std::function<void()>> m_queue;
};

// --------------------------------------------------------- event arguments

// A string handed out as the runtime does: the receiver frees it.
HRESULT Give(const std::wstring& text, LPWSTR* out) {
    // The extra character is the terminator. The text comes from CoTaskMemAlloc, the allocator COM
    // prescribes for strings handed across an interface, so the receiver has to free it with
    // CoTaskMemFree.
    if (!out) return E_POINTER;
    *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (!*out) return E_OUTOFMEMORY;
    wcscpy(*out, text.c_str());
    return S_OK;
}

HRESULT Give(bool flag, BOOL* out) {
    // The same name for a flag, so the getters read alike; the type of the first argument picks
    // the version. Nothing is allocated here.
    if (!out) return E_POINTER;
    *out = flag ? TRUE : FALSE;
    return S_OK;
}

// Any nonzero BOOL counts as true, not just TRUE.
HRESULT Take(bool& flag, BOOL value) {
    flag = value != FALSE;
    return S_OK;
}

// One object is shared by the handlers of one event. They answer through put_Cancel, and
// WebView::Navigation reads the field directly once they have returned.
class NavigationArgs final : public fw::ComObject<Face<ICoreWebView2NavigationStartingEventArgs>> {
public:
    explicit NavigationArgs(std::wstring uri) : m_uri(std::move(uri)) {}
    bool cancel = false;

    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) noexcept override { return Give(m_uri, uri); }
    KORV_FAKE_UNEXPECTED("NavigationArgs", get_IsUserInitiated, BOOL*)
    KORV_FAKE_UNEXPECTED("NavigationArgs", get_IsRedirected, BOOL*)
    KORV_FAKE_UNEXPECTED("NavigationArgs", get_RequestHeaders, IUnknown**)
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) noexcept override { return Give(cancel, value); }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) noexcept override { return Take(cancel, value); }
    KORV_FAKE_UNEXPECTED("NavigationArgs", get_NavigationId, UINT64*)

private:
    // Counted like the larger objects, so a handler that keeps a reference to its arguments shows
    // up in the live count.
    Alive m_alive;
    std::wstring m_uri;
};

class NewWindowArgs final : public fw::ComObject<Face<ICoreWebView2NewWindowRequestedEventArgs>> {
public:
    explicit NewWindowArgs(std::wstring uri) : m_uri(std::move(uri)) {}
    // Stays false unless a handler sets it; RaiseNewWindow then records that the browser opened a
    // window of its own.
    bool handled = false;

    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) noexcept override { return Give(m_uri, uri); }
    KORV_FAKE_UNEXPECTED("NewWindowArgs", put_NewWindow, ICoreWebView2*)
    KORV_FAKE_UNEXPECTED("NewWindowArgs", get_NewWindow, ICoreWebView2**)
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) noexcept override { return Take(handled, value); }
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) noexcept override { return Give(handled, value); }
    KORV_FAKE_UNEXPECTED("NewWindowArgs", get_IsUserInitiated, BOOL*)
    KORV_FAKE_UNEXPECTED("NewWindowArgs", GetDeferral, IUnknown**)
    KORV_FAKE_UNEXPECTED("NewWindowArgs", get_WindowFeatures, IUnknown**)

private:
    Alive m_alive;
    std::wstring m_uri;
};

class ContextMenuArgs final : public fw::ComObject<Face<ICoreWebView2ContextMenuRequestedEventArgs>> {
public:
    // Read by RaiseContextMenu after the last handler. False means that the browser's own menu
    // would have been shown.
    bool handled = false;

    KORV_FAKE_UNEXPECTED("ContextMenuArgs", get_MenuItems, IUnknown**)
    KORV_FAKE_UNEXPECTED("ContextMenuArgs", get_ContextMenuTarget, IUnknown**)
    KORV_FAKE_UNEXPECTED("ContextMenuArgs", get_Location, POINT*)
    KORV_FAKE_UNEXPECTED("ContextMenuArgs", put_SelectedCommandId, INT32)
    KORV_FAKE_UNEXPECTED("ContextMenuArgs", get_SelectedCommandId, INT32*)
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) noexcept override { return Take(handled, value); }
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) noexcept override { return Give(handled, value); }
    KORV_FAKE_UNEXPECTED("ContextMenuArgs", GetDeferral, IUnknown**)

private:
    Alive m_alive;
};

// --------------------------------------------------------------- settings

class Settings final : public fw::ComObject<Face<ICoreWebView2Settings>> {
public:
    // On until the program turns it off, which is why a page that was not configured raises the
    // context-menu event.
    bool defaultContextMenus = true;

    KORV_FAKE_UNEXPECTED("Settings", get_IsScriptEnabled, BOOL*)
    KORV_FAKE_UNEXPECTED("Settings", put_IsScriptEnabled, BOOL)
    KORV_FAKE_UNEXPECTED("Settings", get_IsWebMessageEnabled, BOOL*)
    KORV_FAKE_UNEXPECTED("Settings", put_IsWebMessageEnabled, BOOL)
    KORV_FAKE_UNEXPECTED("Settings", get_AreDefaultScriptDialogsEnabled, BOOL*)
    KORV_FAKE_UNEXPECTED("Settings", put_AreDefaultScriptDialogsEnabled, BOOL)
    KORV_FAKE_UNEXPECTED("Settings", get_IsStatusBarEnabled, BOOL*)
    HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL value) noexcept override {
        return Put(L"Settings.put_IsStatusBarEnabled", value);
    }
    KORV_FAKE_UNEXPECTED("Settings", get_AreDevToolsEnabled, BOOL*)
    HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) noexcept override {
        return Put(L"Settings.put_AreDevToolsEnabled", value);
    }
    KORV_FAKE_UNEXPECTED("Settings", get_AreDefaultContextMenusEnabled, BOOL*)
    HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL value) noexcept override {
        // The one setting that changes what the fake does. The other accepted ones are just
        // written to the journal.
        defaultContextMenus = value != FALSE;
        return Put(L"Settings.put_AreDefaultContextMenusEnabled", value);
    }
    KORV_FAKE_UNEXPECTED("Settings", get_AreHostObjectsAllowed, BOOL*)
    KORV_FAKE_UNEXPECTED("Settings", put_AreHostObjectsAllowed, BOOL)
    KORV_FAKE_UNEXPECTED("Settings", get_IsZoomControlEnabled, BOOL*)
    HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL value) noexcept override {
        return Put(L"Settings.put_IsZoomControlEnabled", value);
    }
    KORV_FAKE_UNEXPECTED("Settings", get_IsBuiltInErrorPageEnabled, BOOL*)
    KORV_FAKE_UNEXPECTED("Settings", put_IsBuiltInErrorPageEnabled, BOOL)

private:
    static HRESULT Put(const wchar_t* name, BOOL value) {
        // The number is journalled as it was passed, so turning the status bar off reads
        // "Settings.put_IsStatusBarEnabled 0".
        Note(std::wstring(name) + L" " + std::to_wstring(value));
        return S_OK;
    }
    Alive m_alive;
};

// --------------------------------------------------------------- web view

class WebView;
// A bare pointer without a reference. The page sets it in its constructor and takes it back in its
// destructor, so it does not keep a page alive.
WebView* g_page = nullptr;  // the newest page, for the tests' entries

class WebView final : public fw::ComObject<Face<ICoreWebView2_11>> {
public:
    WebView() { g_page = this; }
    ~WebView() override {
        // An older page may go after a newer one has been made. The comparison keeps it from
        // wiping out the pointer to the newer page.
        if (g_page == this) g_page = nullptr;
        // Gives up the page's own reference. A program that still holds the settings from
        // get_Settings keeps them alive past the page.
        m_settings->Release();
        // Covers a page that goes without its controller having been closed. After an earlier
        // Close the lists are empty and this does nothing.
        Close();
    }

    // The chain of versions is one object; a runtime from before the
    // context-menu event has no version 11.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
        if (!out) return E_POINTER;
        // Versions 1 to 10 are answered here, whatever the configuration says. Version 11 is left
        // out because it may have to be refused.
        static const IID* const kChain[] = {&ICoreWebView2::kIid,   &ICoreWebView2_2::kIid, &ICoreWebView2_3::kIid,
                                            &ICoreWebView2_4::kIid, &ICoreWebView2_5::kIid, &ICoreWebView2_6::kIid,
                                            &ICoreWebView2_7::kIid, &ICoreWebView2_8::kIid, &ICoreWebView2_9::kIid,
                                            &ICoreWebView2_10::kIid};
        for (const IID* face : kChain) {
            if (IsEqualIID(iid, *face)) {
                *out = static_cast<ICoreWebView2_11*>(this);
                // The caller receives a reference of its own, as COM requires, and has to release
                // it.
                AddRef();
                return S_OK;
            }
        }
        // Plays the older runtime: a null pointer, E_NOINTERFACE and a line in the journal, so a
        // test can see that the program asked and was turned down.
        if (IsEqualIID(iid, ICoreWebView2_11::kIid) && Configured().without11) {
            *out = nullptr;
            Note(L"WebView.QueryInterface 11 refused");
            return E_NOINTERFACE;
        }
        // Version 11 when it is not refused, and ids outside the chain, are left to the base
        // class.
        return ComObject::QueryInterface(iid, out);
    }

    // The controller's Close lets go of every handler.
    void Close() {
        // Add took one reference for each registration, and this gives them back. A handler that
        // holds the page in turn would otherwise keep both alive.
        for (auto* list : {&m_navigation, &m_newWindow, &m_contextMenu}) {
            for (const Registration& r : *list)
                r.handler->Release();
            // Emptying the list lets Close run twice, from the controller and from the destructor,
            // without releasing a handler again.
            list->clear();
        }
    }

    void RaiseNavigation(const std::wstring& uri) {
        const std::wstring form = BrowserForm(uri);
        // A folder address without a slash at the end raises two events: first as it stands, then
        // with the slash. If a handler cancels the first there is no redirect, so the second does
        // not come.
        if (Navigation(form) && form.back() != L'/' && IsFolder(uri)) Navigation(form + L"/");
        // Gives back the reference that Later took, so this may be called through Later alone. It
        // may also destroy the page, so nothing may touch a member after it.
        Release();
    }
    void RaiseNewWindow(const std::wstring& uri) {
        // The address goes out as it was given, without the browser's spelling that navigations
        // get.
        auto* args = new NewWindowArgs(uri);
        // Goes through a copy because a handler may add or remove registrations during the call,
        // which would invalidate the iteration over the list itself.
        for (const Registration& r : Copy(m_newWindow))
            Invoke(r.handler, static_cast<ICoreWebView2*>(this),
                   static_cast<ICoreWebView2NewWindowRequestedEventArgs*>(args));
        // Written after the handlers have run, so it comes after whatever lines their own calls
        // leave.
        Note((args->handled ? L"new window handled " : L"browser opened a window ") + uri);
        args->Release();
        // The counterpart of the AddRef in Later, and last for the same reason as in
        // RaiseNavigation.
        Release();
    }
    // Called straight from the window procedure and not through Later, so no reference was taken
    // and none is given back at the end.
    void RaiseContextMenu() {
        // With the browser's menu turned off the handlers are not called at all. A program that
        // shows its own menu from this event therefore has to leave the setting on and mark the
        // event as handled.
        if (!m_settings->defaultContextMenus) {
            Note(L"no context menu");
            return;
        }
        auto* args = new ContextMenuArgs();
        for (const Registration& r : Copy(m_contextMenu))
            Invoke(r.handler, static_cast<ICoreWebView2*>(this),
                   static_cast<ICoreWebView2ContextMenuRequestedEventArgs*>(args));
        Note(args->handled ? L"context menu handled" : L"browser context menu shown");
        args->Release();
    }
    // A navigation of the page raises its event later, as the runtime does;
    // the page stays alive until then.
    void Later(void (WebView::*raise)(const std::wstring&), const std::wstring& uri) {
        // The step holds a bare pointer to the page, so this reference has to bridge the time
        // until it runs; the raise function releases it. The address is captured as a copy,
        // because the caller's text may be gone by then.
        AddRef();
        Steps::Post([this, raise, uri] { (this->*raise)(uri); });
    }

    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) noexcept override {
        if (!settings) return E_POINTER;
        Note(L"WebView.get_Settings");
        // The same settings object is handed out each time, with a reference for the caller, so a
        // change made through one pointer is seen by the page.
        m_settings->AddRef();
        *settings = m_settings;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) noexcept override {
        // Recorded before the check, so a call with a null address leaves a line as well.
        Note(L"WebView.Navigate " + Text(uri));
        if (!uri) return E_INVALIDARG;
        // Navigate returns before any handler has been asked. Success here means that the
        // navigation was queued, and a handler may still cancel it.
        Later(&WebView::RaiseNavigation, uri);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reload() noexcept override {
        // Recorded and nothing more: no navigation event follows a reload here.
        Note(L"WebView.Reload");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                     EventRegistrationToken* token) noexcept override {
        // The three kinds of event share Add and Remove and differ in the list and in the name
        // written to the journal.
        return Add(L"NavigationStarting", m_navigation, handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) noexcept override {
        return Remove(L"NavigationStarting", m_navigation, token);
    }
    HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                     EventRegistrationToken* token) noexcept override {
        return Add(L"NewWindowRequested", m_newWindow, handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) noexcept override {
        return Remove(L"NewWindowRequested", m_newWindow, token);
    }
    HRESULT STDMETHODCALLTYPE add_ContextMenuRequested(ICoreWebView2ContextMenuRequestedEventHandler* handler,
                                                       EventRegistrationToken* token) noexcept override {
        return Add(L"ContextMenuRequested", m_contextMenu, handler, token);
    }
    HRESULT STDMETHODCALLTYPE remove_ContextMenuRequested(EventRegistrationToken token) noexcept override {
        return Remove(L"ContextMenuRequested", m_contextMenu, token);
    }

    KORV_FAKE_UNEXPECTED("WebView", get_Source, LPWSTR*)
    KORV_FAKE_UNEXPECTED("WebView", NavigateToString, LPCWSTR)
    KORV_FAKE_UNEXPECTED("WebView", add_ContentLoading, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_ContentLoading, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", add_SourceChanged, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_SourceChanged, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", add_HistoryChanged, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_HistoryChanged, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", add_NavigationCompleted, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_NavigationCompleted, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", add_FrameNavigationStarting, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_FrameNavigationStarting, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", add_FrameNavigationCompleted, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_FrameNavigationCompleted, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", add_ScriptDialogOpening, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_ScriptDialogOpening, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", add_PermissionRequested, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_PermissionRequested, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", add_ProcessFailed, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_ProcessFailed, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", AddScriptToExecuteOnDocumentCreated, LPCWSTR, IUnknown*)
    KORV_FAKE_UNEXPECTED("WebView", RemoveScriptToExecuteOnDocumentCreated, LPCWSTR)
    KORV_FAKE_UNEXPECTED("WebView", ExecuteScript, LPCWSTR, IUnknown*)
    KORV_FAKE_UNEXPECTED("WebView", CapturePreview, INT32, IUnknown*, IUnknown*)
    KORV_FAKE_UNEXPECTED("WebView", PostWebMessageAsJson, LPCWSTR)
    KORV_FAKE_UNEXPECTED("WebView", PostWebMessageAsString, LPCWSTR)
    KORV_FAKE_UNEXPECTED("WebView", add_WebMessageReceived, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_WebMessageReceived, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", CallDevToolsProtocolMethod, LPCWSTR, LPCWSTR, IUnknown*)
    KORV_FAKE_UNEXPECTED("WebView", get_BrowserProcessId, UINT32*)
    KORV_FAKE_UNEXPECTED("WebView", get_CanGoBack, BOOL*)
    KORV_FAKE_UNEXPECTED("WebView", get_CanGoForward, BOOL*)
    KORV_FAKE_UNEXPECTED("WebView", GoBack)
    KORV_FAKE_UNEXPECTED("WebView", GoForward)
    KORV_FAKE_UNEXPECTED("WebView", GetDevToolsProtocolEventReceiver, LPCWSTR, IUnknown**)
    KORV_FAKE_UNEXPECTED("WebView", Stop)
    KORV_FAKE_UNEXPECTED("WebView", add_DocumentTitleChanged, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_DocumentTitleChanged, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", get_DocumentTitle, LPWSTR*)
    KORV_FAKE_UNEXPECTED("WebView", AddHostObjectToScript, LPCWSTR, void*)
    KORV_FAKE_UNEXPECTED("WebView", RemoveHostObjectFromScript, LPCWSTR)
    KORV_FAKE_UNEXPECTED("WebView", OpenDevToolsWindow)
    KORV_FAKE_UNEXPECTED("WebView", add_ContainsFullScreenElementChanged, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_ContainsFullScreenElementChanged, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", get_ContainsFullScreenElement, BOOL*)
    KORV_FAKE_UNEXPECTED("WebView", add_WebResourceRequested, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_WebResourceRequested, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", AddWebResourceRequestedFilter, LPCWSTR, INT32)
    KORV_FAKE_UNEXPECTED("WebView", RemoveWebResourceRequestedFilter, LPCWSTR, INT32)
    KORV_FAKE_UNEXPECTED("WebView", add_WindowCloseRequested, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_WindowCloseRequested, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", add_WebResourceResponseReceived, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_WebResourceResponseReceived, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", NavigateWithWebResourceRequest, IUnknown*)
    KORV_FAKE_UNEXPECTED("WebView", add_DOMContentLoaded, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_DOMContentLoaded, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", get_CookieManager, IUnknown**)
    KORV_FAKE_UNEXPECTED("WebView", get_Environment, ICoreWebView2Environment**)
    KORV_FAKE_UNEXPECTED("WebView", TrySuspend, IUnknown*)
    KORV_FAKE_UNEXPECTED("WebView", Resume)
    KORV_FAKE_UNEXPECTED("WebView", get_IsSuspended, BOOL*)
    KORV_FAKE_UNEXPECTED("WebView", SetVirtualHostNameToFolderMapping, LPCWSTR, LPCWSTR, INT32)
    KORV_FAKE_UNEXPECTED("WebView", ClearVirtualHostNameToFolderMapping, LPCWSTR)
    KORV_FAKE_UNEXPECTED("WebView", add_FrameCreated, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_FrameCreated, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", add_DownloadStarting, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_DownloadStarting, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", add_ClientCertificateRequested, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_ClientCertificateRequested, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", OpenTaskManagerWindow)
    KORV_FAKE_UNEXPECTED("WebView", PrintToPdf, LPCWSTR, IUnknown*, IUnknown*)
    KORV_FAKE_UNEXPECTED("WebView", add_IsMutedChanged, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_IsMutedChanged, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", get_IsMuted, BOOL*)
    KORV_FAKE_UNEXPECTED("WebView", put_IsMuted, BOOL)
    KORV_FAKE_UNEXPECTED("WebView", add_IsDocumentPlayingAudioChanged, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_IsDocumentPlayingAudioChanged, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", get_IsDocumentPlayingAudio, BOOL*)
    KORV_FAKE_UNEXPECTED("WebView", add_IsDefaultDownloadDialogOpenChanged, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_IsDefaultDownloadDialogOpenChanged, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", get_IsDefaultDownloadDialogOpen, BOOL*)
    KORV_FAKE_UNEXPECTED("WebView", OpenDefaultDownloadDialog)
    KORV_FAKE_UNEXPECTED("WebView", CloseDefaultDownloadDialog)
    KORV_FAKE_UNEXPECTED("WebView", get_DefaultDownloadDialogCornerAlignment, INT32*)
    KORV_FAKE_UNEXPECTED("WebView", put_DefaultDownloadDialogCornerAlignment, INT32)
    KORV_FAKE_UNEXPECTED("WebView", get_DefaultDownloadDialogMargin, POINT*)
    KORV_FAKE_UNEXPECTED("WebView", put_DefaultDownloadDialogMargin, POINT)
    KORV_FAKE_UNEXPECTED("WebView", add_BasicAuthenticationRequested, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("WebView", remove_BasicAuthenticationRequested, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("WebView", CallDevToolsProtocolMethodForSession, LPCWSTR, LPCWSTR, LPCWSTR, IUnknown*)

private:
    // The handler pointer stands for one reference, taken in Add and given back in Remove or
    // Close. Copies of the entry, as made for raising an event, hold none of their own.
    struct Registration {
        INT64 token;
        IUnknown* handler;
    };

    // One navigation event; true when it was not cancelled.
    bool Navigation(const std::wstring& uri) {
        // Starts with the reference of its maker, which is dropped below once the answer has been
        // read.
        auto* args = new NavigationArgs(uri);
        for (const Registration& r : Copy(m_navigation))
            Invoke(r.handler, static_cast<ICoreWebView2*>(this),
                   static_cast<ICoreWebView2NavigationStartingEventArgs*>(args));
        // Read before the release, since that may destroy the arguments. Each handler is asked
        // even after one has cancelled, and the value that was set last counts.
        const bool cancelled = args->cancel;
        Note((cancelled ? L"navigation cancelled " : L"navigated ") + uri);
        args->Release();
        return !cancelled;
    }

    // Returns by value, so the loops above run over a list that does not change under them.
    static std::vector<Registration> Copy(const std::vector<Registration>& list) { return list; }

    HRESULT Add(const wchar_t* event, std::vector<Registration>& list, IUnknown* handler,
                EventRegistrationToken* token) {
        Note(std::wstring(L"WebView.add_") + event);
        if (!handler || !token) return E_POINTER;
        // The list keeps the handler beyond this call, so it needs a reference of its own.
        handler->AddRef();
        // One counter serves the three lists, so no two registrations of a page share a token. The
        // first is 1001, the next 1002, whichever event they belong to.
        token->value = ++m_tokens;
        list.push_back({token->value, handler});
        return S_OK;
    }
    HRESULT Remove(const wchar_t* event, std::vector<Registration>& list, EventRegistrationToken token) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            // Tokens are compared within the given list alone. A token from another event's list
            // is therefore not found and is reported as unknown.
            if (it->token != token.value) continue;
            Note(std::wstring(L"WebView.remove_") + event);
            it->handler->Release();
            list.erase(it);
            // Leaves at once, because erasing has invalidated the iterator.
            return S_OK;
        }
        // Also where a removal after Close ends up, since Close has emptied the lists. The line in
        // the journal makes a wrong order of shutting down visible.
        Note(std::wstring(L"WebView.remove_") + event + L" of an unknown token");
        return E_INVALIDARG;
    }

    Alive m_alive;
    // Made with the page, which holds this first reference until its destructor.
    Settings* m_settings = new Settings();
    // Counting from here keeps tokens away from zero, so a token that was never filled in does not
    // match a registration.
    INT64 m_tokens = 1000;
    std::vector<Registration> m_navigation;
    std::vector<Registration> m_newWindow;
    std::vector<Registration> m_contextMenu;
};

// ------------------------------------------------------------- controller

constexpr wchar_t kPageClass[] = L"KorvFakeWebView2";

class Controller final : public fw::ComObject<Face<ICoreWebView2Controller>> {
public:
    explicit Controller(HWND parent) {
        // A static initialised by a lambda, so the class is registered once however many
        // controllers are made. A second registration under the same name would fail.
        static const ATOM registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = PageProc;
            wc.hInstance = g_module;
            wc.lpszClassName = kPageClass;
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            return RegisterClassW(&wc);
        }();
        (void)registered;
        // Starts with no size and without WS_VISIBLE. The page can be seen only after the program
        // has called both put_Bounds and put_IsVisible.
        m_window = CreateWindowExW(0, kPageClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent, nullptr,
                                   g_module, nullptr);
        // Lets the static window procedure find its controller. The pointer is set after creation,
        // so messages sent while the window is being made find none.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Controller() override {
        // The program is expected to call Close before its last release. When it did not, a line
        // says so and the window and the handlers are still cleaned up here.
        if (!m_closed) {
            Note(L"Controller released without Close");
            Shut();
        }
        // Gives up the controller's reference to the page. The page lives on if the program or a
        // waiting step still holds it.
        m_web->Release();
    }

    KORV_FAKE_UNEXPECTED("Controller", get_IsVisible, BOOL*)
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) noexcept override {
        Note(L"Controller.put_IsVisible " + std::to_wstring(visible));
        // The call is journalled first and refused second, so a call made after Close appears in
        // the journal too.
        if (m_closed) return After();
        // SW_SHOWNA shows the window without activating it, so making the page visible does not
        // move the activation away from the program's window.
        ShowWindow(m_window, visible ? SW_SHOWNA : SW_HIDE);
        return S_OK;
    }
    KORV_FAKE_UNEXPECTED("Controller", get_Bounds, RECT*)
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT r) noexcept override {
        Note(L"Controller.put_Bounds " + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," +
             std::to_wstring(r.right) + L"," + std::to_wstring(r.bottom));
        if (m_closed) return After();
        // The rectangle holds edges while MoveWindow wants a size. Edges 10, 20, 110 and 70 give a
        // window at 10, 20 that is 100 wide and 50 high.
        MoveWindow(m_window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        return S_OK;
    }
    KORV_FAKE_UNEXPECTED("Controller", get_ZoomFactor, double*)
    KORV_FAKE_UNEXPECTED("Controller", put_ZoomFactor, double)
    KORV_FAKE_UNEXPECTED("Controller", add_ZoomFactorChanged, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("Controller", remove_ZoomFactorChanged, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("Controller", SetBoundsAndZoomFactor, RECT, double)
    KORV_FAKE_UNEXPECTED("Controller", MoveFocus, INT32)
    KORV_FAKE_UNEXPECTED("Controller", add_MoveFocusRequested, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("Controller", remove_MoveFocusRequested, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("Controller", add_GotFocus, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("Controller", remove_GotFocus, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("Controller", add_LostFocus, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("Controller", remove_LostFocus, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("Controller", add_AcceleratorKeyPressed, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("Controller", remove_AcceleratorKeyPressed, EventRegistrationToken)
    KORV_FAKE_UNEXPECTED("Controller", get_ParentWindow, HWND*)
    KORV_FAKE_UNEXPECTED("Controller", put_ParentWindow, HWND)
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() noexcept override {
        Note(L"Controller.NotifyParentWindowPositionChanged");
        return m_closed ? After() : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() noexcept override {
        Note(L"Controller.Close");
        // A second Close changes nothing and answers with the same result as other calls after the
        // first.
        if (m_closed) return After();
        Shut();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web) noexcept override {
        if (!web) return E_POINTER;
        Note(L"Controller.get_CoreWebView2");
        // A closed controller hands out no page, and the caller's pointer is left as it was.
        if (m_closed) return After();
        if (Configured().withoutWebView) {
            *web = nullptr;
            return S_OK;
        }
        // The caller gets its own reference, so a page obtained here can outlive the controller.
        m_web->AddRef();
        *web = m_web;
        return S_OK;
    }

private:
    static LRESULT CALLBACK PageProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_RBUTTONUP) {
            // Shut sets this pointer to zero before it destroys the window, so a late message
            // finds no controller and raises nothing.
            if (auto* self = reinterpret_cast<Controller*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
                self->m_web->RaiseContextMenu();
            return 0;
        }
        return DefWindowProcW(window, msg, wp, lp);
    }
    // The common answer for a call on a closed controller.
    static HRESULT After() { return HRESULT_FROM_WIN32(ERROR_INVALID_STATE); }
    void Shut() {
        // Set first: releasing the handlers may run code of the program that calls back into the
        // controller, and such a call must already find it closed.
        m_closed = true;
        m_web->Close();
        // Cleared before the window is destroyed, because DestroyWindow still sends messages to
        // the window procedure.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }

    Alive m_alive;
    HWND m_window = nullptr;
    // Made before the constructor's body runs, and from then on the page that the tests' entries
    // act on.
    WebView* m_web = new WebView();
    bool m_closed = false;
};

// ------------------------------------------------------------ environment

class Environment final : public fw::ComObject<Face<ICoreWebView2Environment>> {
public:
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) noexcept override {
        // Records whether the parent was a real window, not its handle, which would differ from
        // run to run.
        Note(std::wstring(L"Environment.CreateCoreWebView2Controller ") +
             (IsWindow(parent) ? L"in a window" : L"without a window"));
        // Both checks fail at once, and no completion follows a failure returned here.
        if (!handler) return E_POINTER;
        if (!IsWindow(parent)) return E_INVALIDARG;
        // Keeps the handler alive until the step has run, since the program may release its own
        // reference as soon as this method returns. The step gives the reference back after the
        // call.
        handler->AddRef();
        Steps::Post([parent, handler] {
            // Read inside the step, so what counts is the configuration at the time of the
            // completion.
            const HRESULT configured = Configured().controller;
            // The parent is checked again because it may have been destroyed between the request
            // and this step. The handler is still called, with E_ABORT and no controller, so the
            // program is not left waiting.
            if (!IsWindow(parent)) {
                Invoke(handler, E_ABORT, static_cast<ICoreWebView2Controller*>(nullptr));
            } else if (FAILED(configured)) {
                Invoke(handler, configured, static_cast<ICoreWebView2Controller*>(nullptr));
            } else {
                auto* controller = new Controller(parent);
                Invoke(handler, S_OK, static_cast<ICoreWebView2Controller*>(controller));
                // Drops the maker's reference. The controller lives on only if the handler took
                // one of its own; otherwise it is destroyed here and journalled as released
                // without Close.
                controller->Release();
            }
            handler->Release();
        });
        // Means that the request was accepted. Whether a controller came of it is told by the
        // completion.
        return S_OK;
    }
    KORV_FAKE_UNEXPECTED("Environment", CreateWebResourceResponse, IUnknown*, int, LPCWSTR, LPCWSTR, IUnknown**)
    KORV_FAKE_UNEXPECTED("Environment", get_BrowserVersionString, LPWSTR*)
    KORV_FAKE_UNEXPECTED("Environment", add_NewBrowserVersionAvailable, IUnknown*, EventRegistrationToken*)
    KORV_FAKE_UNEXPECTED("Environment", remove_NewBrowserVersionAvailable, EventRegistrationToken)

private:
    Alive m_alive;
};

// The runtime refuses a thread that is not a single-threaded apartment.
HRESULT ApartmentResult() {
    // Finds out the thread's apartment by asking for a single-threaded one and looking at the
    // answer.
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE means that the thread was already in such an apartment. The call still counted, so
    // it has to be balanced before reporting success.
    if (hr == S_FALSE) {
        CoUninitialize();
        return S_OK;
    }
    // S_OK means that this very call set up the apartment, so the thread had none before. That is
    // undone, and the caller is told that COM was not initialised.
    if (hr == S_OK) {
        CoUninitialize();
        return CO_E_NOTINITIALIZED;
    }
    // On a thread of the multithreaded apartment this is RPC_E_CHANGED_MODE. A failed call must
    // not be balanced with CoUninitialize.
    return hr;
}

// Shared by the two exported creation entries, which differ in their arguments and in the line
// they write.
HRESULT CreateEnvironment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    if (!handler) return E_POINTER;
    // Comes before the first step is posted, so a refused thread does not become the owner of the
    // steps' window.
    if (const HRESULT apartment = ApartmentResult(); FAILED(apartment)) {
        Note(L"refused: not a single-threaded apartment");
        return apartment;
    }
    // The step needs the handler after this function has returned; the reference is released
    // there, after the handler was called.
    handler->AddRef();
    Steps::Post([handler] {
        const HRESULT configured = Configured().environment;
        // A configured failure still completes, with that result and no environment. This differs
        // from a refusal, which returns an error and does not complete.
        if (FAILED(configured)) {
            Invoke(handler, configured, static_cast<ICoreWebView2Environment*>(nullptr));
        } else {
            auto* environment = new Environment();
            Invoke(handler, S_OK, static_cast<ICoreWebView2Environment*>(environment));
            // From here the environment belongs to whoever took a reference in the handler. The
            // tests see the live count fall to zero once that last owner lets go.
            environment->Release();
        }
        handler->Release();
    });
    return S_OK;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // The loader calls this before the program can reach an exported entry, so the handle is set
    // by the time a window is made.
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    return TRUE;
}

__declspec(dllexport) HRESULT STDAPICALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(bool flag, INT32 kind, LPCWSTR userDataFolder, IUnknown* options,
                                                ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    // Written before the thread and the handler are checked, so a refused creation leaves its line
    // as well. The tests compare the whole line, for example "flag 1 kind 0" followed by the data
    // folder and "options none".
    Note(L"CreateWebViewEnvironmentWithOptionsInternal flag " + std::to_wstring(flag ? 1 : 0) + L" kind " +
         std::to_wstring(kind) + L" data " + Text(userDataFolder) + L" options " + (options ? L"given" : L"none"));
    return CreateEnvironment(handler);
}

__declspec(dllexport) HRESULT STDAPICALLTYPE
    CreateCoreWebView2EnvironmentWithOptions(LPCWSTR browserFolder, LPCWSTR userDataFolder, IUnknown* options,
                                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    // Names the browser folder, which the other entry does not receive. A program that leaves the
    // choice of the runtime to the loader passes null, and that reads "browser (null)".
    Note(L"CreateCoreWebView2EnvironmentWithOptions browser " + Text(browserFolder) + L" data " + Text(userDataFolder) +
         L" options " + (options ? L"given" : L"none"));
    return CreateEnvironment(handler);
}

// The journal, one call a line; the length it needs when the buffer is short.
__declspec(dllexport) int KorvFakeWebView2_Journal(wchar_t* buffer, int capacity) {
    std::wstring all;
    for (const std::wstring& line : Journal())
        all += line + L"\n";
    // Counts characters with the terminator: the lines "ab" and "c" need 2 + 1 + 1 + 1 + 1 = 6,
    // and an empty journal needs 1.
    const int need = static_cast<int>(all.size()) + 1;
    // A buffer that is missing or too short is left untouched. A caller can therefore ask for the
    // length with a null buffer and call again with one that fits.
    if (buffer && capacity >= need) wcscpy(buffer, all.c_str());
    return need;
}

// Covers the pages, controllers, environments, settings and event arguments still held by
// somebody, so a number above zero at the end of a test points to a missing release.
__declspec(dllexport) int KorvFakeWebView2_Live() { return Live(); }

// "environment" and "controller": what their completions report;
// "without-11", "without-webview": nonzero turns them on.
__declspec(dllexport) void KorvFakeWebView2_Configure(const wchar_t* option, HRESULT value) {
    // A null name becomes an empty one, and a name that matches none of the four changes nothing.
    const std::wstring name = option ? option : L"";
    Options& o = Configured();
    // Only a failing value has an effect on the completions. Any success code, not just S_OK,
    // leads to the normal path, which reports S_OK.
    if (name == L"environment") o.environment = value;
    if (name == L"controller") o.controller = value;
    if (name == L"without-11") o.without11 = value != 0;
    if (name == L"without-webview") o.withoutWebView = value != 0;
}

// The page itself starts a navigation (a link), or asks for a new window;
// false without a page.
__declspec(dllexport) BOOL KorvFakeWebView2_PageNavigates(const wchar_t* uri) {
    // Acts on the newest page that is still alive. Once that one is gone the answer is FALSE, even
    // if an older page remains.
    if (!g_page || !uri) return FALSE;
    // Takes the same way as Navigate but without its line in the journal, so a test can tell the
    // page's own navigations from those of the program. TRUE means queued; the event comes when
    // messages are pumped.
    g_page->Later(&WebView::RaiseNavigation, uri);
    return TRUE;
}

__declspec(dllexport) BOOL KorvFakeWebView2_PageOpensWindow(const wchar_t* uri) {
    if (!g_page || !uri) return FALSE;
    // The handlers run later, from the message loop. Whether one of them took over the window is
    // then found in the journal, not in this function's result.
    g_page->Later(&WebView::RaiseNewWindow, uri);
    return TRUE;
}

}  // extern "C"
