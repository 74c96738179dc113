// The web-view layer over the WebView2 runtime's own interfaces
// (WebView2Api.h): the environment, the controller placed in the area window
// and the page with its settings, navigation, reload and events. The
// runtime's completions and events arrive on the creating thread, which must
// be a single-threaded apartment that pumps messages (the area's UI thread);
// each only calls the layer's completion or handler. Strings the runtime
// hands out are freed with CoTaskMemFree.
#pragma once

#include "widgets/web/WebView.h"
#include "widgets/web/WebView2Runtime.h"

#include <string>

namespace korv {

// Starts an environment of the runtime (StartWebView2) whose completion goes
// to `done`; a failure result means `done` is never called.
WebView2Start CreateWebView2Environment(const std::wstring& programFolder, const std::wstring& userDataFolder,
                                        EnvironmentDone done);

}  // namespace korv
