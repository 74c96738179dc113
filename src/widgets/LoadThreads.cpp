/*
 * Runs loads on detached threads and keeps count of them through their cancels. LoadSlot makes a
 * cancel per load and passes it to LoadThreads, which lists it, runs the body and removes it in
 * Finish; Shutdown waits for that list to become empty. The list and the closed flag share one
 * mutex.
 */
#include "widgets/LoadThreads.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

namespace korv {

LoadThreads& LoadThreads::Instance() {
    static LoadThreads* threads = new LoadThreads();
    return *threads;
}

bool LoadThreads::Start(std::shared_ptr<HttpCancel> cancel, std::function<void()> body) {
    if (!cancel || !body) return false;
    if (const auto& seam = LoadThreadStartSeam::Current(); seam && !seam()) return false;
    {
        // The closed check and the entry happen under one lock, before the thread exists: a load
        // is either refused or seen, cancelled and awaited by Shutdown.
        std::lock_guard lock(m_mutex);
        if (m_closed) return false;
        m_running.push_back(cancel);
    }
    try {
        std::thread([this, cancel, body = std::move(body)]() noexcept {
            try {
                body();
            } catch (...) {
                // A load that throws only loses its result.
            }
            Finish(cancel);
        }).detach();
        return true;
    } catch (const std::system_error&) {
        // No thread came to be that would call Finish, so the entry is taken back here; otherwise
        // Shutdown would wait its full time.
        Finish(cancel);
        return false;
    }
}

void LoadThreads::Finish(const std::shared_ptr<HttpCancel>& cancel) {
    // Notified under the lock: once a waiting Shutdown sees the count fall,
    // this thread touches the registry no more.
    std::lock_guard lock(m_mutex);
    auto it = std::find(m_running.begin(), m_running.end(), cancel);
    if (it != m_running.end()) m_running.erase(it);
    m_ended.notify_all();
}

bool LoadThreads::Shutdown(unsigned waitMs) {
    std::unique_lock lock(m_mutex);
    m_closed = true;
    for (const std::shared_ptr<HttpCancel>& cancel : m_running)
        cancel->Cancel();
    // The wait releases the mutex, so the ending threads can get into Finish.
    return m_ended.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_running.empty(); });
}

void LoadThreads::Reopen() {
    std::lock_guard lock(m_mutex);
    m_closed = false;
}

int LoadThreads::Running() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_running.size());
}

bool LoadSlot::Start(std::function<void(HttpCancel* cancel)> body) {
    Cancel();
    auto cancel = std::make_shared<HttpCancel>();
    // The raw pointer stays valid while the body runs, since the thread's own callable holds the
    // shared cancel, even after the slot lets go of it.
    HttpCancel* raw = cancel.get();
    if (!LoadThreads::Instance().Start(cancel, [raw, body = std::move(body)]() { body(raw); })) return false;
    m_cancel = std::move(cancel);
    return true;
}

void LoadSlot::Cancel() {
    if (m_cancel) m_cancel->Cancel();
    m_cancel.reset();
}

}  // namespace korv
