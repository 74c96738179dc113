// The intake on real folders with short settle times: what goes out, once,
// and what never does; renames, temporary names, folders, a folder that
// appears late, the pending limit with its rescan, batch order, and
// overflows and watcher errors delivered through the seam.
#include "RulesTestSupport.h"

#include "core/FileUtil.h"
#include "fw/ClockSeam.h"
#include "fw/UniqueHandle.h"
#include "rules/Inbox.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using korv::FileInfo;
using korv::Inbox;
using korvtest::TempDir;
using korvtest::WriteBytes;
using rulestest::Narrow;
using rulestest::PollUntil;

namespace {

// Settling, polling and retrying are short to keep the tests quick. The longest wait stays at a
// full minute, so that a file held open is not given up by accident while a test still expects it
// to be pending.
Inbox::Options Fast() {
    Inbox::Options o;
    o.settleMs = 200;
    o.pollMs = 20;
    o.maxWaitMs = 60000;
    o.retryMs = 100;
    return o;
}

// Every batch the intake hands out, and a wait for what a test expects.
class Collector {
public:
    // The callback keeps a pointer to this Collector, which therefore has to outlive the intake.
    // The tests declare it before the Inbox, so the Inbox is destroyed first. The batch is copied
    // under the lock before the waiting test is woken.
    Inbox::BatchFn Fn() {
        return [this](const std::vector<FileInfo>& batch) {
            std::lock_guard lock(m_mutex);
            m_batches.push_back(batch);
            m_changed.notify_all();
        };
    }
    bool WaitForName(const std::wstring& name) {
        return WaitUntil([&] { return CountLocked(name) > 0; });
    }
    // The predicate runs with m_mutex held, so it may use only the members ending in Locked; Count
    // or Total would lock the same mutex a second time. It is tested at once and again after each
    // batch, so batches that came before the call count too. At the time limit the result is
    // whatever the predicate says then.
    template <class Pred>
    bool WaitUntil(Pred pred) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(korvtest::kWaitLimitMs), pred);
    }
    int Count(const std::wstring& name) {
        std::lock_guard lock(m_mutex);
        return CountLocked(name);
    }
    // Returns a copy in the order of delivery, with the lock released, so callers can call Count
    // while they loop over it.
    std::vector<FileInfo> All() {
        std::lock_guard lock(m_mutex);
        std::vector<FileInfo> out;
        for (const auto& b : m_batches)
            out.insert(out.end(), b.begin(), b.end());
        return out;
    }
    // Keeps the borders between batches, which All loses; the check of the order within a batch
    // needs them.
    std::vector<std::vector<FileInfo>> Batches() {
        std::lock_guard lock(m_mutex);
        return m_batches;
    }
    size_t Total() {
        std::lock_guard lock(m_mutex);
        return TotalLocked();
    }
    // Public because the tests use it in their own predicates for WaitUntil, where the lock is
    // already held. Anywhere else Total is the one to call.
    size_t TotalLocked() const {
        size_t n = 0;
        for (const auto& b : m_batches)
            n += b.size();
        return n;
    }

private:
    // Adds 1 for each exact match, letter case included, so a file handed out twice gives 2 even
    // if both are in one batch.
    int CountLocked(const std::wstring& name) const {
        int n = 0;
        for (const auto& b : m_batches)
            for (const FileInfo& f : b)
                n += f.name == name;
        return n;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::vector<FileInfo>> m_batches;
};

}  // namespace

TEST(InboxNames, TemporaryNames) {
    struct Case {
        const wchar_t* name;
        bool temporary;
    };
    // An ending counts only at the very end and in any letter case: a.TMP is temporary, a.tmp.txt
    // is not. The ~$ counts only at the start, and "tmp" without a dot is an ordinary name.
    const std::vector<Case> cases = {
        {L"~$Bericht.docx", true},
        {L"a.tmp", true},
        {L"a.TMP", true},
        {L"setup.exe.crdownload", true},
        {L"v.part", true},
        {L"v.partial", true},
        {L"x.download", true},
        {L"x.opdownload", true},
        {L"a.txt.korv-partial", true},
        {L"a.tmp.txt", false},
        {L"tmp", false},
        {L"a~$b.txt", false},
        {L"report.pdf", false},
        {L"archive.tar.gz", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::IsTemporaryName(c.name), c.temporary) << Narrow(c.name);
}

TEST(InboxNames, ScanAndStatAgreeOnWhatCounts) {
    TempDir dir;
    WriteBytes(dir / L"a.txt", "12345");
    WriteBytes(dir / L"b.tmp", "x");
    CreateDirectoryW((dir / L"Sub").c_str(), nullptr);
    fw::UniqueHandle hidden(CreateFileW((dir / L"desktop.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, nullptr));
    // Closed before the scan, so that the file can be left out only for its attributes and not
    // because someone holds it open without sharing.
    hidden.Reset();
    std::vector<FileInfo> files;
    ASSERT_TRUE(korv::ScanFolderFiles(dir.Path(), false, nullptr, files, 5000));
    std::vector<std::wstring> names;
    for (const FileInfo& f : files)
        names.push_back(f.name);
    std::sort(names.begin(), names.end());
    // Only changes the message of a failure. The expected list stays the same, whether or not the
    // file system keeps the attribute.
    const bool hiddenWorks = GetFileAttributesW((dir / L"desktop.ini").c_str()) & FILE_ATTRIBUTE_HIDDEN;
    EXPECT_EQ(names, std::vector<std::wstring>{L"a.txt"}) << (hiddenWorks ? "" : "(no hidden attribute here)");
    // Emptied so that the count below comes from this call alone. A trailing backslash on the
    // folder and a last argument of 1 must still give the one file.
    files.clear();
    ASSERT_TRUE(korv::ScanFolderFiles(dir.Path() + L"\\", true, nullptr, files, 1));
    EXPECT_EQ(files.size(), 1u);
    EXPECT_FALSE(korv::ScanFolderFiles(dir / L"missing", false, nullptr, files, 5000));

    FileInfo info;
    ASSERT_TRUE(korv::StatFileInfo(dir / L"a.txt", info));
    EXPECT_EQ(info.size, 5u);
    EXPECT_EQ(info.ext, L"txt");
    EXPECT_GT(info.modified, 1600000000);
    // The same info is used again, so the size of 0 also shows that the 5 bytes of a.txt do not
    // stay behind when a folder is read.
    ASSERT_TRUE(korv::StatFileInfo(dir / L"Sub", info));
    EXPECT_TRUE(info.isDir);
    EXPECT_EQ(info.size, 0u);
    EXPECT_FALSE(korv::StatFileInfo(dir / L"gone", info));
}

TEST(Inbox, FileWrittenInStepsGoesOutOnceWhenComplete) {
    TempDir dir;
    Collector got;
    Inbox inbox;
    // The result is the number of folders being watched, here the only one.
    ASSERT_EQ(inbox.StartBatch({dir.Path()}, got.Fn(), Fast()), 1);
    {
        // The writer keeps the file open between its steps, as a download does.
        fw::UniqueHandle w(CreateFileW((dir / L"big.bin").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(w);
        const std::string chunk(4096, 'b');
        // 20 steps with pauses of 15 ms take about 300 ms, longer than the 200 ms settle time. An
        // intake that only counted from the first sight of the file would hand it out half
        // written. The handle closes at the end of the block, and only then is the file complete
        // at 20 * 4096 = 81920 bytes.
        for (int i = 0; i < 20; ++i) {
            DWORD n = 0;
            WriteFile(w.Get(), chunk.data(), static_cast<DWORD>(chunk.size()), &n, nullptr);
            FlushFileBuffers(w.Get());
            Sleep(15);
        }
    }
    // Created and then opened again at once, well within the settle time, so the intake meets it
    // as a file that is held for writing. The handle stays open to the end of the test.
    WriteBytes(dir / L"held.bin", "");
    fw::UniqueHandle held(CreateFileW((dir / L"held.bin").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(got.WaitForName(L"big.bin"));
    // A later file serves as a marker. Once it has come through, a second delivery of big.bin had
    // its chance to show up, with no fixed sleep needed.
    WriteBytes(dir / L"after.txt", "x");
    ASSERT_TRUE(got.WaitForName(L"after.txt"));
    EXPECT_EQ(got.Count(L"big.bin"), 1);
    for (const FileInfo& f : got.All())
        if (f.name == L"big.bin") {
            EXPECT_EQ(f.size, 20u * 4096u);
        }
    EXPECT_EQ(got.Count(L"held.bin"), 0);
    // The one file pending is held.bin. Stop drops it without handing it out.
    EXPECT_EQ(inbox.PendingCount(), 1u);
    inbox.Stop();
    EXPECT_EQ(inbox.PendingCount(), 0u);
}

// The file is held from its creation on, and the clock jumps past the
// longest wait only once the intake has been seen waiting for it.
TEST(Inbox, HeldFileIsGivenUpSilentlyAfterMaxWait) {
    std::atomic<uint64_t> ahead{0};
    // The clock is the real tick count plus "ahead", which is atomic because the intake may read
    // the clock on another thread while the test moves it.
    fw::ClockSeam clock([&ahead] { return GetTickCount64() + ahead.load(); }, nullptr);
    TempDir dir;
    Collector got;
    Inbox inbox;
    const Inbox::Options o = Fast();
    inbox.StartBatch({dir.Path()}, got.Fn(), o);
    fw::UniqueHandle held(CreateFileW((dir / L"held.bin").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(held.Get(), "data", 4, &written, nullptr));
    ASSERT_TRUE(PollUntil([&] { return inbox.PendingCount() == 1; }));
    // Jumps 60000 + 1000 = 61000 ms, past the longest wait, so the test need not sit through a
    // minute.
    ahead = static_cast<uint64_t>(o.maxWaitMs) + 1000;
    ASSERT_TRUE(PollUntil([&] { return inbox.PendingCount() == 0; }));
    // Closing the file after it was given up must not bring it back. The marker proves that the
    // intake is still at work when the count is taken.
    held.Reset();
    WriteBytes(dir / L"marker.txt", "x");
    ASSERT_TRUE(got.WaitForName(L"marker.txt"));
    EXPECT_EQ(got.Count(L"held.bin"), 0);
}

TEST(Inbox, RenamesTemporaryNamesHiddenEntriesAndFolders) {
    TempDir dir;
    Collector got;
    Inbox inbox;
    inbox.StartBatch({dir.Path()}, got.Fn(), Fast());
    WriteBytes(dir / L"setup.exe.crdownload", "partial");
    WriteBytes(dir / L"~$Bericht.docx", "lock");
    WriteBytes(dir / L"scratch.tmp", "x");
    // Contains .tmp but ends in .txt, so it has to go out, unlike the three files before it.
    WriteBytes(dir / L"notes.tmp.txt", "x");
    fw::UniqueHandle ini(CreateFileW((dir / L"desktop.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, nullptr));
    ini.Reset();
    WriteBytes(dir / L"first-name.txt", "x");
    // Renamed straight after writing, before the 200 ms settle time is over, so the old name must
    // be forgotten while still pending. The next rename goes the other way: a name that was
    // ignored as temporary becomes an ordinary one and has to go out.
    ASSERT_TRUE(MoveFileW((dir / L"first-name.txt").c_str(), (dir / L"second-name.txt").c_str()));
    ASSERT_TRUE(MoveFileW((dir / L"setup.exe.crdownload").c_str(), (dir / L"setup.exe").c_str()));
    CreateDirectoryW((dir / L"New folder").c_str(), nullptr);
    ASSERT_TRUE(got.WaitForName(L"setup.exe"));
    ASSERT_TRUE(got.WaitForName(L"second-name.txt"));
    ASSERT_TRUE(got.WaitForName(L"notes.tmp.txt"));
    ASSERT_TRUE(got.WaitForName(L"New folder"));
    WriteBytes(dir / L"marker.txt", "x");
    ASSERT_TRUE(got.WaitForName(L"marker.txt"));
    for (const FileInfo& f : got.All()) {
        EXPECT_EQ(got.Count(f.name), 1) << Narrow(f.name);
        if (f.name == L"New folder") {
            EXPECT_TRUE(f.isDir);
            EXPECT_EQ(f.size, 0u);
        }
    }
    // Checked only after the marker has come through; asked earlier, a count of 0 might just mean
    // that the intake had not got there yet.
    for (const wchar_t* never :
         {L"setup.exe.crdownload", L"~$Bericht.docx", L"scratch.tmp", L"first-name.txt", L"desktop.ini"})
        EXPECT_EQ(got.Count(never), 0) << Narrow(never);
}

TEST(Inbox, FolderCreatedLateIsWatchedAndScanned) {
    TempDir dir;
    const std::wstring late = dir / L"Later";
    Collector got;
    Inbox inbox;
    // One of the two folders exists, so the count is 1 and the other is listed as failed. A
    // missing folder does not keep the rest from being watched.
    EXPECT_EQ(inbox.StartBatch({dir.Path(), late}, got.Fn(), Fast()), 1);
    EXPECT_EQ(inbox.FailedFolders(), std::vector<std::wstring>{late});
    EXPECT_EQ(inbox.WatchingCount(), 1u);
    // Made before the watcher is back: found by the scan after the retry.
    CreateDirectoryW(late.c_str(), nullptr);
    WriteBytes(late + L"\\early.txt", "x");
    ASSERT_TRUE(got.WaitForName(L"early.txt"));
    ASSERT_TRUE(PollUntil([&] { return inbox.WatchingCount() == 2; }));
    EXPECT_TRUE(inbox.FailedFolders().empty());
    WriteBytes(late + L"\\later.txt", "x");
    ASSERT_TRUE(got.WaitForName(L"later.txt"));
    // The scan after the retry and the new watcher could both come across early.txt, yet it may go
    // out only once.
    EXPECT_EQ(got.Count(L"early.txt"), 1);
}

TEST(Inbox, PendingLimitDropsThenRescansWhatItMissed) {
    TempDir dir;
    Collector got;
    Inbox inbox;
    Inbox::Options o = Fast();
    // Twelve files written within the settle time meet a limit of 4, so 8 of them do not fit and
    // have to be found by a later rescan.
    o.maxPending = 4;
    size_t mostPending = 0;
    std::mutex m;
    inbox.StartBatch(
        {dir.Path()},
        [&](const std::vector<FileInfo>& batch) {
            {
                std::lock_guard lock(m);
                // Despite its name this records the largest batch, not PendingCount. A batch
                // cannot hold more files than were pending, so one above 4 would show that the
                // limit was passed.
                mostPending = std::max(mostPending, batch.size());
            }
            got.Fn()(batch);
        },
        o);
    for (int i = 0; i < 12; ++i)
        WriteBytes(dir / (L"f" + std::to_wstring(i) + L".txt"), "x");
    // Waits for at least 12, not exactly 12, and leaves it to the counts per name below to tell a
    // duplicate from a missing file.
    ASSERT_TRUE(got.WaitUntil([&] { return got.TotalLocked() >= 12; }));
    WriteBytes(dir / L"marker.txt", "x");
    ASSERT_TRUE(got.WaitForName(L"marker.txt"));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(got.Count(L"f" + std::to_wstring(i) + L".txt"), 1) << i;
    std::lock_guard lock(m);
    EXPECT_LE(mostPending, 4u);
}

TEST(Inbox, OverflowRescansRecentFilesInKeyOrder) {
    TempDir dir;
    // There before the watch started: only the rescan can find them.
    for (const wchar_t* n : {L"zeta.txt", L"Alpha.txt", L"mike.txt", L"BRAVO.txt"})
        WriteBytes(dir / n, "x");
    std::vector<korv::InboxEventSeam::Deliver> deliver;
    std::mutex m;
    // The seam hands over one Deliver for each watch that is started, and has to be in place
    // before StartBatch. The test keeps them to send events by hand later.
    korv::InboxEventSeam seam([&](const std::wstring&, korv::InboxEventSeam::Deliver d) {
        std::lock_guard lock(m);
        deliver.push_back(std::move(d));
    });
    Collector got;
    Inbox inbox;
    inbox.StartBatch({dir.Path()}, got.Fn(), Fast());
    korv::FsEvent overflow;
    overflow.kind = korv::FsEvent::kOverflow;
    overflow.path = dir.Path();
    {
        std::lock_guard lock(m);
        ASSERT_EQ(deliver.size(), 1u);
        // Called with m held, so the intake must not start a watch from within this call: the
        // seam's function would lock m again on the same thread.
        deliver[0](overflow);
    }
    ASSERT_TRUE(got.WaitUntil([&] { return got.TotalLocked() >= 4; }));
    WriteBytes(dir / L"marker.txt", "x");
    ASSERT_TRUE(got.WaitForName(L"marker.txt"));
    std::vector<std::wstring> order;
    for (const auto& batch : got.Batches()) {
        // The comparison is strict, so it also fails when one path appears twice in a batch. A
        // batch of one has no pair to compare.
        for (size_t i = 1; i < batch.size(); ++i)
            EXPECT_LT(korv::ToLower(batch[i - 1].path), korv::ToLower(batch[i].path));
        for (const FileInfo& f : batch)
            if (f.name != L"marker.txt") order.push_back(f.name);
    }
    // Collected across all batches, so the order has to hold even if the rescan is handed out in
    // several parts.
    EXPECT_EQ(order, (std::vector<std::wstring>{L"Alpha.txt", L"BRAVO.txt", L"mike.txt", L"zeta.txt"}));
}

TEST(Inbox, WatcherErrorMarksTheFolderFailedUntilItsRestart) {
    TempDir dir;
    std::vector<korv::InboxEventSeam::Deliver> deliver;
    std::mutex m;
    korv::InboxEventSeam seam([&](const std::wstring&, korv::InboxEventSeam::Deliver d) {
        std::lock_guard lock(m);
        deliver.push_back(std::move(d));
    });
    Collector got;
    Inbox inbox;
    Inbox::Options o = Fast();
    // Longer than the usual 100 ms, to leave time to see the folder as failed before the restart
    // puts it right.
    o.retryMs = 300;
    inbox.StartBatch({dir.Path()}, got.Fn(), o);
    korv::FsEvent error;
    error.kind = korv::FsEvent::kError;
    error.path = dir.Path();
    error.error = ERROR_NETNAME_DELETED;
    {
        std::lock_guard lock(m);
        ASSERT_EQ(deliver.size(), 1u);
        deliver[0](error);
    }
    // Read directly after the delivery without polling, so the error has to be taken in by the
    // time Deliver returns.
    EXPECT_EQ(inbox.FailedFolders(), std::vector<std::wstring>{dir.Path()});
    EXPECT_EQ(inbox.WatchingCount(), 0u);
    ASSERT_TRUE(PollUntil([&] { return inbox.WatchingCount() == 1; }));
    {
        std::lock_guard lock(m);
        // One Deliver from StartBatch and one from the restart: the folder got a new watch and was
        // not just marked as working again.
        EXPECT_EQ(deliver.size(), 2u);
    }
    WriteBytes(dir / L"after.txt", "x");
    ASSERT_TRUE(got.WaitForName(L"after.txt"));
}

TEST(Inbox, StopWaitsForARunningCallback) {
    TempDir dir;
    HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> finished{false};
    Inbox inbox;
    inbox.Start(
        {dir.Path()},
        [&](const FileInfo&) {
            // Tells the test that the callback is running. Stop is then called during the 300 ms
            // sleep, and if it returned without waiting, "finished" would still be false.
            SetEvent(entered);
            Sleep(300);
            finished = true;
        },
        Fast());
    WriteBytes(dir / L"a.txt", "x");
    ASSERT_EQ(WaitForSingleObject(entered, korvtest::kWaitLimitMs), WAIT_OBJECT_0);
    inbox.Stop();
    EXPECT_TRUE(finished.load());
    // Closed only after Stop has returned, since the callback uses the event.
    CloseHandle(entered);
}
