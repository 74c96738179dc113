// The interfaces of the WebView2 runtime that the web page widget uses, and
// the two creation entries it calls, declared by us from the runtime's
// published interface ids and table layouts. Only what the widget needs is
// named; the other slots of a table are declared so that the ones after them
// sit where the runtime has them, with pointer types to interfaces we never
// call written as IUnknown.
//
// Every method carries its slot number. The checks count the declarations,
// and with single inheritance and no virtual destructor this compiler lays
// the table out in declaration order, so a method declared out of its place
// does not compile.
#pragma once

#include "fw/Win32.h"

#include <eventtoken.h>
#include <unknwn.h>

namespace korv::wv2 {

#define KORV_WV2_TABLE(first) enum : int { kSlotBase = __COUNTER__ + 1 - (first) };
#define KORV_WV2_SLOT(n) static_assert(__COUNTER__ - kSlotBase == (n), "slot " #n);
#define KORV_WV2_END(size) \
    KORV_WV2_SLOT(size)    \
    static constexpr int kSlots = (size);

struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;
struct ICoreWebView2Settings;
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler;
struct ICoreWebView2ContextMenuRequestedEventHandler;
struct ICoreWebView2NavigationStartingEventHandler;
struct ICoreWebView2NewWindowRequestedEventHandler;

struct ICoreWebView2Environment : IUnknown {
    static constexpr IID kIid = {0xb96d755e, 0x0319, 0x4e92, {0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc}};
    KORV_WV2_TABLE(3)
    KORV_WV2_SLOT(3)
    virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
    KORV_WV2_SLOT(4)
    virtual HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IUnknown* content, int statusCode, LPCWSTR reasonPhrase,
                                                                LPCWSTR headers, IUnknown** response) = 0;
    KORV_WV2_SLOT(5) virtual HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* versionInfo) = 0;
    KORV_WV2_SLOT(6)
    virtual HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(IUnknown* handler,
                                                                     EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(7)
    virtual HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken token) = 0;
    KORV_WV2_END(8)
};

struct ICoreWebView2Controller : IUnknown {
    static constexpr IID kIid = {0x4d00c0d1, 0x9434, 0x4eb6, {0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f}};
    KORV_WV2_TABLE(3)
    KORV_WV2_SLOT(3) virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* isVisible) = 0;
    KORV_WV2_SLOT(4) virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL isVisible) = 0;
    KORV_WV2_SLOT(5) virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) = 0;
    KORV_WV2_SLOT(6) virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
    KORV_WV2_SLOT(7) virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoomFactor) = 0;
    KORV_WV2_SLOT(8) virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoomFactor) = 0;
    KORV_WV2_SLOT(9)
    virtual HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(10) virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(11) virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) = 0;
    KORV_WV2_SLOT(12) virtual HRESULT STDMETHODCALLTYPE MoveFocus(INT32 reason) = 0;
    KORV_WV2_SLOT(13)
    virtual HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(14) virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(15)
    virtual HRESULT STDMETHODCALLTYPE add_GotFocus(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(16) virtual HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(17)
    virtual HRESULT STDMETHODCALLTYPE add_LostFocus(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(18) virtual HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(19)
    virtual HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(20)
    virtual HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(21) virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parentWindow) = 0;
    KORV_WV2_SLOT(22) virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parentWindow) = 0;
    KORV_WV2_SLOT(23) virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
    KORV_WV2_SLOT(24) virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    KORV_WV2_SLOT(25) virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** coreWebView2) = 0;
    KORV_WV2_END(26)
};

struct ICoreWebView2 : IUnknown {
    static constexpr IID kIid = {0x76eceacb, 0x0462, 0x4d94, {0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e}};
    KORV_WV2_TABLE(3)
    KORV_WV2_SLOT(3) virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;
    KORV_WV2_SLOT(4) virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;
    KORV_WV2_SLOT(5) virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
    KORV_WV2_SLOT(6) virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR htmlContent) = 0;
    KORV_WV2_SLOT(7)
    virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                             EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(8) virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(9)
    virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(10) virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(11)
    virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(12) virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(13)
    virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(14) virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(15)
    virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(16) virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(17)
    virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(18)
    virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(19)
    virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(IUnknown* handler,
                                                                   EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(20)
    virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(21)
    virtual HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(22) virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(23)
    virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(24) virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(25)
    virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(26) virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(27)
    virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(LPCWSTR javaScript, IUnknown* handler) = 0;
    KORV_WV2_SLOT(28) virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) = 0;
    KORV_WV2_SLOT(29) virtual HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR javaScript, IUnknown* handler) = 0;
    KORV_WV2_SLOT(30)
    virtual HRESULT STDMETHODCALLTYPE CapturePreview(INT32 imageFormat, IUnknown* imageStream, IUnknown* handler) = 0;
    KORV_WV2_SLOT(31) virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
    KORV_WV2_SLOT(32) virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) = 0;
    KORV_WV2_SLOT(33) virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) = 0;
    KORV_WV2_SLOT(34)
    virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(35) virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(36)
    virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR methodName, LPCWSTR parametersAsJson,
                                                                 IUnknown* handler) = 0;
    KORV_WV2_SLOT(37) virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* value) = 0;
    KORV_WV2_SLOT(38) virtual HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* canGoBack) = 0;
    KORV_WV2_SLOT(39) virtual HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* canGoForward) = 0;
    KORV_WV2_SLOT(40) virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;
    KORV_WV2_SLOT(41) virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;
    KORV_WV2_SLOT(42)
    virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR eventName, IUnknown** receiver) = 0;
    KORV_WV2_SLOT(43) virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
    KORV_WV2_SLOT(44)
    virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                             EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(45) virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(46)
    virtual HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(47)
    virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(48) virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) = 0;
    KORV_WV2_SLOT(49) virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, void* object) = 0;
    KORV_WV2_SLOT(50) virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;
    KORV_WV2_SLOT(51) virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;
    KORV_WV2_SLOT(52)
    virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(IUnknown* handler,
                                                                           EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(53)
    virtual HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(54) virtual HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* contains) = 0;
    KORV_WV2_SLOT(55)
    virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(56)
    virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(57)
    virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, INT32 resourceContext) = 0;
    KORV_WV2_SLOT(58)
    virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR uri, INT32 resourceContext) = 0;
    KORV_WV2_SLOT(59)
    virtual HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(60)
    virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) = 0;
    KORV_WV2_END(61)
};

struct ICoreWebView2_2 : ICoreWebView2 {
    static constexpr IID kIid = {0x9e8f0cf8, 0xe670, 0x4b5e, {0xb2, 0xbc, 0x73, 0xe0, 0x61, 0xe3, 0x18, 0x4c}};
    KORV_WV2_TABLE(61)
    KORV_WV2_SLOT(61)
    virtual HRESULT STDMETHODCALLTYPE add_WebResourceResponseReceived(IUnknown* handler,
                                                                      EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(62)
    virtual HRESULT STDMETHODCALLTYPE remove_WebResourceResponseReceived(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(63) virtual HRESULT STDMETHODCALLTYPE NavigateWithWebResourceRequest(IUnknown* request) = 0;
    KORV_WV2_SLOT(64)
    virtual HRESULT STDMETHODCALLTYPE add_DOMContentLoaded(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(65) virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(66) virtual HRESULT STDMETHODCALLTYPE get_CookieManager(IUnknown** cookieManager) = 0;
    KORV_WV2_SLOT(67) virtual HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** environment) = 0;
    KORV_WV2_END(68)
};

struct ICoreWebView2_3 : ICoreWebView2_2 {
    static constexpr IID kIid = {0xa0d6df20, 0x3b92, 0x416d, {0xaa, 0x0c, 0x43, 0x7a, 0x9c, 0x72, 0x78, 0x57}};
    KORV_WV2_TABLE(68)
    KORV_WV2_SLOT(68) virtual HRESULT STDMETHODCALLTYPE TrySuspend(IUnknown* handler) = 0;
    KORV_WV2_SLOT(69) virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
    KORV_WV2_SLOT(70) virtual HRESULT STDMETHODCALLTYPE get_IsSuspended(BOOL* isSuspended) = 0;
    KORV_WV2_SLOT(71)
    virtual HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping(LPCWSTR hostName, LPCWSTR folderPath,
                                                                        INT32 accessKind) = 0;
    KORV_WV2_SLOT(72) virtual HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping(LPCWSTR hostName) = 0;
    KORV_WV2_END(73)
};

struct ICoreWebView2_4 : ICoreWebView2_3 {
    static constexpr IID kIid = {0x20d02d59, 0x6df2, 0x42dc, {0xbd, 0x06, 0xf9, 0x8a, 0x69, 0x4b, 0x13, 0x02}};
    KORV_WV2_TABLE(73)
    KORV_WV2_SLOT(73)
    virtual HRESULT STDMETHODCALLTYPE add_FrameCreated(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(74) virtual HRESULT STDMETHODCALLTYPE remove_FrameCreated(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(75)
    virtual HRESULT STDMETHODCALLTYPE add_DownloadStarting(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(76) virtual HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken token) = 0;
    KORV_WV2_END(77)
};

struct ICoreWebView2_5 : ICoreWebView2_4 {
    static constexpr IID kIid = {0xbedb11b8, 0xd63c, 0x11eb, {0xb8, 0xbc, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03}};
    KORV_WV2_TABLE(77)
    KORV_WV2_SLOT(77)
    virtual HRESULT STDMETHODCALLTYPE add_ClientCertificateRequested(IUnknown* handler,
                                                                     EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(78)
    virtual HRESULT STDMETHODCALLTYPE remove_ClientCertificateRequested(EventRegistrationToken token) = 0;
    KORV_WV2_END(79)
};

struct ICoreWebView2_6 : ICoreWebView2_5 {
    static constexpr IID kIid = {0x499aadac, 0xd92c, 0x4589, {0x8a, 0x75, 0x11, 0x1b, 0xfc, 0x16, 0x77, 0x95}};
    KORV_WV2_TABLE(79)
    KORV_WV2_SLOT(79) virtual HRESULT STDMETHODCALLTYPE OpenTaskManagerWindow() = 0;
    KORV_WV2_END(80)
};

struct ICoreWebView2_7 : ICoreWebView2_6 {
    static constexpr IID kIid = {0x79c24d83, 0x09a3, 0x45ae, {0x94, 0x18, 0x48, 0x7f, 0x32, 0xa5, 0x87, 0x40}};
    KORV_WV2_TABLE(80)
    KORV_WV2_SLOT(80)
    virtual HRESULT STDMETHODCALLTYPE PrintToPdf(LPCWSTR resultFilePath, IUnknown* printSettings,
                                                 IUnknown* handler) = 0;
    KORV_WV2_END(81)
};

struct ICoreWebView2_8 : ICoreWebView2_7 {
    static constexpr IID kIid = {0xe9632730, 0x6e1e, 0x43ab, {0xb7, 0xb8, 0x7b, 0x2c, 0x9e, 0x62, 0xe0, 0x94}};
    KORV_WV2_TABLE(81)
    KORV_WV2_SLOT(81)
    virtual HRESULT STDMETHODCALLTYPE add_IsMutedChanged(IUnknown* handler, EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(82) virtual HRESULT STDMETHODCALLTYPE remove_IsMutedChanged(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(83) virtual HRESULT STDMETHODCALLTYPE get_IsMuted(BOOL* value) = 0;
    KORV_WV2_SLOT(84) virtual HRESULT STDMETHODCALLTYPE put_IsMuted(BOOL value) = 0;
    KORV_WV2_SLOT(85)
    virtual HRESULT STDMETHODCALLTYPE add_IsDocumentPlayingAudioChanged(IUnknown* handler,
                                                                        EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(86)
    virtual HRESULT STDMETHODCALLTYPE remove_IsDocumentPlayingAudioChanged(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(87) virtual HRESULT STDMETHODCALLTYPE get_IsDocumentPlayingAudio(BOOL* value) = 0;
    KORV_WV2_END(88)
};

struct ICoreWebView2_9 : ICoreWebView2_8 {
    static constexpr IID kIid = {0x4d7b2eab, 0x9fdc, 0x468d, {0xb9, 0x98, 0xa9, 0x26, 0x0b, 0x5e, 0xd6, 0x51}};
    KORV_WV2_TABLE(88)
    KORV_WV2_SLOT(88)
    virtual HRESULT STDMETHODCALLTYPE add_IsDefaultDownloadDialogOpenChanged(IUnknown* handler,
                                                                             EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(89)
    virtual HRESULT STDMETHODCALLTYPE remove_IsDefaultDownloadDialogOpenChanged(EventRegistrationToken token) = 0;
    KORV_WV2_SLOT(90) virtual HRESULT STDMETHODCALLTYPE get_IsDefaultDownloadDialogOpen(BOOL* value) = 0;
    KORV_WV2_SLOT(91) virtual HRESULT STDMETHODCALLTYPE OpenDefaultDownloadDialog() = 0;
    KORV_WV2_SLOT(92) virtual HRESULT STDMETHODCALLTYPE CloseDefaultDownloadDialog() = 0;
    KORV_WV2_SLOT(93) virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogCornerAlignment(INT32* value) = 0;
    KORV_WV2_SLOT(94) virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogCornerAlignment(INT32 value) = 0;
    KORV_WV2_SLOT(95) virtual HRESULT STDMETHODCALLTYPE get_DefaultDownloadDialogMargin(POINT* value) = 0;
    KORV_WV2_SLOT(96) virtual HRESULT STDMETHODCALLTYPE put_DefaultDownloadDialogMargin(POINT value) = 0;
    KORV_WV2_END(97)
};

struct ICoreWebView2_10 : ICoreWebView2_9 {
    static constexpr IID kIid = {0xb1690564, 0x6f5a, 0x4983, {0x8e, 0x48, 0x31, 0xd1, 0x14, 0x3f, 0xec, 0xdb}};
    KORV_WV2_TABLE(97)
    KORV_WV2_SLOT(97)
    virtual HRESULT STDMETHODCALLTYPE add_BasicAuthenticationRequested(IUnknown* handler,
                                                                       EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(98)
    virtual HRESULT STDMETHODCALLTYPE remove_BasicAuthenticationRequested(EventRegistrationToken token) = 0;
    KORV_WV2_END(99)
};

struct ICoreWebView2_11 : ICoreWebView2_10 {
    static constexpr IID kIid = {0x0be78e56, 0xc193, 0x4051, {0xb9, 0x43, 0x23, 0xb4, 0x60, 0xc0, 0x8b, 0xdb}};
    KORV_WV2_TABLE(99)
    KORV_WV2_SLOT(99)
    virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethodForSession(LPCWSTR sessionId, LPCWSTR methodName,
                                                                           LPCWSTR parametersAsJson,
                                                                           IUnknown* handler) = 0;
    KORV_WV2_SLOT(100)
    virtual HRESULT STDMETHODCALLTYPE add_ContextMenuRequested(ICoreWebView2ContextMenuRequestedEventHandler* handler,
                                                               EventRegistrationToken* token) = 0;
    KORV_WV2_SLOT(101) virtual HRESULT STDMETHODCALLTYPE remove_ContextMenuRequested(EventRegistrationToken token) = 0;
    KORV_WV2_END(102)
};

struct ICoreWebView2Settings : IUnknown {
    static constexpr IID kIid = {0xe562e4f0, 0xd7fa, 0x43ac, {0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00}};
    KORV_WV2_TABLE(3)
    KORV_WV2_SLOT(3) virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* enabled) = 0;
    KORV_WV2_SLOT(4) virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL enabled) = 0;
    KORV_WV2_SLOT(5) virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* enabled) = 0;
    KORV_WV2_SLOT(6) virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) = 0;
    KORV_WV2_SLOT(7) virtual HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL* enabled) = 0;
    KORV_WV2_SLOT(8) virtual HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL enabled) = 0;
    KORV_WV2_SLOT(9) virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* enabled) = 0;
    KORV_WV2_SLOT(10) virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL enabled) = 0;
    KORV_WV2_SLOT(11) virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* enabled) = 0;
    KORV_WV2_SLOT(12) virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) = 0;
    KORV_WV2_SLOT(13) virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* enabled) = 0;
    KORV_WV2_SLOT(14) virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) = 0;
    KORV_WV2_SLOT(15) virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* allowed) = 0;
    KORV_WV2_SLOT(16) virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;
    KORV_WV2_SLOT(17) virtual HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* enabled) = 0;
    KORV_WV2_SLOT(18) virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;
    KORV_WV2_SLOT(19) virtual HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* enabled) = 0;
    KORV_WV2_SLOT(20) virtual HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL enabled) = 0;
    KORV_WV2_END(21)
};

// The handlers this side implements: one Invoke each, after IUnknown.

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
    static constexpr IID kIid = {0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};
    KORV_WV2_TABLE(3)
    KORV_WV2_SLOT(3) virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Environment* result) = 0;
    KORV_WV2_END(4)
};

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
    static constexpr IID kIid = {0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};
    KORV_WV2_TABLE(3)
    KORV_WV2_SLOT(3) virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Controller* result) = 0;
    KORV_WV2_END(4)
};

struct ICoreWebView2ContextMenuRequestedEventArgs : IUnknown {
    static constexpr IID kIid = {0xa1d309ee, 0xc03f, 0x11eb, {0x85, 0x29, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03}};
    KORV_WV2_TABLE(3)
    KORV_WV2_SLOT(3) virtual HRESULT STDMETHODCALLTYPE get_MenuItems(IUnknown** value) = 0;
    KORV_WV2_SLOT(4) virtual HRESULT STDMETHODCALLTYPE get_ContextMenuTarget(IUnknown** value) = 0;
    KORV_WV2_SLOT(5) virtual HRESULT STDMETHODCALLTYPE get_Location(POINT* value) = 0;
    KORV_WV2_SLOT(6) virtual HRESULT STDMETHODCALLTYPE put_SelectedCommandId(INT32 value) = 0;
    KORV_WV2_SLOT(7) virtual HRESULT STDMETHODCALLTYPE get_SelectedCommandId(INT32* value) = 0;
    KORV_WV2_SLOT(8) virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) = 0;
    KORV_WV2_SLOT(9) virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* value) = 0;
    KORV_WV2_SLOT(10) virtual HRESULT STDMETHODCALLTYPE GetDeferral(IUnknown** deferral) = 0;
    KORV_WV2_END(11)
};

struct ICoreWebView2ContextMenuRequestedEventHandler : IUnknown {
    static constexpr IID kIid = {0x04d3fe1d, 0xab87, 0x42fb, {0xa8, 0x98, 0xda, 0x24, 0x1d, 0x35, 0xb6, 0x3c}};
    KORV_WV2_TABLE(3)
    KORV_WV2_SLOT(3)
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                             ICoreWebView2ContextMenuRequestedEventArgs* args) = 0;
    KORV_WV2_END(4)
};

struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
    static constexpr IID kIid = {0x5b495469, 0xe119, 0x438a, {0x9b, 0x18, 0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49}};
    KORV_WV2_TABLE(3)
    KORV_WV2_SLOT(3) virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    KORV_WV2_SLOT(4) virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) = 0;
    KORV_WV2_SLOT(5) virtual HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* isRedirected) = 0;
    KORV_WV2_SLOT(6) virtual HRESULT STDMETHODCALLTYPE get_RequestHeaders(IUnknown** requestHeaders) = 0;
    KORV_WV2_SLOT(7) virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) = 0;
    KORV_WV2_SLOT(8) virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
    KORV_WV2_SLOT(9) virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigationId) = 0;
    KORV_WV2_END(10)
};

struct ICoreWebView2NavigationStartingEventHandler : IUnknown {
    static constexpr IID kIid = {0x9adbe429, 0xf36d, 0x432b, {0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3}};
    KORV_WV2_TABLE(3)
    KORV_WV2_SLOT(3)
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NavigationStartingEventArgs* args) = 0;
    KORV_WV2_END(4)
};

struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
    static constexpr IID kIid = {0x34acb11c, 0xfc37, 0x4418, {0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9}};
    KORV_WV2_TABLE(3)
    KORV_WV2_SLOT(3) virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
    KORV_WV2_SLOT(4) virtual HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* newWindow) = 0;
    KORV_WV2_SLOT(5) virtual HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** newWindow) = 0;
    KORV_WV2_SLOT(6) virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
    KORV_WV2_SLOT(7) virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
    KORV_WV2_SLOT(8) virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) = 0;
    KORV_WV2_SLOT(9) virtual HRESULT STDMETHODCALLTYPE GetDeferral(IUnknown** deferral) = 0;
    KORV_WV2_SLOT(10) virtual HRESULT STDMETHODCALLTYPE get_WindowFeatures(IUnknown** value) = 0;
    KORV_WV2_END(11)
};

struct ICoreWebView2NewWindowRequestedEventHandler : IUnknown {
    static constexpr IID kIid = {0xd4c185fe, 0xc81c, 0x4989, {0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51}};
    KORV_WV2_TABLE(3)
    KORV_WV2_SLOT(3)
    virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NewWindowRequestedEventArgs* args) = 0;
    KORV_WV2_END(4)
};

#undef KORV_WV2_TABLE
#undef KORV_WV2_SLOT
#undef KORV_WV2_END

// The loader library's documented creation: no browser folder means the
// installed runtime.
using CreateEnvironmentWithOptionsFn =
    HRESULT(STDAPICALLTYPE*)(LPCWSTR browserExecutableFolder, LPCWSTR userDataFolder, IUnknown* environmentOptions,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
inline constexpr char kCreateEnvironmentWithOptions[] = "CreateCoreWebView2EnvironmentWithOptions";

// The runtime library's own creation, which the loader library calls.
enum class RuntimeKind : INT32 { kInstalled = 0, kFixedFolder = 1 };
using CreateRuntimeEnvironmentFn =
    HRESULT(STDAPICALLTYPE*)(bool flag, RuntimeKind kind, LPCWSTR userDataFolder, IUnknown* environmentOptions,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
inline constexpr char kCreateRuntimeEnvironment[] = "CreateWebViewEnvironmentWithOptionsInternal";

}  // namespace korv::wv2
