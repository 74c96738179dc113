// The interfaces of the WebView2 runtime that the web page widget uses, and
// the two creation entries it calls, declared by us from the runtime's
// published interface ids and table layouts. Only what the widget needs is
// named; the other slots of a table are declared so that the ones after them
// sit where the runtime has them, with pointer types to interfaces we never
// call written as IUnknown.
//
// With single inheritance and no virtual destructor this compiler lays a
// table out in declaration order. Every method is declared by
// KORV_WV2_METHOD with its slot number: the number must be its place among
// the declarations of the table, and it is kept by the method's name as
// kSlot_<method>. At the end of this file the slot of every method the
// program calls, or that the runtime calls in it, and the size of every
// table are checked against the runtime's published tables, typed in once
// more. So a method declared out of its place, or numbered and named to fit
// a wrong place, does not compile. A virtual method declared without the
// macro escapes the count; the table test calls every method the program
// calls through these declarations and checks the slot it lands on.
#pragma once

#include "fw/Win32.h"

#include <eventtoken.h>
#include <unknwn.h>

namespace korv::wv2 {

// Sets the base that turns the running __COUNTER__ into slot numbers. If the counter reads 10 here
// and `first` is 3, kSlotBase is 10 + 1 - 3 = 8; the next method reads 11 and gets 11 - 8 = 3.
// Only differences count, so earlier uses of __COUNTER__ in other headers do not matter. The enum
// is a member of the struct, so a derived table's base hides its parent's.
#define KORV_WV2_TABLE(first) enum : int { kSlotBase = __COUNTER__ + 1 - (first) };
// Reads __COUNTER__ once per method, so the number rises by one with each declaration. Anything
// else that reads the counter between a table's first and last macro shifts the later numbers and
// stops the build. The check covers place and number, not the parameter list: a parameter of the
// wrong size still compiles and, under the stdcall convention of 32-bit x86, leaves the stack
// pointer wrong after the call.
#define KORV_WV2_METHOD(n, name, ...)                                                    \
    static_assert(__COUNTER__ - kSlotBase == (n), #name " is not declared in slot " #n); \
    static constexpr int kSlot_##name = (n);                                             \
    virtual HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) = 0;
// Reads the counter once more, one past the last method, which is the table's slot count: after
// slot 7 it gives 8. Because counting starts at `first` and not at zero, the size takes in
// IUnknown's three slots and those of the parent tables. kSlots hides the parent's constant of the
// same name, so a struct reports its own size.
#define KORV_WV2_END(size)                                                             \
    static_assert(__COUNTER__ - kSlotBase == (size), "the table has " #size " slots"); \
    static constexpr int kSlots = (size);

// Declared ahead because the tables below name these types in pointer parameters before the types
// are defined. The event-argument interfaces need no such line: each is defined just before the
// handler that takes it.
struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;
struct ICoreWebView2Settings;
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler;
struct ICoreWebView2ContextMenuRequestedEventHandler;
struct ICoreWebView2NavigationStartingEventHandler;
struct ICoreWebView2NewWindowRequestedEventHandler;

// Comes out of the environment completion and starts the controller's creation in slot 3, which
// reports through the handler passed to it. Slots 4 to 7 come after the one slot that is checked
// as called; they are here so that the table has its full size of 3 + 5 = 8.
struct ICoreWebView2Environment : IUnknown {
    // The id to pass to QueryInterface together with this type. The checks at the end compare
    // slots and sizes only, so a mistyped id compiles and shows up at run time as an interface
    // that is not found, or as a pointer of the wrong type.
    static constexpr IID kIid = {0xb96d755e, 0x0319, 0x4e92, {0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc}};
    // Starts at 3 because IUnknown's QueryInterface, AddRef and Release fill slots 0 to 2. Each
    // table here that derives directly from IUnknown starts at the same number.
    KORV_WV2_TABLE(3)
    KORV_WV2_METHOD(3, CreateCoreWebView2Controller, HWND parentWindow,
                    ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler)
    KORV_WV2_METHOD(4, CreateWebResourceResponse, IUnknown* content, int statusCode, LPCWSTR reasonPhrase,
                    LPCWSTR headers, IUnknown** response)
    KORV_WV2_METHOD(5, get_BrowserVersionString, LPWSTR* versionInfo)
    KORV_WV2_METHOD(6, add_NewBrowserVersionAvailable, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(7, remove_NewBrowserVersionAvailable, EventRegistrationToken token)
    KORV_WV2_END(8)
};

// The runtime's side of what WebViewController offers: visibility, bounds, the note that the
// parent window moved, closing, and the way to the page. The called methods lie far apart (4, 6,
// 23, 24, 25), so the uncalled ones between them must stay, or a call to Close would land on a
// neighbour.
struct ICoreWebView2Controller : IUnknown {
    static constexpr IID kIid = {0x4d00c0d1, 0x9434, 0x4eb6, {0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f}};
    // RECT and EventRegistrationToken are passed by value in this table, not by pointer. The slot
    // checks would not notice a change there, so keep these parameters as they are.
    KORV_WV2_TABLE(3)
    KORV_WV2_METHOD(3, get_IsVisible, BOOL* isVisible)
    KORV_WV2_METHOD(4, put_IsVisible, BOOL isVisible)
    KORV_WV2_METHOD(5, get_Bounds, RECT* bounds)
    KORV_WV2_METHOD(6, put_Bounds, RECT bounds)
    KORV_WV2_METHOD(7, get_ZoomFactor, double* zoomFactor)
    KORV_WV2_METHOD(8, put_ZoomFactor, double zoomFactor)
    KORV_WV2_METHOD(9, add_ZoomFactorChanged, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(10, remove_ZoomFactorChanged, EventRegistrationToken token)
    KORV_WV2_METHOD(11, SetBoundsAndZoomFactor, RECT bounds, double zoomFactor)
    KORV_WV2_METHOD(12, MoveFocus, INT32 reason)
    KORV_WV2_METHOD(13, add_MoveFocusRequested, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(14, remove_MoveFocusRequested, EventRegistrationToken token)
    KORV_WV2_METHOD(15, add_GotFocus, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(16, remove_GotFocus, EventRegistrationToken token)
    KORV_WV2_METHOD(17, add_LostFocus, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(18, remove_LostFocus, EventRegistrationToken token)
    KORV_WV2_METHOD(19, add_AcceleratorKeyPressed, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(20, remove_AcceleratorKeyPressed, EventRegistrationToken token)
    KORV_WV2_METHOD(21, get_ParentWindow, HWND* parentWindow)
    KORV_WV2_METHOD(22, put_ParentWindow, HWND parentWindow)
    KORV_WV2_METHOD(23, NotifyParentWindowPositionChanged)
    KORV_WV2_METHOD(24, Close)
    KORV_WV2_METHOD(25, get_CoreWebView2, ICoreWebView2** coreWebView2)
    KORV_WV2_END(26)
};

// The page in its first form, reached through get_CoreWebView2. Navigation, reload, settings and
// the events for navigations and new windows are in this table; the context-menu event is not, and
// needs ICoreWebView2_11. Event methods come as an add and a remove: add writes a token, and the
// remove in the next slot takes that token back by value.
struct ICoreWebView2 : IUnknown {
    static constexpr IID kIid = {0x76eceacb, 0x0462, 0x4d94, {0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e}};
    // The longest table of the file: 58 methods in slots 3 to 60, which with IUnknown's three make
    // 61. That number is also where ICoreWebView2_2 has to begin.
    KORV_WV2_TABLE(3)
    KORV_WV2_METHOD(3, get_Settings, ICoreWebView2Settings** settings)
    KORV_WV2_METHOD(4, get_Source, LPWSTR* uri)
    KORV_WV2_METHOD(5, Navigate, LPCWSTR uri)
    KORV_WV2_METHOD(6, NavigateToString, LPCWSTR htmlContent)
    KORV_WV2_METHOD(7, add_NavigationStarting, ICoreWebView2NavigationStartingEventHandler* handler,
                    EventRegistrationToken* token)
    KORV_WV2_METHOD(8, remove_NavigationStarting, EventRegistrationToken token)
    KORV_WV2_METHOD(9, add_ContentLoading, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(10, remove_ContentLoading, EventRegistrationToken token)
    KORV_WV2_METHOD(11, add_SourceChanged, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(12, remove_SourceChanged, EventRegistrationToken token)
    KORV_WV2_METHOD(13, add_HistoryChanged, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(14, remove_HistoryChanged, EventRegistrationToken token)
    KORV_WV2_METHOD(15, add_NavigationCompleted, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(16, remove_NavigationCompleted, EventRegistrationToken token)
    KORV_WV2_METHOD(17, add_FrameNavigationStarting, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(18, remove_FrameNavigationStarting, EventRegistrationToken token)
    KORV_WV2_METHOD(19, add_FrameNavigationCompleted, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(20, remove_FrameNavigationCompleted, EventRegistrationToken token)
    KORV_WV2_METHOD(21, add_ScriptDialogOpening, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(22, remove_ScriptDialogOpening, EventRegistrationToken token)
    KORV_WV2_METHOD(23, add_PermissionRequested, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(24, remove_PermissionRequested, EventRegistrationToken token)
    KORV_WV2_METHOD(25, add_ProcessFailed, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(26, remove_ProcessFailed, EventRegistrationToken token)
    KORV_WV2_METHOD(27, AddScriptToExecuteOnDocumentCreated, LPCWSTR javaScript, IUnknown* handler)
    KORV_WV2_METHOD(28, RemoveScriptToExecuteOnDocumentCreated, LPCWSTR id)
    KORV_WV2_METHOD(29, ExecuteScript, LPCWSTR javaScript, IUnknown* handler)
    KORV_WV2_METHOD(30, CapturePreview, INT32 imageFormat, IUnknown* imageStream, IUnknown* handler)
    KORV_WV2_METHOD(31, Reload)
    KORV_WV2_METHOD(32, PostWebMessageAsJson, LPCWSTR webMessageAsJson)
    KORV_WV2_METHOD(33, PostWebMessageAsString, LPCWSTR webMessageAsString)
    KORV_WV2_METHOD(34, add_WebMessageReceived, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(35, remove_WebMessageReceived, EventRegistrationToken token)
    KORV_WV2_METHOD(36, CallDevToolsProtocolMethod, LPCWSTR methodName, LPCWSTR parametersAsJson, IUnknown* handler)
    KORV_WV2_METHOD(37, get_BrowserProcessId, UINT32* value)
    KORV_WV2_METHOD(38, get_CanGoBack, BOOL* canGoBack)
    KORV_WV2_METHOD(39, get_CanGoForward, BOOL* canGoForward)
    KORV_WV2_METHOD(40, GoBack)
    KORV_WV2_METHOD(41, GoForward)
    KORV_WV2_METHOD(42, GetDevToolsProtocolEventReceiver, LPCWSTR eventName, IUnknown** receiver)
    KORV_WV2_METHOD(43, Stop)
    KORV_WV2_METHOD(44, add_NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler* handler,
                    EventRegistrationToken* token)
    KORV_WV2_METHOD(45, remove_NewWindowRequested, EventRegistrationToken token)
    KORV_WV2_METHOD(46, add_DocumentTitleChanged, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(47, remove_DocumentTitleChanged, EventRegistrationToken token)
    KORV_WV2_METHOD(48, get_DocumentTitle, LPWSTR* title)
    KORV_WV2_METHOD(49, AddHostObjectToScript, LPCWSTR name, void* object)
    KORV_WV2_METHOD(50, RemoveHostObjectFromScript, LPCWSTR name)
    KORV_WV2_METHOD(51, OpenDevToolsWindow)
    KORV_WV2_METHOD(52, add_ContainsFullScreenElementChanged, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(53, remove_ContainsFullScreenElementChanged, EventRegistrationToken token)
    KORV_WV2_METHOD(54, get_ContainsFullScreenElement, BOOL* contains)
    KORV_WV2_METHOD(55, add_WebResourceRequested, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(56, remove_WebResourceRequested, EventRegistrationToken token)
    KORV_WV2_METHOD(57, AddWebResourceRequestedFilter, LPCWSTR uri, INT32 resourceContext)
    KORV_WV2_METHOD(58, RemoveWebResourceRequestedFilter, LPCWSTR uri, INT32 resourceContext)
    KORV_WV2_METHOD(59, add_WindowCloseRequested, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(60, remove_WindowCloseRequested, EventRegistrationToken token)
    KORV_WV2_END(61)
};

// First link of the chain that leads to ICoreWebView2_11. A derived interface keeps its parent's
// table and appends its own methods, so slots 0 to 60 mean the same here as in ICoreWebView2. A
// new method must not repeat a name and parameter list from a parent: it would then override the
// old slot and add none, though the counter would still move on.
struct ICoreWebView2_2 : ICoreWebView2 {
    // Needed in every derived struct. Without it the name kIid would quietly resolve to the
    // parent's id, and a query meant for this interface would ask for the older one.
    static constexpr IID kIid = {0x9e8f0cf8, 0xe670, 0x4b5e, {0xb2, 0xbc, 0x73, 0xe0, 0x61, 0xe3, 0x18, 0x4c}};
    // The first slot of a derived table must equal the parent's kSlots, here 61. The macro takes
    // the number as typed and does not look at the parent, so when a parent's size changes, the
    // tables that build on it have to be renumbered too.
    KORV_WV2_TABLE(61)
    KORV_WV2_METHOD(61, add_WebResourceResponseReceived, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(62, remove_WebResourceResponseReceived, EventRegistrationToken token)
    KORV_WV2_METHOD(63, NavigateWithWebResourceRequest, IUnknown* request)
    KORV_WV2_METHOD(64, add_DOMContentLoaded, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(65, remove_DOMContentLoaded, EventRegistrationToken token)
    KORV_WV2_METHOD(66, get_CookieManager, IUnknown** cookieManager)
    KORV_WV2_METHOD(67, get_Environment, ICoreWebView2Environment** environment)
    KORV_WV2_END(68)
};

// Part of the chain for its length: five methods move the next free slot from 68 to 73. Leaving
// the struct out would shift everything behind it by five, and add_ContextMenuRequested would be
// called at 95 instead of 100.
struct ICoreWebView2_3 : ICoreWebView2_2 {
    static constexpr IID kIid = {0xa0d6df20, 0x3b92, 0x416d, {0xaa, 0x0c, 0x43, 0x7a, 0x9c, 0x72, 0x78, 0x57}};
    KORV_WV2_TABLE(68)
    KORV_WV2_METHOD(68, TrySuspend, IUnknown* handler)
    KORV_WV2_METHOD(69, Resume)
    KORV_WV2_METHOD(70, get_IsSuspended, BOOL* isSuspended)
    KORV_WV2_METHOD(71, SetVirtualHostNameToFolderMapping, LPCWSTR hostName, LPCWSTR folderPath, INT32 accessKind)
    KORV_WV2_METHOD(72, ClearVirtualHostNameToFolderMapping, LPCWSTR hostName)
    KORV_WV2_END(73)
};

// Adds two event pairs, 73 to 76, so the next table begins at 77. The handlers are written as
// IUnknown because these events are not registered through this declaration.
struct ICoreWebView2_4 : ICoreWebView2_3 {
    static constexpr IID kIid = {0x20d02d59, 0x6df2, 0x42dc, {0xbd, 0x06, 0xf9, 0x8a, 0x69, 0x4b, 0x13, 0x02}};
    KORV_WV2_TABLE(73)
    KORV_WV2_METHOD(73, add_FrameCreated, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(74, remove_FrameCreated, EventRegistrationToken token)
    KORV_WV2_METHOD(75, add_DownloadStarting, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(76, remove_DownloadStarting, EventRegistrationToken token)
    KORV_WV2_END(77)
};

// One event pair in slots 77 and 78. Both must be declared even though neither is among the called
// methods, since a table cannot skip a place.
struct ICoreWebView2_5 : ICoreWebView2_4 {
    static constexpr IID kIid = {0xbedb11b8, 0xd63c, 0x11eb, {0xb8, 0xbc, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03}};
    KORV_WV2_TABLE(77)
    KORV_WV2_METHOD(77, add_ClientCertificateRequested, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(78, remove_ClientCertificateRequested, EventRegistrationToken token)
    KORV_WV2_END(79)
};

// A single method without parameters. Small as it is, it holds slot 79 and so carries each later
// slot one place further.
struct ICoreWebView2_6 : ICoreWebView2_5 {
    static constexpr IID kIid = {0x499aadac, 0xd92c, 0x4589, {0x8a, 0x75, 0x11, 0x1b, 0xfc, 0x16, 0x77, 0x95}};
    KORV_WV2_TABLE(79)
    KORV_WV2_METHOD(79, OpenTaskManagerWindow)
    KORV_WV2_END(80)
};

// Again one slot, 80. The print settings and the handler are plain IUnknown pointers, which have
// the same size as the pointers they stand in for.
struct ICoreWebView2_7 : ICoreWebView2_6 {
    static constexpr IID kIid = {0x79c24d83, 0x09a3, 0x45ae, {0x94, 0x18, 0x48, 0x7f, 0x32, 0xa5, 0x87, 0x40}};
    KORV_WV2_TABLE(80)
    KORV_WV2_METHOD(80, PrintToPdf, LPCWSTR resultFilePath, IUnknown* printSettings, IUnknown* handler)
    KORV_WV2_END(81)
};

// Seven slots, 81 to 87: two event pairs, a getter with its setter, and a getter alone. The
// property that has no setter takes one slot, so the usual pairing of even and odd numbers cannot
// be relied on across the chain.
struct ICoreWebView2_8 : ICoreWebView2_7 {
    static constexpr IID kIid = {0xe9632730, 0x6e1e, 0x43ab, {0xb7, 0xb8, 0x7b, 0x2c, 0x9e, 0x62, 0xe0, 0x94}};
    KORV_WV2_TABLE(81)
    KORV_WV2_METHOD(81, add_IsMutedChanged, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(82, remove_IsMutedChanged, EventRegistrationToken token)
    KORV_WV2_METHOD(83, get_IsMuted, BOOL* value)
    KORV_WV2_METHOD(84, put_IsMuted, BOOL value)
    KORV_WV2_METHOD(85, add_IsDocumentPlayingAudioChanged, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(86, remove_IsDocumentPlayingAudioChanged, EventRegistrationToken token)
    KORV_WV2_METHOD(87, get_IsDocumentPlayingAudio, BOOL* value)
    KORV_WV2_END(88)
};

// Nine slots, 88 to 96, the largest step after the first table. Alignment values are written as
// INT32 to keep their width without naming an enumeration, while the margin is a POINT that goes
// in by value and comes back through a pointer.
struct ICoreWebView2_9 : ICoreWebView2_8 {
    static constexpr IID kIid = {0x4d7b2eab, 0x9fdc, 0x468d, {0xb9, 0x98, 0xa9, 0x26, 0x0b, 0x5e, 0xd6, 0x51}};
    KORV_WV2_TABLE(88)
    KORV_WV2_METHOD(88, add_IsDefaultDownloadDialogOpenChanged, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(89, remove_IsDefaultDownloadDialogOpenChanged, EventRegistrationToken token)
    KORV_WV2_METHOD(90, get_IsDefaultDownloadDialogOpen, BOOL* value)
    KORV_WV2_METHOD(91, OpenDefaultDownloadDialog)
    KORV_WV2_METHOD(92, CloseDefaultDownloadDialog)
    KORV_WV2_METHOD(93, get_DefaultDownloadDialogCornerAlignment, INT32* value)
    KORV_WV2_METHOD(94, put_DefaultDownloadDialogCornerAlignment, INT32 value)
    KORV_WV2_METHOD(95, get_DefaultDownloadDialogMargin, POINT* value)
    KORV_WV2_METHOD(96, put_DefaultDownloadDialogMargin, POINT value)
    KORV_WV2_END(97)
};

// The last table before the one that is wanted: slots 97 and 98, which leaves 99 as the first slot
// of ICoreWebView2_11.
struct ICoreWebView2_10 : ICoreWebView2_9 {
    static constexpr IID kIid = {0xb1690564, 0x6f5a, 0x4983, {0x8e, 0x48, 0x31, 0xd1, 0x14, 0x3f, 0xec, 0xdb}};
    KORV_WV2_TABLE(97)
    KORV_WV2_METHOD(97, add_BasicAuthenticationRequested, IUnknown* handler, EventRegistrationToken* token)
    KORV_WV2_METHOD(98, remove_BasicAuthenticationRequested, EventRegistrationToken token)
    KORV_WV2_END(99)
};

// The reason for the whole chain: the context-menu event sits here in slots 100 and 101. An older
// runtime's page does not have this interface, so it must be obtained by QueryInterface with this
// kIid. Casting an ICoreWebView2 pointer instead would compile and then call past the end of a
// shorter table.
struct ICoreWebView2_11 : ICoreWebView2_10 {
    static constexpr IID kIid = {0x0be78e56, 0xc193, 0x4051, {0xb9, 0x43, 0x23, 0xb4, 0x60, 0xc0, 0x8b, 0xdb}};
    // Slot 99 is not called, but has to be declared so that the event's add method lands on 100.
    // The sum over the chain is 61 + 7 + 5 + 4 + 2 + 1 + 1 + 7 + 9 + 2 = 99.
    KORV_WV2_TABLE(99)
    KORV_WV2_METHOD(99, CallDevToolsProtocolMethodForSession, LPCWSTR sessionId, LPCWSTR methodName,
                    LPCWSTR parametersAsJson, IUnknown* handler)
    KORV_WV2_METHOD(100, add_ContextMenuRequested, ICoreWebView2ContextMenuRequestedEventHandler* handler,
                    EventRegistrationToken* token)
    KORV_WV2_METHOD(101, remove_ContextMenuRequested, EventRegistrationToken token)
    KORV_WV2_END(102)
};

// Got from the page's get_Settings. The four setters checked below answer to the four fields of
// WebPageSettings: statusBar in slot 10, devTools in 12, zoomControl in 18 and defaultContextMenus
// in 14.
struct ICoreWebView2Settings : IUnknown {
    static constexpr IID kIid = {0xe562e4f0, 0xd7fa, 0x43ac, {0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00}};
    // Each getter is followed by its setter, so getters have odd slots and setters even ones. One
    // place off would be a bad call and not merely a wrong setting: a BOOL meant for slot 10 would
    // reach the getter in slot 9, which would take the value 0 or 1 as the address to write to.
    KORV_WV2_TABLE(3)
    KORV_WV2_METHOD(3, get_IsScriptEnabled, BOOL* enabled)
    KORV_WV2_METHOD(4, put_IsScriptEnabled, BOOL enabled)
    KORV_WV2_METHOD(5, get_IsWebMessageEnabled, BOOL* enabled)
    KORV_WV2_METHOD(6, put_IsWebMessageEnabled, BOOL enabled)
    KORV_WV2_METHOD(7, get_AreDefaultScriptDialogsEnabled, BOOL* enabled)
    KORV_WV2_METHOD(8, put_AreDefaultScriptDialogsEnabled, BOOL enabled)
    KORV_WV2_METHOD(9, get_IsStatusBarEnabled, BOOL* enabled)
    KORV_WV2_METHOD(10, put_IsStatusBarEnabled, BOOL enabled)
    KORV_WV2_METHOD(11, get_AreDevToolsEnabled, BOOL* enabled)
    KORV_WV2_METHOD(12, put_AreDevToolsEnabled, BOOL enabled)
    KORV_WV2_METHOD(13, get_AreDefaultContextMenusEnabled, BOOL* enabled)
    KORV_WV2_METHOD(14, put_AreDefaultContextMenusEnabled, BOOL enabled)
    KORV_WV2_METHOD(15, get_AreHostObjectsAllowed, BOOL* allowed)
    KORV_WV2_METHOD(16, put_AreHostObjectsAllowed, BOOL allowed)
    KORV_WV2_METHOD(17, get_IsZoomControlEnabled, BOOL* enabled)
    KORV_WV2_METHOD(18, put_IsZoomControlEnabled, BOOL enabled)
    KORV_WV2_METHOD(19, get_IsBuiltInErrorPageEnabled, BOOL* enabled)
    KORV_WV2_METHOD(20, put_IsBuiltInErrorPageEnabled, BOOL enabled)
    KORV_WV2_END(21)
};

// The handlers this side implements: one Invoke each, after IUnknown.

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
    // In handler interfaces the id is used the other way round: the runtime may ask our object for
    // it, so the implementing class has to answer QueryInterface for this id as well as for
    // IUnknown.
    static constexpr IID kIid = {0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};
    KORV_WV2_TABLE(3)
    KORV_WV2_METHOD(3, Invoke, HRESULT errorCode, ICoreWebView2Environment* result)
    KORV_WV2_END(4)
};

// Reports the end of CreateCoreWebView2Controller. `result` is usable only when errorCode is a
// success, and it is lent for the duration of Invoke: by COM's rules, code that keeps the
// controller afterwards must add its own reference.
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
    static constexpr IID kIid = {0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};
    KORV_WV2_TABLE(3)
    KORV_WV2_METHOD(3, Invoke, HRESULT errorCode, ICoreWebView2Controller* result)
    KORV_WV2_END(4)
};

// Lent to the context-menu handler. Setting Handled in slot 8 keeps the browser's own menu from
// showing, which is what WebContextMenuArgs::handled asks for. In this table the setter comes
// before its getter, 8 and then 9, the reverse of the order in the settings.
struct ICoreWebView2ContextMenuRequestedEventArgs : IUnknown {
    static constexpr IID kIid = {0xa1d309ee, 0xc03f, 0x11eb, {0x85, 0x29, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03}};
    KORV_WV2_TABLE(3)
    KORV_WV2_METHOD(3, get_MenuItems, IUnknown** value)
    KORV_WV2_METHOD(4, get_ContextMenuTarget, IUnknown** value)
    KORV_WV2_METHOD(5, get_Location, POINT* value)
    KORV_WV2_METHOD(6, put_SelectedCommandId, INT32 value)
    KORV_WV2_METHOD(7, get_SelectedCommandId, INT32* value)
    KORV_WV2_METHOD(8, put_Handled, BOOL value)
    KORV_WV2_METHOD(9, get_Handled, BOOL* value)
    KORV_WV2_METHOD(10, GetDeferral, IUnknown** deferral)
    KORV_WV2_END(11)
};

// Registered through slot 100 of ICoreWebView2_11, yet its sender is typed as the basic
// ICoreWebView2. A handler that needs newer methods of the page has to query for them.
struct ICoreWebView2ContextMenuRequestedEventHandler : IUnknown {
    static constexpr IID kIid = {0x04d3fe1d, 0xab87, 0x42fb, {0xa8, 0x98, 0xda, 0x24, 0x1d, 0x35, 0xb6, 0x3c}};
    KORV_WV2_TABLE(3)
    KORV_WV2_METHOD(3, Invoke, ICoreWebView2* sender, ICoreWebView2ContextMenuRequestedEventArgs* args)
    KORV_WV2_END(4)
};

// Carries the address a navigation is going to and takes the decision on it:
// WebNavigationArgs::uri corresponds to slot 3 and its cancel flag to slot 8. The string from
// get_Uri is allocated for the caller, who releases it with CoTaskMemFree.
struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
    static constexpr IID kIid = {0x5b495469, 0xe119, 0x438a, {0x9b, 0x18, 0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49}};
    KORV_WV2_TABLE(3)
    KORV_WV2_METHOD(3, get_Uri, LPWSTR* uri)
    KORV_WV2_METHOD(4, get_IsUserInitiated, BOOL* isUserInitiated)
    KORV_WV2_METHOD(5, get_IsRedirected, BOOL* isRedirected)
    KORV_WV2_METHOD(6, get_RequestHeaders, IUnknown** requestHeaders)
    KORV_WV2_METHOD(7, get_Cancel, BOOL* cancel)
    KORV_WV2_METHOD(8, put_Cancel, BOOL cancel)
    KORV_WV2_METHOD(9, get_NavigationId, UINT64* navigationId)
    KORV_WV2_END(10)
};

// Called before the navigation goes ahead, so put_Cancel has to be called while Invoke runs; this
// table offers no GetDeferral with which the decision could be put off.
struct ICoreWebView2NavigationStartingEventHandler : IUnknown {
    static constexpr IID kIid = {0x9adbe429, 0xf36d, 0x432b, {0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3}};
    KORV_WV2_TABLE(3)
    KORV_WV2_METHOD(3, Invoke, ICoreWebView2* sender, ICoreWebView2NavigationStartingEventArgs* args)
    KORV_WV2_END(4)
};

// Carries the address of the window a page asks for. Setting Handled without supplying a NewWindow
// means that no browser window opens, and the address is left to our side. As with a navigation,
// the caller frees the string from get_Uri.
struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
    static constexpr IID kIid = {0x34acb11c, 0xfc37, 0x4418, {0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9}};
    KORV_WV2_TABLE(3)
    KORV_WV2_METHOD(3, get_Uri, LPWSTR* uri)
    KORV_WV2_METHOD(4, put_NewWindow, ICoreWebView2* newWindow)
    KORV_WV2_METHOD(5, get_NewWindow, ICoreWebView2** newWindow)
    KORV_WV2_METHOD(6, put_Handled, BOOL handled)
    KORV_WV2_METHOD(7, get_Handled, BOOL* handled)
    KORV_WV2_METHOD(8, get_IsUserInitiated, BOOL* isUserInitiated)
    KORV_WV2_METHOD(9, GetDeferral, IUnknown** deferral)
    KORV_WV2_METHOD(10, get_WindowFeatures, IUnknown** value)
    KORV_WV2_END(11)
};

// Its Invoke has the same shape as the other event handlers, but the argument type differs.
// Nothing in the slot checks tells two handlers apart, so the typed parameter of
// add_NewWindowRequested is what keeps a wrong one from being registered.
struct ICoreWebView2NewWindowRequestedEventHandler : IUnknown {
    static constexpr IID kIid = {0xd4c185fe, 0xc81c, 0x4989, {0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51}};
    KORV_WV2_TABLE(3)
    KORV_WV2_METHOD(3, Invoke, ICoreWebView2* sender, ICoreWebView2NewWindowRequestedEventArgs* args)
    KORV_WV2_END(4)
};

#undef KORV_WV2_TABLE
#undef KORV_WV2_METHOD
#undef KORV_WV2_END

// The runtime's published slots of what is called across the tables.
static_assert(ICoreWebView2Environment::kSlot_CreateCoreWebView2Controller == 3);
// A macro's own check cannot see a table that was shortened and renumbered consistently. If
// get_IsVisible were removed and the rest counted from 3, the macros would accept it, but
// put_IsVisible would then be 3 and fail here.
static_assert(ICoreWebView2Controller::kSlot_put_IsVisible == 4);
static_assert(ICoreWebView2Controller::kSlot_put_Bounds == 6);
// Late slots such as 23 to 25 guard the most, since a method lost or added anywhere before them
// moves them.
static_assert(ICoreWebView2Controller::kSlot_NotifyParentWindowPositionChanged == 23);
static_assert(ICoreWebView2Controller::kSlot_Close == 24);
static_assert(ICoreWebView2Controller::kSlot_get_CoreWebView2 == 25);
static_assert(ICoreWebView2::kSlot_get_Settings == 3);
static_assert(ICoreWebView2::kSlot_Navigate == 5);
static_assert(ICoreWebView2::kSlot_add_NavigationStarting == 7);
static_assert(ICoreWebView2::kSlot_Reload == 31);
static_assert(ICoreWebView2::kSlot_add_NewWindowRequested == 44);
// Depends on ten tables at once: ICoreWebView2 through ICoreWebView2_10 have to add up before 100
// can hold.
static_assert(ICoreWebView2_11::kSlot_add_ContextMenuRequested == 100);
static_assert(ICoreWebView2_11::kSlot_remove_ContextMenuRequested == 101);
static_assert(ICoreWebView2Settings::kSlot_put_IsStatusBarEnabled == 10);
static_assert(ICoreWebView2Settings::kSlot_put_AreDevToolsEnabled == 12);
static_assert(ICoreWebView2Settings::kSlot_put_AreDefaultContextMenusEnabled == 14);
static_assert(ICoreWebView2Settings::kSlot_put_IsZoomControlEnabled == 18);
static_assert(ICoreWebView2NavigationStartingEventArgs::kSlot_get_Uri == 3);
static_assert(ICoreWebView2NavigationStartingEventArgs::kSlot_put_Cancel == 8);
static_assert(ICoreWebView2NewWindowRequestedEventArgs::kSlot_get_Uri == 3);
static_assert(ICoreWebView2NewWindowRequestedEventArgs::kSlot_put_Handled == 6);
static_assert(ICoreWebView2ContextMenuRequestedEventArgs::kSlot_put_Handled == 8);
// From here on the direction turns: the runtime calls these slots in objects of ours. A handler
// with another virtual method ahead of Invoke would have that method called in its place.
static_assert(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler::kSlot_Invoke == 3);
static_assert(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler::kSlot_Invoke == 3);
static_assert(ICoreWebView2ContextMenuRequestedEventHandler::kSlot_Invoke == 3);
static_assert(ICoreWebView2NavigationStartingEventHandler::kSlot_Invoke == 3);
static_assert(ICoreWebView2NewWindowRequestedEventHandler::kSlot_Invoke == 3);

// And the sizes of the tables, so that none lacks or gains a slot.
static_assert(ICoreWebView2Environment::kSlots == 8);
// The slot checks do not reach behind the last called method. In ICoreWebView2 that is slot 44, so
// a method dropped at 50, with the rest renumbered, would pass them; only the size of 61 would
// fail.
static_assert(ICoreWebView2Controller::kSlots == 26);
static_assert(ICoreWebView2::kSlots == 61);
// The sizes along the chain are also the first slots of the tables that follow: 68 here is where
// ICoreWebView2_3 starts, 73 where ICoreWebView2_4 does, and so on up to 99 for ICoreWebView2_11.
static_assert(ICoreWebView2_2::kSlots == 68);
static_assert(ICoreWebView2_3::kSlots == 73);
static_assert(ICoreWebView2_4::kSlots == 77);
static_assert(ICoreWebView2_5::kSlots == 79);
static_assert(ICoreWebView2_6::kSlots == 80);
static_assert(ICoreWebView2_7::kSlots == 81);
static_assert(ICoreWebView2_8::kSlots == 88);
static_assert(ICoreWebView2_9::kSlots == 97);
static_assert(ICoreWebView2_10::kSlots == 99);
static_assert(ICoreWebView2_11::kSlots == 102);
static_assert(ICoreWebView2Settings::kSlots == 21);
// Three slots of IUnknown and one Invoke make 4; a handler interface with any other size has
// gained or lost a method.
static_assert(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler::kSlots == 4);
static_assert(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler::kSlots == 4);
static_assert(ICoreWebView2ContextMenuRequestedEventArgs::kSlots == 11);
static_assert(ICoreWebView2ContextMenuRequestedEventHandler::kSlots == 4);
static_assert(ICoreWebView2NavigationStartingEventArgs::kSlots == 10);
static_assert(ICoreWebView2NavigationStartingEventHandler::kSlots == 4);
static_assert(ICoreWebView2NewWindowRequestedEventArgs::kSlots == 11);
static_assert(ICoreWebView2NewWindowRequestedEventHandler::kSlots == 4);

// The loader library's documented creation: no browser folder means the
// installed runtime.
using CreateEnvironmentWithOptionsFn =
    HRESULT(STDAPICALLTYPE*)(LPCWSTR browserExecutableFolder, LPCWSTR userDataFolder, IUnknown* environmentOptions,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
// A narrow string because GetProcAddress takes export names that way. The name and the function
// type above belong together: the compiler cannot compare the type with what the library exports,
// so a change to one without the other is found only when the call is made.
inline constexpr char kCreateEnvironmentWithOptions[] = "CreateCoreWebView2EnvironmentWithOptions";

// The runtime library's own creation, which the loader library calls.
enum class RuntimeKind : INT32 { kInstalled = 0, kFixedFolder = 1 };
using CreateRuntimeEnvironmentFn =
    HRESULT(STDAPICALLTYPE*)(bool flag, RuntimeKind kind, LPCWSTR userDataFolder, IUnknown* environmentOptions,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
// Goes with CreateRuntimeEnvironmentFn and not with the loader's type: this entry takes a bool and
// a RuntimeKind where the other takes a browser folder. GetProcAddress gives null when a library
// has no export of this name, so the result must be tested before it is called.
inline constexpr char kCreateRuntimeEnvironment[] = "CreateWebViewEnvironmentWithOptionsInternal";

}  // namespace korv::wv2
