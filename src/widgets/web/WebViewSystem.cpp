// The machine's backend. The runtime is reached through its loader library,
// found by name at run time; this build declares none of the runtime's own
// interfaces, so that a runtime that is present is reported as not usable.
// Where the runtime cannot start, the system's own browser control serves;
// only when that fails too does the widget take its failure path.
#include "widgets/web/WebView.h"

#include "widgets/web/WebBrowserControl.h"

#include <utility>

namespace korv {

namespace {

constexpr wchar_t kLoaderName[] = L"WebView2Loader.dll";
constexpr char kCreateEnvironment[] = "CreateCoreWebView2EnvironmentWithOptions";

class FailingBackend final : public WebViewBackend {
public:
    explicit FailingBackend(HRESULT result) : m_result(result) {}
    HRESULT CreateEnvironment(const std::wstring&, EnvironmentDone) override { return m_result; }

private:
    HRESULT m_result;
};

// The first backend, or the second where the first cannot make an environment.
class FallbackBackend final : public WebViewBackend {
public:
    FallbackBackend(std::shared_ptr<WebViewBackend> first, std::shared_ptr<WebViewBackend> second)
        : m_first(std::move(first)), m_second(std::move(second)) {}
    HRESULT CreateEnvironment(const std::wstring& userDataFolder, EnvironmentDone done) override {
        if (SUCCEEDED(m_first->CreateEnvironment(userDataFolder, done))) return S_OK;
        return m_second->CreateEnvironment(userDataFolder, std::move(done));
    }

private:
    std::shared_ptr<WebViewBackend> m_first;
    std::shared_ptr<WebViewBackend> m_second;
};

// E_NOTIMPL when the loader and its entry are there, else why they are not.
HRESULT LoaderState() {
    HMODULE loader =
        LoadLibraryExW(kLoaderName, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!loader) return HRESULT_FROM_WIN32(GetLastError() ? GetLastError() : ERROR_MOD_NOT_FOUND);
    const bool entry = GetProcAddress(loader, kCreateEnvironment) != nullptr;
    FreeLibrary(loader);
    return entry ? E_NOTIMPL : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}

}  // namespace

std::shared_ptr<WebViewBackend> MakeFailingWebViewBackend(HRESULT result) {
    return std::make_shared<FailingBackend>(result);
}

std::shared_ptr<WebViewBackend> MakeWebViewBackend() {
    if (const WebViewBackendMaker& make = WebViewBackendSeam::Current()) return make();
    return std::make_shared<FallbackBackend>(MakeFailingWebViewBackend(LoaderState()), MakeWebBrowserControlBackend());
}

}  // namespace korv
