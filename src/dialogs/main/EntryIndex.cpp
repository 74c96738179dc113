#include "dialogs/main/EntryIndex.h"

#include "core/Log.h"
#include "dialogs/main/EntryScan.h"
#include "fw/ClockSeam.h"
#include "fw/ComScope.h"

#include <atomic>
#include <system_error>
#include <utility>

namespace korv {

namespace {

EntryList AppsFolderEntries(const AppsFolderLister& listApps, const std::wstring& label) noexcept {
    try {
        return listApps(label);
    } catch (...) {
        Log::Write(Log::kWarn, L"Programmverzeichnis: Apps-Ordner nicht lesbar");
        return {};
    }
}

// Null when the build was stopped: a cut list is never published.
std::shared_ptr<const EntryList> BuildEntries(const std::vector<EntryRoot>& roots, const AppsFolderLister& listApps,
                                              const std::wstring& appsLabel, const std::atomic<bool>& stop) noexcept {
    try {
        fw::ComScope com(COINIT_APARTMENTTHREADED);
        EntryList entries = ScanEntryRoots(roots, EntryIndex::kMaxDepth, [&stop] { return stop.load(); });
        if (stop) return nullptr;
        EntryList apps = AppsFolderEntries(listApps, appsLabel);
        if (stop) return nullptr;
        entries.insert(entries.end(), std::make_move_iterator(apps.begin()), std::make_move_iterator(apps.end()));
        DedupSortEntries(entries);
        return std::make_shared<const EntryList>(std::move(entries));
    } catch (...) {
        Log::Write(Log::kError, L"Programmverzeichnis: Aufbau abgebrochen");
    }
    // Published without a list all the same, so that no reader waits for ever.
    return nullptr;
}

}  // namespace

// Made before the index, the seam's value is destroyed after it: the
// process-wide index still reads it when it shuts down at exit.
EntryIndex::EntryIndex() { (void)EntryIndexStopSeam::Current(); }

EntryIndex::~EntryIndex() { Shutdown(); }

EntryIndex& EntryIndex::Instance() {
    static EntryIndex index;
    return index;
}

void EntryIndex::StartRebuild() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_building) return;
    if (m_snapshot && fw::TickCount() - m_buildTick < kRebuildIntervalMs) return;
    // A previous worker has published already and only finishes its clean-up.
    if (m_worker.joinable()) m_worker.join();
    std::vector<EntryRoot> roots = EntryRootFolders();
    std::wstring appsLabel = roots.size() > 2 ? roots[2].source : std::wstring();
    AppsFolderLister listApps = CurrentAppsFolderLister();
    m_building = true;
    m_stop = false;
    try {
        m_worker = std::thread(
            [this, roots = std::move(roots), appsLabel = std::move(appsLabel),
             listApps = std::move(listApps)]() noexcept { Publish(BuildEntries(roots, listApps, appsLabel, m_stop)); });
    } catch (const std::system_error&) {
        m_building = false;
        Log::Write(Log::kError, L"Programmverzeichnis: Thread nicht gestartet");
    }
}

void EntryIndex::Publish(std::shared_ptr<const EntryList> entries) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Without a list (stopped, failed) the previous one stays.
        if (entries) {
            m_snapshot = std::move(entries);
            m_buildTick = fw::TickCount();
        }
        m_building = false;
    }
    m_published.notify_all();
}

std::shared_ptr<const EntryList> EntryIndex::Snapshot() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_published.wait(lock, [this] { return m_snapshot || !m_building; });
    if (m_snapshot) return m_snapshot;
    return std::make_shared<const EntryList>();
}

void EntryIndex::Shutdown() {
    std::thread worker;
    bool stopped = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        worker = std::move(m_worker);
        // A walk still under way ends at its next entry instead of holding up the exit.
        if (m_building) m_stop = stopped = true;
    }
    if (stopped && EntryIndexStopSeam::Current()) EntryIndexStopSeam::Current()();
    if (worker.joinable()) worker.join();
}

}  // namespace korv
