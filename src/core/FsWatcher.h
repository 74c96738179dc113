// Watches one folder on a thread of its own and reports every change.
#pragma once

#include "fw/Win32.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace korv {

struct FsEvent {
    enum Kind : int {
        kAdded = 0,
        kRemoved = 1,
        kModified = 2,
        kRenamedOld = 3,
        kRenamedNew = 4,
        kOverflow = 5,
        kError = 6,
    };
    int kind = kAdded;
    std::wstring path;
    int error = 0;
};

class FsWatcher {
public:
    using Callback = std::function<void(const FsEvent&)>;
    struct Deleter {
        void operator()(FsWatcher* w) const { FsWatcher::Destroy(w); }
    };
    using Ptr = std::unique_ptr<FsWatcher, Deleter>;

    static Ptr Create();
    static bool Start(FsWatcher* w, const std::wstring& folder, Callback callback, bool recursive);
    static void Stop(FsWatcher* w);
    static void Destroy(FsWatcher* w);

    FsWatcher(const FsWatcher&) = delete;
    FsWatcher& operator=(const FsWatcher&) = delete;

private:
    FsWatcher() = default;
    ~FsWatcher() = default;
    // Sets `armed` once the first read request is pending (or has failed).
    void Loop(HANDLE armed);
    void Emit(int kind, const std::wstring& path, int error) const noexcept;

    HANDLE m_folder = INVALID_HANDLE_VALUE;
    HANDLE m_stopEvent = nullptr;
    std::thread m_thread;
    std::wstring m_root;
    Callback m_callback;
    bool m_recursive = false;
};

// True for error codes that mean the volume cannot report changes at all.
bool IsWatchUnsupportedError(int code);

}  // namespace korv
