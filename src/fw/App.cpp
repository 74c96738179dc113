/*
 * Runs the UI thread's message loop between start and shutdown, and decides who sees a message
 * before it is dispatched. ProcessMessage is static and finds the dialog list through g_current,
 * so loops outside this class can share the same routing. Exceptions from start, pre-translation
 * and exit are caught and reported, so that ExitInstance is still reached.
 */
#include "fw/App.h"

#include "fw/Fault.h"

#include "fw/Window.h"

#include <commctrl.h>

#include <utility>

namespace fw {

namespace {

App* g_current = nullptr;

}  // namespace

App::App() {
    // The first object stays current; a second one neither replaces it nor clears it when
    // destroyed.
    if (!g_current) g_current = this;
}

App::~App() {
    if (g_current == this) g_current = nullptr;
}

App* App::Current() { return g_current; }

int App::Run() {
    bool started = false;
    try {
        started = InitInstance();
    } catch (...) {
        // A start that threw failed; what it set up is still torn down below.
        ReportFault(L"fw::App::InitInstance");
    }
    if (started) RunMessageLoop();
    int code = -1;
    try {
        code = ExitInstance();
    } catch (...) {
        ReportFault(L"fw::App::ExitInstance");
    }
    // Released only after ExitInstance, so that shutdown code can still use OLE.
    m_ole.reset();
    return code;
}

int App::RunMessageLoop() {
    MSG msg;
    for (;;) {
        // The result has three meanings: 0 for WM_QUIT, -1 for an error, anything else for a
        // message. A plain truth test would take -1 for a message.
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            m_exitCode = static_cast<int>(msg.wParam);
            return m_exitCode;
        }
        if (got == -1) {
            m_exitCode = -1;
            return m_exitCode;
        }
        ProcessMessage(msg);
    }
}

void App::ProcessMessage(MSG& msg) {
    // A throwing pre-translation costs its message, not the loop: leaving the
    // loop would skip the orderly shutdown in ExitInstance.
    try {
        App* app = Current();
        if ((app && app->RouteToModelessDialog(msg)) || PreTranslate(msg)) return;
    } catch (...) {
        ReportFault(L"fw::App::PreTranslateMessage");
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

bool App::InitOle() {
    // A scope that succeeded is reused; one that failed is replaced, so a later call tries again.
    if (m_ole && m_ole->Ok()) return true;
    m_ole = std::make_unique<OleScope>();
    return m_ole->Ok();
}

void App::AddModelessDialog(HWND dialog, PreTranslateFn preTranslate) {
    if (!dialog) return;
    // Each dialog has one entry: adding it again replaces its callback.
    for (Modeless& m : m_modeless) {
        if (m.hwnd == dialog) {
            m.preTranslate = std::move(preTranslate);
            return;
        }
    }
    m_modeless.push_back({dialog, std::move(preTranslate)});
}

void App::RemoveModelessDialog(HWND dialog) {
    std::erase_if(m_modeless, [dialog](const Modeless& m) { return m.hwnd == dialog; });
}

bool App::InitInstance() {
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof(icc);
    icc.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_DATE_CLASSES | ICC_LINK_CLASS;
    InitCommonControlsEx(&icc);
    return true;
}

int App::ExitInstance() { return m_exitCode; }

bool App::RouteToModelessDialog(MSG& msg) {
    // Messages posted to the thread have no window and so belong to no dialog.
    if (!msg.hwnd) return false;
    for (const Modeless& m : m_modeless) {
        if (m.hwnd != msg.hwnd && !IsChild(m.hwnd, msg.hwnd)) continue;
        // Either call may destroy the dialog and shrink the list: work on copies.
        const HWND dialog = m.hwnd;
        const PreTranslateFn preTranslate = m.preTranslate;
        if (preTranslate && preTranslate(msg)) return true;
        // True means that the dialog manager has already processed the message, so it must not be
        // dispatched again.
        return IsDialogMessageW(dialog, &msg) != FALSE;
    }
    return false;
}

bool App::PreTranslate(MSG& msg) {
    for (HWND hwnd = msg.hwnd; hwnd;) {
        if (Window* w = Window::FromHwnd(hwnd)) {
            if (w->PreTranslateMessage(msg)) return true;
        }
        // The climb ends at the first window that is not a child. For a popup GetParent can return
        // the owner, which would then see messages of a separate window.
        if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) break;
        hwnd = GetParent(hwnd);
    }
    return false;
}

}  // namespace fw
