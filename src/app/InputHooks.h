// What the low-level input hooks share: the mark on the key events the
// program injects itself, and the thread that holds one system-wide hook
// with its own message loop. Hook procedures run on that thread; they only
// post to other threads and never block.
#pragma once

#include "fw/Win32.h"

#include <atomic>
#include <thread>

namespace korv {

// The extra information of every key event that KeyboardHook::Inject sends.
constexpr ULONG_PTR kInjectionMark = 0x4B6F7276;  // "Korv"

class HookThread {
public:
    // How Stop asks the thread to quit; a seam for tests.
    using QuitPoster = BOOL(WINAPI*)(DWORD threadId, UINT msg, WPARAM wp, LPARAM lp);

    explicit HookThread(QuitPoster postQuit = &PostThreadMessageW) : m_postQuit(postQuit) {}
    ~HookThread();
    HookThread(const HookThread&) = delete;
    HookThread& operator=(const HookThread&) = delete;

    // Starts the thread, which installs the hook (WH_KEYBOARD_LL or
    // WH_MOUSE_LL for all threads) and runs its message loop; waits until
    // the hook is in place or has failed. A failure leaves no thread behind,
    // also when the thread itself cannot be started.
    bool Start(int hookType, HOOKPROC proc);
    // Quit message to the thread, then join; a thread that has ended already
    // (its hook failed) is joined at once. Never on the hook thread.
    void Stop();

    bool Running() const { return m_thread.joinable(); }
    DWORD ThreadId() const { return m_threadId.load(); }

private:
    void Run(int hookType, HOOKPROC proc, HANDLE ready, bool* installed, DWORD* error) noexcept;

    QuitPoster m_postQuit;
    std::thread m_thread;
    std::atomic<DWORD> m_threadId{0};
    std::atomic<bool> m_ended{false};  // set by the thread as its last step
    HHOOK m_hook = nullptr;  // touched by the hook thread only
};

}  // namespace korv
