// Windows the main window no longer shows but may not destroy yet. Removing
// an area window (delete, configuration switch, arrangement load, Explorer
// restart) can happen while that window still has a modal loop on the stack
// (its context menu, its settings dialog); destroying it then would return
// into a freed object. Such a window is hidden and kept here until its last
// modal loop has ended, then destroyed on a posted request, once the stack
// has unwound. UI thread only.
#pragma once

#include "app/ModalDepth.h"
#include "fw/Window.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace korv {

class RetiredWindows {
public:
    // requestDrain is called when a kept window's loops have ended; it should
    // post a message whose handler calls Drain.
    explicit RetiredWindows(std::function<void()> requestDrain = {});
    ~RetiredWindows();
    RetiredWindows(const RetiredWindows&) = delete;
    RetiredWindows& operator=(const RetiredWindows&) = delete;

    void SetDrainRequest(std::function<void()> requestDrain) { m_requestDrain = std::move(requestDrain); }

    // W has `ModalDepth& Busy()`. Destroys the window at once when none of its
    // modal loops runs, else hides it and keeps it.
    template <typename W>
    void Retire(std::unique_ptr<W> window) {
        if (!window) return;
        ModalDepth& depth = window->Busy();
        RetireWindow(std::unique_ptr<fw::Window>(std::move(window)), depth);
    }
    // `depth` belongs to `window`.
    void RetireWindow(std::unique_ptr<fw::Window> window, ModalDepth& depth);

    // Destroys every kept window that is no longer busy; the number still kept.
    size_t Drain();
    // At shutdown, when the message loop (and every modal loop) has ended.
    void DestroyAll();

    size_t Pending() const { return m_kept.size(); }
    bool Holds(const fw::Window* window) const;

private:
    struct Kept {
        std::unique_ptr<fw::Window> window;
        ModalDepth* depth;
    };

    std::function<void()> m_requestDrain;
    std::vector<Kept> m_kept;
};

}  // namespace korv
