// The watched-folder intake: new files in the folders the rules watch are
// collected on a worker thread and handed out in batches once their size and
// time have settled and they open for reading. Also the small file functions
// the engine and the rules dialogs use to look at files.
#pragma once

#include "fw/Seam.h"
#include "core/FsWatcher.h"
#include "rules/FileInfo.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korv {

bool IsTemporaryName(const std::wstring& name);
// Appends the entries of one folder, hidden and system entries and temporary
// names left out; false when the folder cannot be listed.
bool ScanFolderFiles(const std::wstring& folder, bool includeFolders, const std::atomic<bool>* stop,
                     std::vector<FileInfo>& out, size_t maxCount);
bool StatFileInfo(const std::wstring& path, FileInfo& out);

class Inbox {
public:
    struct Options {
        int settleMs = 1500;
        int pollMs = 250;
        int maxWaitMs = 600000;
        int retryMs = 10000;
        uint64_t maxPending = 5000;
    };
    using BatchFn = std::function<void(const std::vector<FileInfo>&)>;

    Inbox();
    ~Inbox();
    Inbox(const Inbox&) = delete;
    Inbox& operator=(const Inbox&) = delete;

    int StartBatch(const std::vector<std::wstring>& folders, BatchFn onBatch, const Options& options);
    int Start(const std::vector<std::wstring>& folders, std::function<void(const FileInfo&)> onFile,
              const Options& options);
    void Stop();

    std::vector<std::wstring> FailedFolders() const;
    size_t PendingCount() const;
    size_t WatchingCount() const;
    void RequestRescan(const std::wstring& folder, int64_t since);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// Hands tests each watcher the intake starts, with a way to deliver events
// into it as its watcher would (an overflow, an error). Nests.
using InboxEventDeliver = std::function<void(const FsEvent&)>;
using InboxEventHandler = std::function<void(const std::wstring& root, InboxEventDeliver deliver)>;

class InboxEventSeam : public fw::Seam<InboxEventHandler, struct InboxEventTag, fw::SeamAnyThread> {
public:
    using Deliver = InboxEventDeliver;
    using Handler = InboxEventHandler;
    using Seam::Seam;
};

}  // namespace korv
