#include "fw/Timer.h"

#include "fw/Fault.h"

#include <map>
#include <mutex>
#include <utility>

namespace fw {

namespace {

// The ids SetTimer chose are unique per thread only.
using TimerKey = std::pair<DWORD, UINT_PTR>;

// The callbacks of every thread-less timer. Never freed: a timer held by a
// static object may stop after every other static has gone.
class CallbackTable {
public:
    void Add(UINT_PTR id, std::shared_ptr<Timer::Callback> callback) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callbacks[Key(id)] = std::move(callback);
    }
    void Remove(UINT_PTR id) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callbacks.erase(Key(id));
    }
    std::shared_ptr<Timer::Callback> Find(UINT_PTR id) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_callbacks.find(Key(id));
        return it == m_callbacks.end() ? nullptr : it->second;
    }

private:
    static TimerKey Key(UINT_PTR id) { return {GetCurrentThreadId(), id}; }

    mutable std::mutex m_mutex;
    std::map<TimerKey, std::shared_ptr<Timer::Callback>> m_callbacks;
};

CallbackTable& Callbacks() {
    static CallbackTable* table = new CallbackTable;
    return *table;
}

}  // namespace

Timer::~Timer() { Stop(); }

bool Timer::Start(HWND hwnd, UINT_PTR id, UINT intervalMs) {
    Stop();
    if (!hwnd || !SetTimer(hwnd, id, intervalMs, nullptr)) return false;
    m_hwnd = hwnd;
    m_id = id;
    return true;
}

bool Timer::Start(UINT intervalMs, Callback callback) {
    Stop();
    if (!callback) return false;
    const UINT_PTR id = SetTimer(nullptr, 0, intervalMs, &Timer::OnTick);
    if (!id) return false;
    m_id = id;
    m_callback = std::make_shared<Callback>(std::move(callback));
    Callbacks().Add(id, m_callback);
    return true;
}

void Timer::Stop() {
    if (!m_id) return;
    KillTimer(m_hwnd, m_id);
    if (!m_hwnd) Callbacks().Remove(m_id);
    m_hwnd = nullptr;
    m_id = 0;
    m_callback.reset();
}

void CALLBACK Timer::OnTick(HWND, UINT, UINT_PTR id, DWORD) noexcept {
    try {
        // Held here: the callback may delete its timer.
        if (const std::shared_ptr<Callback> callback = Callbacks().Find(id)) (*callback)();
    } catch (...) {
        ReportFault(L"fw::Timer callback");
    }
}

}  // namespace fw
