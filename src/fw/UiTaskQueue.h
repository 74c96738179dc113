// Runs tasks from any thread on the UI thread. Start and Stop run on the UI
// thread; Post may run anywhere. A task runs once, on the UI thread, or is
// freed without running: when the post fails, and for every task still
// pending at Stop or posted after it.
#pragma once

#include "fw/MessageWindow.h"
#include "fw/PostedPayloads.h"

#include <atomic>
#include <cstddef>
#include <functional>

namespace fw {

class UiTaskQueue {
public:
    using Task = std::function<void()>;

    UiTaskQueue() = default;
    ~UiTaskQueue();
    UiTaskQueue(const UiTaskQueue&) = delete;
    UiTaskQueue& operator=(const UiTaskQueue&) = delete;

    // Creates the receiving window on the calling thread; once only.
    bool Start();
    void Stop();

    bool Post(Task task);

    size_t Pending() const { return m_payloads.Outstanding(); }
    HWND Hwnd() const { return m_hwnd.load(); }

    static constexpr UINT kRunTask = WM_APP + 1;

private:
    class Receiver : public MessageWindow {
    public:
        explicit Receiver(UiTaskQueue& owner) : m_owner(owner) {}

    protected:
        LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

    private:
        UiTaskQueue& m_owner;
    };

    void Run(LPARAM token);

    Receiver m_window{*this};
    std::atomic<HWND> m_hwnd{nullptr};
    PostedPayloads<Task> m_payloads;
    bool m_started = false;
};

}  // namespace fw
