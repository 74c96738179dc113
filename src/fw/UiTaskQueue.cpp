/*
 * Carries a task to the thread that called Start: the registry holds it, the posted message brings
 * only a token, and the window trades that token for the task and runs it.
 */
#include "fw/UiTaskQueue.h"

#include <memory>
#include <utility>

namespace fw {

UiTaskQueue::~UiTaskQueue() { Stop(); }

bool UiTaskQueue::Start() {
    if (m_started) return false;
    m_started = true;
    if (!m_window.Create(L"KorvUiTasks", L"", MessageWindow::Kind::kMessageOnly)) return false;
    m_hwnd.store(m_window.Hwnd());
    return true;
}

void UiTaskQueue::Stop() {
    // Keeps a later Start from making a window for a closed registry.
    m_started = true;
    m_hwnd.store(nullptr);
    // Refuses a Post that read the window handle just before it was cleared.
    m_payloads.Close();
    m_window.Destroy();
}

bool UiTaskQueue::Post(Task task) {
    if (!task) return false;
    return m_payloads.Post(m_hwnd.load(), kRunTask, 0, std::make_unique<Task>(std::move(task)));
}

void UiTaskQueue::Run(LPARAM token) {
    std::unique_ptr<Task> task = m_payloads.Take(token);
    if (task) (*task)();
}

LRESULT UiTaskQueue::Receiver::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kRunTask) {
        m_owner.Run(lp);
        return 0;
    }
    return MessageWindow::OnMessage(msg, wp, lp);
}

}  // namespace fw
