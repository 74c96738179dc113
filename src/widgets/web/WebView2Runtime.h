// Finding and starting the WebView2 runtime without an SDK: the loader
// library beside the program when it is there (its documented creation);
// otherwise the runtime library itself, from the folder that
// WEBVIEW2_BROWSER_EXECUTABLE_FOLDER names, or from the installation that the
// updater registers, per machine before per user, in the order of its
// channels. A library once loaded stays for the life of the process.
#pragma once

#include "widgets/web/WebView2Api.h"

#include <string>

namespace korv {

// The runtime library to call, or why there is none.
struct WebView2Runtime {
    std::wstring library;  // full path; empty when none was found
    wv2::RuntimeKind kind = wv2::RuntimeKind::kInstalled;
    HRESULT result = S_OK;  // a failure code when none was found
    std::wstring why;       // in words, for the log
};

// A folder name that is not absolute counts from the program's folder.
WebView2Runtime FindWebView2Runtime(const std::wstring& programFolder);

// What a start called, or why it could not.
struct WebView2Start {
    HRESULT result = S_OK;
    std::wstring library;  // the library whose creation was called
    std::wstring why;      // on failure, in words
};

// Loads the library that serves, makes the user-data folder and calls the
// creation with the handler, which is invoked later on this thread while it
// pumps messages. A failure result means the handler is never invoked.
WebView2Start StartWebView2(const std::wstring& programFolder, const std::wstring& userDataFolder,
                            wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

}  // namespace korv
