/*
 * Opens a group's paths on a detached thread and posts the outcome to a window. Since nobody can
 * join that thread, a shared count under a mutex stands in for it: StartGroupLaunch raises it,
 * LaunchEnded lowers it and WaitForGroupLaunches sleeps until it reaches zero.
 */
#include "area/GroupLaunch.h"

#include "core/Log.h"
#include "fw/ComScope.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace korv {

namespace {

struct LaunchCount {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
};

LaunchCount& Launches() {
    static LaunchCount count;
    return count;
}

void LaunchEnded() {
    LaunchCount& c = Launches();
    std::lock_guard<std::mutex> lock(c.mutex);
    --c.running;
    c.idle.notify_all();
}

}  // namespace

void GroupLaunchThread(GroupLaunchJob job) noexcept {
    // An exception leaving a noexcept function would end the process, so it is logged here
    // instead.
    try {
        fw::ComScope com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        auto result = std::make_unique<GroupLaunchResult>();
        result->label = job.label;
        result->total = static_cast<int>(job.paths.size());
        for (const std::wstring& path : job.paths) {
            if (job.open && job.open({nullptr, L"open", path}))
                result->started.push_back(path);
            else
                Log::Write(Log::kWarn, L"Gruppe: Öffnen fehlgeschlagen: " + path);
        }
        // Post frees the result itself when the window or the registry is gone.
        if (job.results) job.results->Post(job.window, job.message, 0, std::move(result));
    } catch (...) {
        Log::Write(Log::kError, L"Ausnahme im Gruppenstart");
    }
}

bool StartGroupLaunch(GroupLaunchJob job) {
    {
        LaunchCount& c = Launches();
        std::lock_guard<std::mutex> lock(c.mutex);
        // Counted before the thread exists, so a wait that begins right after the start cannot
        // miss it.
        ++c.running;
    }
    try {
        std::thread([job = std::move(job)]() mutable noexcept {
            GroupLaunchThread(std::move(job));
            // Runs after the result is posted and COM is left, so zero means that work is done.
            LaunchEnded();
        }).detach();
        return true;
    } catch (...) {
        // No thread will lower the count in this case.
        LaunchEnded();
        return false;
    }
}

int RunningGroupLaunches() {
    LaunchCount& c = Launches();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.running;
}

bool WaitForGroupLaunches(unsigned timeoutMs) {
    LaunchCount& c = Launches();
    std::unique_lock<std::mutex> lock(c.mutex);
    // The condition guards against spurious wake-ups and returns at once when nothing runs.
    return c.idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return c.running == 0; });
}

}  // namespace korv
