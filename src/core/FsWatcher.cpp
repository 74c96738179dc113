#include "core/FsWatcher.h"

#include "fw/UniqueHandle.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace korv {

namespace {

constexpr DWORD kBufferBytes = 65536;
constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                          FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION;

bool EndsWithSeparator(const std::wstring& s) { return !s.empty() && (s.back() == L'\\' || s.back() == L'/'); }

// Walks the records of one completed read; actions 1 to 5 become kinds 0 to 4.
// Bounds are checked so that a malformed record cannot lead out of the buffer.
template <class F>
void WalkRecords(const BYTE* base, DWORD size, F&& emit) {
    const size_t header = offsetof(FILE_NOTIFY_INFORMATION, FileName);
    size_t offset = 0;
    while (offset + header <= size) {
        const auto* rec = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(base + offset);
        if (offset + header + rec->FileNameLength > size) break;
        if (rec->Action >= FILE_ACTION_ADDED && rec->Action <= FILE_ACTION_RENAMED_NEW_NAME)
            emit(static_cast<int>(rec->Action - FILE_ACTION_ADDED), rec->FileName, rec->FileNameLength / sizeof(WCHAR));
        if (rec->NextEntryOffset == 0) break;
        offset += rec->NextEntryOffset;
    }
}

}  // namespace

FsWatcher::Ptr FsWatcher::Create() { return Ptr(new FsWatcher()); }

bool FsWatcher::Start(FsWatcher* w, const std::wstring& folder, Callback callback, bool recursive) {
    Stop(w);

    std::wstring root = folder;
    // "C:\" keeps its separator.
    while (root.size() > 3 && EndsWithSeparator(root))
        root.pop_back();

    fw::UniqueHandle dir(CreateFileW(root.c_str(), FILE_LIST_DIRECTORY,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    if (!dir) return false;
    // Backup semantics open plain files too; a file would only fail later with
    // an error that reads as "volume cannot watch".
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(dir.Get(), &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    fw::UniqueHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    fw::UniqueHandle armed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stop || !armed) return false;

    w->m_folder = dir.Release();
    w->m_stopEvent = stop.Release();
    w->m_root = std::move(root);
    w->m_callback = std::move(callback);
    w->m_recursive = recursive;
    try {
        w->m_thread = std::thread([w, armedEvent = armed.Get()]() noexcept {
            try {
                w->Loop(armedEvent);
            } catch (...) {
                // Loop catches what it can; nothing must end the process from here.
            }
        });
    } catch (...) {
        Stop(w);
        throw;
    }
    // The system records changes only from the first read request on: without
    // this wait, changes made right after Start returns could be lost.
    WaitForSingleObject(armed.Get(), INFINITE);
    return true;
}

void FsWatcher::Stop(FsWatcher* w) {
    if (w->m_stopEvent) SetEvent(w->m_stopEvent);
    if (w->m_thread.joinable()) w->m_thread.join();
    if (w->m_folder != INVALID_HANDLE_VALUE) CloseHandle(w->m_folder);
    if (w->m_stopEvent) CloseHandle(w->m_stopEvent);
    w->m_folder = INVALID_HANDLE_VALUE;
    w->m_stopEvent = nullptr;
    w->m_callback = nullptr;
}

void FsWatcher::Destroy(FsWatcher* w) {
    if (!w) return;
    Stop(w);
    delete w;
}

void FsWatcher::Loop(HANDLE armed) {
    // Start waits for `armed` and closes it once set: it is set exactly once,
    // before anything that may outlive Start.
    std::unique_ptr<DWORD[]> buffer;
    std::wstring prefix;
    try {
        // DWORD elements keep the records aligned as the system requires.
        buffer.reset(new DWORD[kBufferBytes / sizeof(DWORD)]());
        prefix = EndsWithSeparator(m_root) ? m_root : m_root + L"\\";
    } catch (...) {
        SetEvent(armed);
        Emit(FsEvent::kError, m_root, ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    fw::UniqueHandle readEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!readEvent) {
        DWORD err = GetLastError();
        SetEvent(armed);
        Emit(FsEvent::kError, m_root, static_cast<int>(err));
        return;
    }
    OVERLAPPED ov{};
    ov.hEvent = readEvent.Get();
    auto request = [&]() {
        return ReadDirectoryChangesW(m_folder, buffer.get(), kBufferBytes, m_recursive ? TRUE : FALSE, kFilter, nullptr,
                                     &ov, nullptr) != FALSE;
    };

    const bool first = request();
    const DWORD firstError = GetLastError();
    SetEvent(armed);
    if (!first) {
        Emit(FsEvent::kError, m_root, static_cast<int>(firstError));
        return;
    }
    // The stop event comes first so that a stop wins over pending changes.
    const HANDLE waits[2] = {m_stopEvent, readEvent.Get()};
    for (;;) {
        DWORD wr = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (wr != WAIT_OBJECT_0 + 1) {
            DWORD ignored = 0;
            CancelIoEx(m_folder, &ov);
            GetOverlappedResult(m_folder, &ov, &ignored, TRUE);
            break;
        }

        DWORD bytes = 0;
        if (!GetOverlappedResult(m_folder, &ov, &bytes, FALSE)) {
            DWORD err = GetLastError();
            if (err != ERROR_NOTIFY_ENUM_DIR) {
                Emit(FsEvent::kError, m_root, static_cast<int>(err));
                break;
            }
            Emit(FsEvent::kOverflow, m_root, 0);
        } else if (bytes == 0) {
            Emit(FsEvent::kOverflow, m_root, 0);
        } else {
            // An allocation failure loses these records, not the watch.
            try {
                WalkRecords(reinterpret_cast<const BYTE*>(buffer.get()), std::min(bytes, kBufferBytes),
                            [&](int kind, const wchar_t* name, size_t len) {
                                Emit(kind, prefix + std::wstring(name, len), 0);
                            });
            } catch (...) {
            }
        }

        ResetEvent(readEvent.Get());
        if (!request()) {
            Emit(FsEvent::kError, m_root, static_cast<int>(GetLastError()));
            break;
        }
    }
}

void FsWatcher::Emit(int kind, const std::wstring& path, int error) const noexcept {
    if (!m_callback) return;
    try {
        FsEvent e;
        e.kind = kind;
        e.path = path;
        e.error = error;
        m_callback(e);
    } catch (...) {
        // The owner's fault must not end the watch.
    }
}

bool IsWatchUnsupportedError(int code) {
    return code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_PARAMETER;
}

}  // namespace korv
