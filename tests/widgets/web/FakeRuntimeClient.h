// The test's side of the WebView2 runtime's stand-in that the suite builds
// (fake_runtime/FakeRuntime.cpp): where it lies, and the same library the
// program loads, opened to read its journal, to set how it answers and to
// let its page start navigations of its own.
#pragma once

#include "fw/Win32.h"

#include <string>
#include <vector>

namespace webtest {

// The folder that holds the runtime library as EBWebView\x64\EmbeddedBrowserWebView.dll.
std::wstring FakeRuntimeFolder();
// The runtime library in it.
std::wstring FakeRuntimeLibrary();
// A folder with a copy of it as WebView2Loader.dll, standing in for a program's folder.
std::wstring FakeLoaderFolder();

// The updater's client id of the runtime's stable channel, and of its canary.
inline constexpr wchar_t kStableChannel[] = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
inline constexpr wchar_t kCanaryChannel[] = L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}";

// A runtime registered for the current user (the box's own registry) under
// a channel for the scope, as the updater registers it; an empty folder
// registers none. Either way every channel is cleared first and at the end.
class RegisteredRuntime {
public:
    explicit RegisteredRuntime(const std::wstring& folder = L"", const wchar_t* channel = kStableChannel);
    ~RegisteredRuntime();
    RegisteredRuntime(const RegisteredRuntime&) = delete;
    RegisteredRuntime& operator=(const RegisteredRuntime&) = delete;
};

class FakeRuntime {
public:
    // Opens the library at that path (the one the program loads, by the same path).
    explicit FakeRuntime(const std::wstring& library = FakeRuntimeLibrary());
    ~FakeRuntime();
    FakeRuntime(const FakeRuntime&) = delete;
    FakeRuntime& operator=(const FakeRuntime&) = delete;

    bool Loaded() const { return m_module != nullptr; }
    std::vector<std::wstring> Journal() const;
    // The lines of the journal that start with the prefix.
    std::vector<std::wstring> Lines(const std::wstring& prefix) const;
    int Count(const std::wstring& line) const;
    // The fake's objects still alive (environment, controller, page, settings, event arguments).
    int Live() const;
    // "environment", "controller" (the result their completions report), "without-11", "without-webview".
    void Configure(const wchar_t* option, HRESULT value) const;
    bool PageNavigates(const std::wstring& uri) const;
    bool PageOpensWindow(const std::wstring& uri) const;

private:
    HMODULE m_module = nullptr;
};

}  // namespace webtest
