// The machine's backend: the WebView2 runtime first (WebView2Backend.h);
// where it cannot be found, loaded or started, the system's own browser
// control (WebBrowserControl.h). Only when that fails too does the widget
// take its failure path. Which of the two serves is logged once per process,
// the control with the reason the runtime was not used.
#include "widgets/web/WebView.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/ProgramPath.h"
#include "widgets/web/WebBrowserControl.h"
#include "widgets/web/WebView2Backend.h"

#include <utility>

namespace korv {

namespace {

class FailingBackend final : public WebViewBackend {
public:
    explicit FailingBackend(HRESULT result) : m_result(result) {}
    HRESULT CreateEnvironment(const std::wstring&, EnvironmentDone) override { return m_result; }

private:
    HRESULT m_result;
};

void LogRuntimeServes(const std::wstring& library) {
    static bool logged = false;
    if (std::exchange(logged, true)) return;
    Log::Write(Log::kInfo, L"Webseiten-Bereiche: WebView2-Laufzeit " + library);
}

void LogControlServes(const std::wstring& why, HRESULT hr) {
    static bool logged = false;
    if (std::exchange(logged, true)) return;
    Log::Write(Log::kWarn,
               L"Webseiten-Bereiche: Browser-Steuerelement des Systems, WebView2-Laufzeit nicht verwendet: " + why +
                   L" (" + HresultText(hr) + L")");
}

class MachineBackend final : public WebViewBackend {
public:
    HRESULT CreateEnvironment(const std::wstring& userDataFolder, EnvironmentDone done) override {
        // Shared by the runtime's completion and the way to the control.
        auto attempt = std::make_shared<Attempt>(Attempt{m_control, userDataFolder, std::move(done), {}});
        const WebView2Start start = CreateWebView2Environment(
            ParentDirOf(ModuleFilePath()), userDataFolder,
            [attempt](HRESULT result, std::shared_ptr<WebViewEnvironment> environment) {
                if (SUCCEEDED(result) && environment) {
                    LogRuntimeServes(attempt->library);
                    attempt->done(result, std::move(environment));
                    return;
                }
                const HRESULT control = UseControl(*attempt, attempt->library + L" erstellt keine Umgebung", result);
                if (FAILED(control)) attempt->done(control, nullptr);
            });
        if (SUCCEEDED(start.result)) {
            attempt->library = start.library;
            return S_OK;
        }
        return UseControl(*attempt, start.why, start.result);
    }

private:
    struct Attempt {
        std::shared_ptr<WebViewBackend> control;
        std::wstring userDataFolder;
        EnvironmentDone done;
        std::wstring library;
    };

    static HRESULT UseControl(Attempt& attempt, const std::wstring& why, HRESULT result) {
        LogControlServes(why, result);
        return attempt.control->CreateEnvironment(attempt.userDataFolder, attempt.done);
    }

    std::shared_ptr<WebViewBackend> m_control = MakeWebBrowserControlBackend();
};

}  // namespace

std::shared_ptr<WebViewBackend> MakeFailingWebViewBackend(HRESULT result) {
    return std::make_shared<FailingBackend>(result);
}

std::shared_ptr<WebViewBackend> MakeWebViewBackend() {
    if (const WebViewBackendMaker& make = WebViewBackendSeam::Current()) return make();
    return std::make_shared<MachineBackend>();
}

}  // namespace korv
