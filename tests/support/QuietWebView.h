// A web page area made by a test of something else creates no browser and
// shows no warning: while a QuietWebView is in scope every web view creation
// stays pending.
#pragma once

#include "widgets/web/WebView.h"

#include <memory>
#include <string>

namespace korvtest {

class QuietWebView {
public:
    QuietWebView() : m_seam([] { return std::make_shared<Pending>(); }) {}

private:
    struct Pending final : korv::WebViewBackend {
        HRESULT CreateEnvironment(const std::wstring&, korv::EnvironmentDone) override { return S_OK; }
    };
    korv::WebViewBackendSeam m_seam;
};

}  // namespace korvtest
