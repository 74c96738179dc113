/*
 * Delays the destruction of windows whose modal loops still run. RetireWindow destroys an idle
 * window at once or parks it with its depth counter; the counter's idle callback requests a drain,
 * and Drain later destroys what has become idle.
 */
#include "app/RetiredWindows.h"

#include <utility>

namespace korv {

RetiredWindows::RetiredWindows(std::function<void()> requestDrain) : m_requestDrain(std::move(requestDrain)) {}

RetiredWindows::~RetiredWindows() { DestroyAll(); }

void RetiredWindows::RetireWindow(std::unique_ptr<fw::Window> window, ModalDepth& depth) {
    if (!window) return;
    if (!depth.Busy()) {
        window.reset();
        return;
    }
    if (HWND hwnd = window->Hwnd()) ShowWindow(hwnd, SW_HIDE);
    depth.SetOnIdle([this] {
        if (m_requestDrain) m_requestDrain();
    });
    m_kept.push_back(Kept{std::move(window), &depth});
}

size_t RetiredWindows::Drain() {
    // Destroying a window may run code that retires another: take the idle
    // ones out first, then destroy them.
    std::vector<std::unique_ptr<fw::Window>> idle;
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (it->depth->Busy()) {
            ++it;
            continue;
        }
        // The counter belongs to the window, so its callback is removed while both still exist.
        it->depth->SetOnIdle({});
        idle.push_back(std::move(it->window));
        it = m_kept.erase(it);
    }
    idle.clear();
    return m_kept.size();
}

void RetiredWindows::DestroyAll() {
    // Emptied first, so code run by the windows' destructors finds no kept windows.
    std::vector<Kept> all = std::move(m_kept);
    m_kept.clear();
    for (Kept& k : all)
        k.depth->SetOnIdle({});
    all.clear();
}

bool RetiredWindows::Holds(const fw::Window* window) const {
    for (const Kept& k : m_kept)
        if (k.window.get() == window) return true;
    return false;
}

}  // namespace korv
