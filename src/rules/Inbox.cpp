/*
 * Watches folders and hands out new files in batches once they have stopped changing. Watcher
 * callbacks enter OnFsEvent(), which changes the shared lists under one mutex; the worker in Run()
 * samples each pending path, lets it settle and passes the ready ones to the batch function. Lost
 * events are made good by listing a folder again from a point in time, whether the watcher
 * overflowed, failed or the pending list was full. StartBatch() resets the state and starts the
 * watchers before the worker; Stop() takes both down and may be called again.
 */
#include "rules/Inbox.h"

#include "core/FileUtil.h"
#include "fw/ClockSeam.h"
#include "fw/UniqueHandle.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace korv {

namespace {

// Bounds the memory of paths already handed out; beyond it the oldest are forgotten first.
constexpr size_t kMaxEmitted = 10000;

int64_t NowSeconds() { return UnixSecondsFromFileTime(NowFileTime()); }

bool IsHiddenOrSystem(DWORD attrs) { return (attrs & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0; }

FileInfo InfoFromAttributes(const std::wstring& path, const WIN32_FILE_ATTRIBUTE_DATA& d) {
    const bool isDir = (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const uint64_t size = isDir ? 0 : (static_cast<uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    return MakeFileInfo(path, size, UnixSecondsFromFileTime(FileTimeToInt64(d.ftCreationTime)),
                        UnixSecondsFromFileTime(FileTimeToInt64(d.ftLastWriteTime)), isDir);
}

}  // namespace

// Only the "~$" prefix or the last extension counts: "film.mp4.crdownload" is temporary, and the
// later rename to "film.mp4" brings the file in under its final name.
bool IsTemporaryName(const std::wstring& name) {
    const std::wstring n = ToLower(name);
    if (n.rfind(L"~$", 0) == 0) return true;
    const size_t dot = n.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    const std::wstring ext = n.substr(dot + 1);
    for (const wchar_t* e : {L"tmp", L"crdownload", L"part", L"partial", L"download", L"opdownload", L"korv-partial"})
        if (ext == e) return true;
    return false;
}

bool ScanFolderFiles(const std::wstring& folder, bool includeFolders, const std::atomic<bool>* stop,
                     std::vector<FileInfo>& out, size_t maxCount) {
    const std::wstring prefix = !folder.empty() && folder.back() == L'\\' ? folder : folder + L"\\";
    WIN32_FIND_DATAW fd;
    fw::UniqueFindHandle find(FindFirstFileExW((prefix + L"*").c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch,
                                               nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) return false;
    size_t added = 0;
    do {
        // Stopping early or reaching maxCount still ends in true, so true means the folder could
        // be opened, not that the list is complete.
        if ((stop && stop->load()) || added >= maxCount) break;
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        if (IsHiddenOrSystem(fd.dwFileAttributes)) continue;
        const bool isDir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isDir && !includeFolders) continue;
        if (IsTemporaryName(name)) continue;
        const uint64_t size = isDir ? 0 : (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
        out.push_back(MakeFileInfo(prefix + name, size, UnixSecondsFromFileTime(FileTimeToInt64(fd.ftCreationTime)),
                                   UnixSecondsFromFileTime(FileTimeToInt64(fd.ftLastWriteTime)), isDir));
        ++added;
    } while (FindNextFileW(find.Get(), &fd));
    return true;
}

bool StatFileInfo(const std::wstring& path, FileInfo& out) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d)) return false;
    out = InfoFromAttributes(path, d);
    return true;
}

// The ticks are milliseconds: firstTick limits the total wait, lastChangeTick starts the settle
// time. `size` and `stamp` mean something only while `sampled` is set.
struct PendingFile {
    std::wstring path;
    uint64_t firstTick = 0;
    uint64_t lastChangeTick = 0;
    bool sampled = false;
    uint64_t size = 0;
    uint64_t stamp = 0;
};

struct RescanRequest {
    std::wstring folder;
    int64_t since = 0;
};

struct Inbox::Impl {
    // A failed source carries two clocks: retryTick, in milliseconds, says when to try again, and
    // failedSince, in Unix seconds, how far back to look for files once the watcher runs.
    struct Src {
        std::wstring path;
        FsWatcher::Ptr watcher;
        bool failed = false;
        uint64_t retryTick = 0;
        int64_t failedSince = 0;
    };

    Options options;
    BatchFn onBatch;
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
    std::vector<Src> sources;
    // Keys here and in `emitted` are lower-case paths, so that two spellings of one file meet in
    // one entry; PendingFile keeps the path as it was reported.
    std::map<std::wstring, PendingFile> pending;
    std::set<std::wstring> emitted;
    std::deque<std::wstring> emittedOrder;
    std::vector<RescanRequest> rescans;
    int64_t lastEventTime = 0;
    int64_t overflowSince = 0;

    bool StartSrc(Src& src);
    void OnFsEvent(const std::wstring& root, const FsEvent& e);
    void AddPending(const std::wstring& path, uint64_t tick);
    void RescanFolder(const std::wstring& folder, int64_t since);
    void Run();
};

// The watcher is stored only after it has started, so a failure leaves `src` as it was. The
// callbacks hold their own copy of the root, because they outlive this call.
bool Inbox::Impl::StartSrc(Src& src) {
    FsWatcher::Ptr w = FsWatcher::Create();
    const std::wstring root = src.path;
    if (!FsWatcher::Start(
            w.get(), root, [this, root](const FsEvent& e) { OnFsEvent(root, e); }, false))
        return false;
    src.watcher = std::move(w);
    const InboxEventSeam::Handler seam = InboxEventSeam::With([](const InboxEventSeam::Handler& h) { return h; });
    if (seam) seam(root, [this, root](const FsEvent& e) { OnFsEvent(root, e); });
    return true;
}

void Inbox::Impl::OnFsEvent(const std::wstring& root, const FsEvent& e) {
    std::lock_guard lock(mutex);
    // Events that arrive while Stop() is shutting the watchers down are dropped here.
    if (stop) return;
    const uint64_t tick = fw::TickCount();
    lastEventTime = NowSeconds();
    switch (e.kind) {
        case FsEvent::kAdded:
        case FsEvent::kRenamedNew:
            AddPending(e.path, tick);
            break;
        case FsEvent::kRemoved:
        case FsEvent::kRenamedOld: {
            // Forgetting the path in both lists lets a file that is later put back under the same
            // name count as new.
            const std::wstring key = ToLower(e.path);
            pending.erase(key);
            emitted.erase(key);
            break;
        }
        case FsEvent::kModified:
            // Clearing the flag makes the next pass take a fresh sample, which starts the settle
            // time anew. Changes to files that are not pending are ignored.
            if (auto it = pending.find(ToLower(e.path)); it != pending.end()) it->second.sampled = false;
            break;
        case FsEvent::kOverflow:
            // The five seconds leave some overlap: an overflow at second 1000 asks for files
            // created from 995 on.
            rescans.push_back({root, lastEventTime - 5});
            break;
        case FsEvent::kError:
            for (Src& s : sources) {
                // Later errors of a source that has already failed are skipped, so failedSince
                // keeps the earliest time and the rescan covers the whole gap.
                if (s.path != root || s.failed) continue;
                s.failed = true;
                s.retryTick = tick + static_cast<uint64_t>(options.retryMs);
                s.failedSince = lastEventTime;
            }
            break;
        default:
            break;
    }
    wake.notify_all();
}

// The caller holds the mutex. A path that is already pending keeps its first ticks, so repeated
// events cannot extend the maximum wait.
void Inbox::Impl::AddPending(const std::wstring& path, uint64_t tick) {
    if (IsTemporaryName(FileNameOf(path))) return;
    std::wstring key = ToLower(path);
    if (pending.count(key)) return;
    if (pending.size() < options.maxPending) {
        emitted.erase(key);
        PendingFile p;
        p.path = path;
        p.firstTick = tick;
        p.lastChangeTick = tick;
        pending.emplace(std::move(key), std::move(p));
        return;
    }
    const int64_t now = NowSeconds();
    // With the list full the path itself is dropped and only the time of the first refusal is
    // kept, for the rescan in Run(). A stored time later than now means the clock was set back,
    // and is replaced.
    if (overflowSince == 0 || overflowSince > now) overflowSince = now;
}

// Call it without the mutex: the folder is listed first and the lock taken only to add the
// results. Files without a creation time, created before `since` or already handed out are passed
// over.
void Inbox::Impl::RescanFolder(const std::wstring& folder, int64_t since) {
    std::vector<ListedFile> files;
    if (!ListFiles(folder, files)) return;
    const uint64_t tick = fw::TickCount();
    std::lock_guard lock(mutex);
    for (const ListedFile& f : files) {
        if (f.created == 0 || UnixSecondsFromFileTime(f.created) < since) continue;
        if (emitted.count(ToLower(f.path))) continue;
        AddPending(f.path, tick);
    }
}

// Each pass collects its work under the lock, looks at the disk without it, then takes it again to
// store the results. The lock is also released around the batch function, so events can keep
// coming in during slow file access.
void Inbox::Impl::Run() {
    std::unique_lock lock(mutex);
    while (!stop) {
        // The timeout matters as much as the wake-up: settling is a matter of time, and a file
        // that has gone quiet sends no further event.
        wake.wait_for(lock, std::chrono::milliseconds(options.pollMs));
        if (stop) break;
        const uint64_t now = fw::TickCount();
        std::vector<RescanRequest> local = std::move(rescans);
        rescans.clear();
        // Waiting until the list is half empty keeps the rescan from filling it again at once;
        // with the default of 5000 it runs below 2500. The lower bound of 1 lets a limit of 1
        // recover as well, once nothing is pending.
        if (overflowSince > 0 && pending.size() < std::max<uint64_t>(options.maxPending / 2, 1)) {
            for (const Src& s : sources)
                if (!s.failed) local.push_back({s.path, overflowSince - 5});
            overflowSince = 0;
        }
        // A failed watcher is stopped outside the lock: one whose error came
        // from elsewhere may still be delivering and waiting for the lock.
        std::vector<FsWatcher::Ptr> retired;
        for (Src& s : sources) {
            if (!s.failed || now < s.retryTick) continue;
            if (s.watcher) retired.push_back(std::move(s.watcher));
            if (StartSrc(s)) {
                s.failed = false;
                // Files that arrived while no watcher was running sent no event, so the folder is
                // searched from shortly before the failure.
                local.push_back({s.path, s.failedSince - 5});
            } else {
                s.retryTick = now + static_cast<uint64_t>(options.retryMs);
            }
        }
        // The keys are copied because callbacks may change the map while the lock is open. Paths
        // found by the rescans below are not among them and wait for the next pass.
        std::vector<std::wstring> keys;
        keys.reserve(pending.size());
        for (const auto& [key, p] : pending)
            keys.push_back(key);
        lock.unlock();
        retired.clear();

        for (const RescanRequest& r : local)
            RescanFolder(r.folder, r.since);

        std::vector<std::pair<std::wstring, PendingFile>> updates;
        std::vector<std::wstring> drops;
        std::vector<std::wstring> emits;
        std::vector<FileInfo> ready;
        for (const std::wstring& key : keys) {
            PendingFile p;
            {
                std::lock_guard relock(mutex);
                auto it = pending.find(key);
                // The file may have been removed or renamed since the keys were copied.
                if (it == pending.end()) continue;
                p = it->second;
            }
            WIN32_FILE_ATTRIBUTE_DATA d;
            // Hidden and system entries are left out as the folder scan leaves
            // them out, so that a preview and the intake agree.
            if (!GetFileAttributesExW(p.path.c_str(), GetFileExInfoStandard, &d) ||
                IsHiddenOrSystem(d.dwFileAttributes)) {
                drops.push_back(key);
                continue;
            }
            FileInfo info = InfoFromAttributes(p.path, d);
            const uint64_t t = fw::TickCount();
            // Mixes size and write time into one value: size 3 and time 1 give 3 ^ 1048576 =
            // 1048579.
            const uint64_t stamp = info.size ^ (static_cast<uint64_t>(info.modified) << 20);
            // A first look always ends here, so no file is handed out on the pass that first
            // samples it. With the default settle time, one sampled at tick 1000 and unchanged
            // since is ready at 2500 at the earliest.
            if (!p.sampled || p.size != info.size || p.stamp != stamp) {
                p.sampled = true;
                p.size = info.size;
                p.stamp = stamp;
                p.lastChangeTick = t;
                updates.emplace_back(key, std::move(p));
                continue;
            }
            if (t - p.lastChangeTick < static_cast<uint64_t>(options.settleMs)) continue;
            if (!info.isDir) {
                // Sharing for reading only makes the open fail while another program still has the
                // file open for writing. Such a file is tried on each pass and given up once
                // maxWaitMs, ten minutes by default, has passed since it was first seen.
                fw::UniqueHandle h(CreateFileW(p.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                               FILE_FLAG_BACKUP_SEMANTICS | FILE_ATTRIBUTE_NORMAL, nullptr));
                if (!h) {
                    if (t - p.firstTick > static_cast<uint64_t>(options.maxWaitMs)) drops.push_back(key);
                    continue;
                }
            }
            ready.push_back(std::move(info));
            emits.push_back(key);
        }

        lock.lock();
        for (auto& [key, p] : updates)
            if (auto it = pending.find(key); it != pending.end()) it->second = std::move(p);
        for (const std::wstring& key : drops)
            pending.erase(key);
        for (const std::wstring& key : emits) {
            pending.erase(key);
            if (emitted.insert(key).second) emittedOrder.push_back(key);
            while (emittedOrder.size() > kMaxEmitted) {
                emitted.erase(emittedOrder.front());
                emittedOrder.pop_front();
            }
        }
        if (!ready.empty() && !stop) {
            // The function is called without the lock, so it may use methods such as
            // RequestRescan() or PendingCount(), which take the mutex themselves.
            BatchFn fn = onBatch;
            lock.unlock();
            if (fn) fn(ready);
            lock.lock();
        }
    }
}

Inbox::Inbox() : m_impl(std::make_unique<Impl>()) {}

Inbox::~Inbox() { Stop(); }

// Returns how many folders are being watched at the start. The others are marked failed and
// retried by the worker, so the intake runs even when the result is 0.
int Inbox::StartBatch(const std::vector<std::wstring>& folders, BatchFn onBatch, const Options& options) {
    Stop();
    Impl& m = *m_impl;
    {
        std::lock_guard lock(m.mutex);
        m.options = options;
        m.onBatch = std::move(onBatch);
        m.stop = false;
        m.pending.clear();
        m.emitted.clear();
        m.emittedOrder.clear();
        m.rescans.clear();
        m.overflowSince = 0;
        m.sources.clear();
        for (const std::wstring& f : folders)
            m.sources.push_back({f, nullptr, false, 0, 0});
    }
    int started = 0;
    // Started without the mutex, since a callback may come in at once and needs it.
    for (Impl::Src& s : m.sources) {
        if (m.StartSrc(s)) {
            ++started;
            continue;
        }
        std::lock_guard lock(m.mutex);
        s.failed = true;
        s.retryTick = fw::TickCount() + static_cast<uint64_t>(options.retryMs);
        s.failedSince = NowSeconds();
    }
    m.thread = std::thread([&m]() noexcept {
        try {
            m.Run();
        } catch (...) {
            // The intake stops; nothing may end the process from its thread.
        }
    });
    return started;
}

int Inbox::Start(const std::vector<std::wstring>& folders, std::function<void(const FileInfo&)> onFile,
                 const Options& options) {
    return StartBatch(
        folders,
        [onFile = std::move(onFile)](const std::vector<FileInfo>& batch) {
            if (!onFile) return;
            for (const FileInfo& f : batch)
                onFile(f);
        },
        options);
}

// Must not be called from the batch function: that runs on the worker, which would then wait for
// its own end.
void Inbox::Stop() {
    Impl& m = *m_impl;
    std::vector<FsWatcher::Ptr> watchers;
    {
        std::lock_guard lock(m.mutex);
        m.stop = true;
        for (Impl::Src& s : m.sources)
            if (s.watcher) watchers.push_back(std::move(s.watcher));
    }
    m.wake.notify_all();
    // The watchers are stopped outside the lock, because a callback may be waiting for it. The
    // flag is already set, so such a callback returns without adding anything.
    for (FsWatcher::Ptr& w : watchers)
        FsWatcher::Stop(w.get());
    watchers.clear();
    if (m.thread.joinable()) m.thread.join();
    // Declared outside the locked block, so that whatever the sources still own is destroyed after
    // the mutex is free.
    std::vector<Impl::Src> sources;
    {
        std::lock_guard lock(m.mutex);
        sources = std::move(m.sources);
        m.sources.clear();
        m.pending.clear();
    }
}

std::vector<std::wstring> Inbox::FailedFolders() const {
    std::lock_guard lock(m_impl->mutex);
    std::vector<std::wstring> out;
    for (const Impl::Src& s : m_impl->sources)
        if (s.failed) out.push_back(s.path);
    return out;
}

size_t Inbox::PendingCount() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->pending.size();
}

size_t Inbox::WatchingCount() const {
    std::lock_guard lock(m_impl->mutex);
    size_t n = 0;
    // Both conditions are needed: while StartBatch() is still working, a source can be without a
    // watcher and not yet marked failed.
    for (const Impl::Src& s : m_impl->sources)
        if (!s.failed && s.watcher) ++n;
    return n;
}

// Only queues the request; the worker lists the folder on its next pass. `since` is in Unix
// seconds and is compared with the creation time.
void Inbox::RequestRescan(const std::wstring& folder, int64_t since) {
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->rescans.push_back({folder, since});
    }
    m_impl->wake.notify_all();
}

}  // namespace korv
