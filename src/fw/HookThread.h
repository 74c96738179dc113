// The thread that holds one system-wide low-level hook with its own message
// loop. Hook procedures run on that thread; they only post to other threads
// and never block.
#pragma once

#include "fw/Win32.h"

#include <atomic>
#include <thread>

namespace fw {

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
    // also when the thread itself cannot be started; StartFailure says why.
    bool Start(int hookType, HOOKPROC proc);
    // Quit message to the thread, then join; a thread that has ended already
    // (its hook failed) is joined at once. Never on the hook thread.
    void Stop();

    bool Running() const { return m_thread.joinable(); }
    DWORD ThreadId() const { return m_threadId.load(); }

    // Why the last Start failed: the thread could not be started (with the
    // system's error), or the hook could not be installed (with its error).
    struct Failure {
        bool noThread = false;
        DWORD error = 0;
    };
    const Failure& StartFailure() const { return m_failure; }

private:
    void Run(int hookType, HOOKPROC proc, HANDLE ready, bool* installed, DWORD* error) noexcept;

    QuitPoster m_postQuit;
    std::thread m_thread;
    std::atomic<DWORD> m_threadId{0};
    std::atomic<bool> m_ended{false};  // set by the thread as its last step
    HHOOK m_hook = nullptr;            // touched by the hook thread only
    Failure m_failure;
};

}  // namespace fw
