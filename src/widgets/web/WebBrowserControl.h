// The system's own browser control as a backend of the web-view layer, for
// machines where the embedded-browser runtime cannot start. A small in-place
// container of ours holds the control in a child window of the area: the
// client site with its in-place site and frame, and the UI handler through
// which the area's context menu replaces the control's. An event sink hands
// the control's navigations and new-window requests to the page's handlers.
// The environment is ready at once (its completion still runs on a posted
// step); the controller embeds the control during CreateController, whose
// completion is posted as well. UI thread only, with OLE initialized on it.
#pragma once

#include "fw/ComPtr.h"
#include "widgets/web/WebView.h"

#include <oaidl.h>
#include <oleidl.h>

#include <functional>
#include <memory>

namespace korv {

// What the page's events go to; shared by the page, the site and the sink.
struct WebBrowserHandlers {
    std::function<void(WebContextMenuArgs&)> contextMenu;
    std::function<void(WebNavigationArgs&)> navigationStarting;
    std::function<void(WebNewWindowArgs&)> newWindow;
};

// Its environments set the control's newest document mode for this program
// first (SetNewestBrowserEmulation).
std::shared_ptr<WebViewBackend> MakeWebBrowserControlBackend();

// The control renders in its oldest document mode unless the program's file
// name is given a newer one in the current user's feature settings; this
// gives it the newest. False when the setting cannot be written.
bool SetNewestBrowserEmulation();

// The parts of the container, reachable for tests without a control.
//
// The sink of the control's events: a navigation (BeforeNavigate2) is
// cancelled when the handler says so, or when its arguments cannot be read;
// a new window (NewWindow3, NewWindow2) is always cancelled, after the
// handler has seen its address (NewWindow2 carries none).
fw::ComPtr<IDispatch> MakeWebBrowserEventSink(std::shared_ptr<WebBrowserHandlers> handlers);
// The client site of a control in `window`; it also answers for the in-place
// site and frame and for the UI handler, whose ShowContextMenu gives S_OK
// (the control shows no menu) when the handler took the event.
fw::ComPtr<IOleClientSite> MakeWebBrowserSite(HWND window, std::shared_ptr<WebBrowserHandlers> handlers);

}  // namespace korv
