#include "fw/HookThread.h"

#include "fw/UniqueHandle.h"
#include "fw/Window.h"

#include <system_error>

namespace fw {

namespace {

constexpr int kQuitPostAttempts = 50;
constexpr DWORD kQuitPostRetryMs = 10;

}  // namespace

HookThread::~HookThread() { Stop(); }

bool HookThread::Start(int hookType, HOOKPROC proc) {
    Stop();
    m_failure = Failure{};
    UniqueHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!ready) {
        m_failure = Failure{true, GetLastError()};
        return false;
    }
    bool installed = false;
    DWORD error = 0;
    m_ended.store(false);
    try {
        m_thread = std::thread(&HookThread::Run, this, hookType, proc, ready.Get(), &installed, &error);
    } catch (const std::system_error& e) {
        m_failure = Failure{true, static_cast<DWORD>(e.code().value())};
        return false;
    }
    WaitForSingleObject(ready.Get(), INFINITE);
    if (installed) return true;
    m_failure = Failure{false, error};
    Stop();
    return false;
}

void HookThread::Stop() {
    if (m_thread.joinable()) {
        const DWORD id = m_threadId.load();
        // While the thread runs its queue exists, so a failed post is transient;
        // a thread that has ended needs no message at all.
        for (int i = 0; i < kQuitPostAttempts && !m_ended.load() && !m_postQuit(id, WM_QUIT, 0, 0); ++i)
            Sleep(kQuitPostRetryMs);
        m_thread.join();
    }
    m_thread = std::thread();
    m_threadId.store(0);
}

void HookThread::Run(int hookType, HOOKPROC proc, HANDLE ready, bool* installed, DWORD* error) noexcept {
    MSG msg;
    // Creates the queue before anyone can post the quit message to it.
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    m_threadId.store(GetCurrentThreadId());
    m_hook = SetWindowsHookExW(hookType, proc, ModuleInstance(), 0);
    *installed = m_hook != nullptr;
    *error = m_hook ? 0 : GetLastError();
    if (!m_hook) {
        // Before `ready`: the starter's Stop then knows that nobody waits for a quit.
        m_ended.store(true);
        SetEvent(ready);
        return;
    }
    SetEvent(ready);  // the out-parameters and `ready` belong to the starter from here on
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    UnhookWindowsHookEx(m_hook);
    m_hook = nullptr;
    m_ended.store(true);
}

}  // namespace fw
