/*
 * Hands the widget a backend and environment that only record requests and park the completion
 * callbacks in FakeWeb, until a test calls CompleteEnvironment and then CompleteController. Both
 * fakes refer back to FakeWeb, which must therefore outlive them.
 */
#include "widgets/web/FakeWebView.h"

namespace webtest {

namespace {

class FakeEnvironment final : public korv::WebViewEnvironment {
public:
    explicit FakeEnvironment(FakeWeb& web) : m_web(web) {}
    HRESULT CreateController(HWND parent, korv::ControllerDone done) override {
        // Recorded before the failure check, so refused calls are seen too. A refused call drops
        // its callback and leaves nothing new to complete.
        m_web.parents.push_back(parent);
        if (FAILED(m_web.controllerCall)) return m_web.controllerCall;
        m_web.controllerDone = std::move(done);
        return S_OK;
    }

private:
    FakeWeb& m_web;
};

class FakeBackend final : public korv::WebViewBackend {
public:
    explicit FakeBackend(FakeWeb& web) : m_web(web) {}
    HRESULT CreateEnvironment(const std::wstring& folder, korv::EnvironmentDone done) override {
        m_web.folders.push_back(folder);
        if (FAILED(m_web.environmentCall)) return m_web.environmentCall;
        m_web.environmentDone = std::move(done);
        return S_OK;
    }

private:
    FakeWeb& m_web;
};

}  // namespace

std::shared_ptr<korv::WebViewBackend> FakeWeb::Backend() { return std::make_shared<FakeBackend>(*this); }

void FakeWeb::CompleteEnvironment(HRESULT result) {
    // The callback is taken out and the member emptied before the call, because the callback may
    // start another creation that parks a new one there. Clearing it afterwards would lose that
    // one.
    korv::EnvironmentDone done = std::move(environmentDone);
    environmentDone = nullptr;
    std::shared_ptr<korv::WebViewEnvironment> made;
    if (SUCCEEDED(result)) made = std::make_shared<FakeEnvironment>(*this);
    // The weak reference has to be taken before made is moved into the callback. If the callback
    // keeps no copy, it expires.
    environment = made;
    if (done) done(result, std::move(made));
}

void FakeWeb::CompleteController(HRESULT result) {
    korv::ControllerDone done = std::move(controllerDone);
    controllerDone = nullptr;
    std::shared_ptr<FakeController> made;
    if (SUCCEEDED(result)) {
        made = std::make_shared<FakeController>();
        if (!controllersWithoutPage) {
            made->page = std::make_shared<FakePage>();
            made->page->offersContextMenu = offersContextMenu;
            made->page->registersContextMenu = registersContextMenu;
        }
        // Reached only on success: a failed completion empties the controller reference but leaves
        // page as it was. With controllersWithoutPage set, page becomes empty.
        page = made->page;
    }
    controller = made;
    if (done) done(result, std::move(made));
}

}  // namespace webtest
