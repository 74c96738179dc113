// The control block of one running activity: the engine's passes, a difference
// computation or a dialog's worker. Walkers and file operations poll it; other
// threads set its flags.
#pragma once

#include <atomic>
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

}  // namespace korv
