// The detached loader threads of the areas (feeds now, calendars alike): each
// load runs with a cancel its widget gives when it stops, the threads are
// counted, and the program's end cancels every load and waits a bounded time
// for the threads, so none is left running into the program's teardown.
// Start, Cancel and Shutdown may be called from any thread.
#pragma once

#include "fw/Seam.h"
#include "widgets/feeds/HttpGet.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace korv {

class LoadThreads {
public:
    // The program's one registry; it is never destroyed, so a thread that
    // outlives the wait still finds it.
    static LoadThreads& Instance();

    // Runs the body on a detached thread; false, and the body not run, when no
    // thread can be started or the program is ending. The cancel is the
    // load's: Shutdown gives it too.
    bool Start(std::shared_ptr<HttpCancel> cancel, std::function<void()> body);
    // Cancels every running load, refuses new ones and waits up to waitMs for
    // the running threads; true when none is left.
    bool Shutdown(unsigned waitMs);
    // Takes loads again after a shutdown: the program started anew in the same process.
    void Reopen();
    int Running() const;

    LoadThreads() = default;
    LoadThreads(const LoadThreads&) = delete;
    LoadThreads& operator=(const LoadThreads&) = delete;

private:
    void Finish(const std::shared_ptr<HttpCancel>& cancel);

    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    std::vector<std::shared_ptr<HttpCancel>> m_running;
    bool m_closed = false;
};

// The one load in flight of a widget: starting a new one cancels the old,
// and the widget's stop or end cancels it. UI thread only.
class LoadSlot {
public:
    LoadSlot() = default;
    ~LoadSlot() { Cancel(); }
    LoadSlot(const LoadSlot&) = delete;
    LoadSlot& operator=(const LoadSlot&) = delete;

    // Runs the body on a loader thread of the registry with a cancel of its
    // own; false, and nothing running, when no thread could be started.
    bool Start(std::function<void(HttpCancel* cancel)> body);
    // The same for a thread body that takes over a job of its own.
    template <typename Job>
    bool StartJob(std::unique_ptr<Job> job, void (*body)(std::unique_ptr<Job>, HttpCancel*)) {
        // A shared holder: std::function needs a copyable callable.
        auto owned = std::make_shared<std::unique_ptr<Job>>(std::move(job));
        return Start([owned, body](HttpCancel* cancel) { body(std::move(*owned), cancel); });
    }
    void Cancel();
    // The load's result came: its cancel is no longer needed.
    void Done() { m_cancel.reset(); }

private:
    std::shared_ptr<HttpCancel> m_cancel;
};

// Lets a test refuse the start of a loader thread: while it is in scope and
// answers false, Start fails as when the system has no thread to give.
using LoadThreadStartSeam = fw::Seam<std::function<bool()>, struct LoadThreadStartTag>;

}  // namespace korv
