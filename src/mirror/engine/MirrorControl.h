// The control block of one running activity: the engine's passes, a difference
// computation or a dialog's worker. Walkers and file operations poll it; other
// threads set its flags.
#pragma once

#include "fw/Seam.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace korv {

struct MirrorControl {
    std::atomic<bool> stop{false};
    std::atomic<bool> pause{false};
    std::mutex mutex;
    std::wstring currentPath;  // guarded by mutex: the folder or file being worked on, for display
};

// Sets currentPath under the block's mutex; does nothing without a block.
void SetControlPath(MirrorControl* control, const std::wstring& path);
// currentPath, read under the block's mutex.
std::wstring ControlPath(MirrorControl& control);

// While `pause` is set and `stop` is not, sleeps 100 ms and looks again; then
// true unless `stop` is set. Always true without a block.
bool WaitWhilePaused(MirrorControl* control);
// True when a block is given and its `stop` is set.
bool StopRequested(const MirrorControl* control);

// Every wait of the mirror's disk work (pause polls, copy pacing, retry
// waits) sleeps here. Tests put a function in place that moves a clock of
// their own instead; it is installed before the work starts.
void MirrorSleep(unsigned ms);
using MirrorSleepSeam = fw::Seam<std::function<void(unsigned ms)>, struct MirrorSleepTag>;

}  // namespace korv
