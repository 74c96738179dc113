// Addresses of the web page widget: the address the page is shown with, the
// user-data folder of the browser, and which navigations and new windows the
// page may start. Pure but for the file and environment look-ups named.
#pragma once

#include <string>

namespace korv {

// Empty: "about:blank"; an address with "://" or starting "about:", "file:"
// or "data:" as it is; an existing file or folder as its file URL; anything
// else with "https://" in front.
std::wstring NormalizeWidgetUrl(const std::wstring& address);

// KORV_DATA_DIR when set and shorter than 260 characters, else the local
// application-data folder and "\Korvala"; then "\WebView2".
std::wstring GetWebViewUserDataFolder();

// An http or https address (scheme in any case).
bool IsWebAddress(const std::wstring& uri);

// The local path a "file:" address (scheme in any case) names: without its
// query and fragment, its escapes decoded as UTF-8 (else in the system's
// code page, as the browser reads them), a server as a UNC path, backslashes
// as separators. Empty when it names no absolute path, or its escapes hold a
// NUL or bytes of neither.
std::wstring PathOfFileUrl(const std::wstring& url);

// A navigation the page starts: web addresses, and the user's own address
// as typed or as it was navigated to; a "file:" address also when it names
// the same path as that, however the browser spells it (escapes, letter
// case, a separator at the end); nothing else.
bool AllowsPageNavigation(const std::wstring& uri, const std::wstring& userAddress);

}  // namespace korv
