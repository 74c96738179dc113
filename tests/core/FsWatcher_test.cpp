/*
 * Checks a folder watcher against real file changes in temporary folders. The watcher calls back
 * on a thread other than the test's, a Recorder stores each event under its mutex, and the test
 * thread blocks in WaitFor until the expected kind and path turn up. A Recorder has to be declared
 * before the watcher that feeds it, so that it is destroyed afterwards and no callback writes into
 * a dead object. Where an event must not come, the test makes a further change and waits for that
 * one instead of sleeping.
 */
#include "core/FsWatcher.h"

#include "support/TempDir.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <vector>

using korv::FsEvent;
using korv::FsWatcher;
using korvtest::TempDir;
using korvtest::WriteBytes;

namespace {

// An upper bound and not a delay: a wait ends as soon as the event is there, so only a missing
// event costs the full time.
constexpr auto kEventWait = std::chrono::milliseconds(korvtest::kWaitLimitMs);

// Collects the watcher's events; tests wait for the one they expect.
class Recorder {
public:
    // The returned function holds a bare pointer to this Recorder, which must therefore outlive
    // the watch and must not be moved.
    FsWatcher::Callback Callback() {
        return [this](const FsEvent& e) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(e);
            m_changed.notify_all();
        };
    }

    // Index of the first event at or after `from` with that kind and path, or -1
    // when none came in time.
    int WaitFor(int kind, const std::wstring& path, size_t from = 0) {
        // The predicate runs before the first sleep too, so an event recorded before the call is
        // found at once. Events are only ever appended, which keeps a returned index valid for
        // later calls to Events().
        std::unique_lock<std::mutex> lock(m_mutex);
        int found = -1;
        m_changed.wait_for(lock, kEventWait, [&] {
            for (size_t i = from; i < m_events.size(); ++i) {
                if (m_events[i].kind == kind && m_events[i].path == path) {
                    found = static_cast<int>(i);
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // Returns a copy, since the watcher's thread may append while the caller is still reading.
    std::vector<FsEvent> Events() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<FsEvent> m_events;
};

// Runs fn on every way out of the scope, including the early return of a failed ASSERT. fn must
// hold a target, because an empty std::function throws and a throw from a destructor ends the
// process.
struct OnExit {
    std::function<void()> fn;
    ~OnExit() { fn(); }
};

}  // namespace

TEST(FsWatcher, CreateAndDelete) {
    TempDir dir;
    Recorder rec;
    auto w = FsWatcher::Create();
    ASSERT_TRUE(FsWatcher::Start(w.get(), dir.Path(), rec.Callback(), false));

    const std::wstring file = dir / L"neu.txt";
    ASSERT_TRUE(WriteBytes(file, "x"));
    int added = rec.WaitFor(FsEvent::kAdded, file);
    ASSERT_GE(added, 0);
    EXPECT_EQ(rec.Events()[added].error, 0);

    ASSERT_TRUE(DeleteFileW(file.c_str()));
    // The search starts at index 0 again, so a larger index proves that the removal came after the
    // creation. A timeout gives -1 and fails the same comparison.
    EXPECT_GT(rec.WaitFor(FsEvent::kRemoved, file), added);
}

TEST(FsWatcher, RenameGivesOldThenNewName) {
    TempDir dir;
    // Written before the start, so the file already exists when the watch begins.
    ASSERT_TRUE(WriteBytes(dir / L"a.txt", "x"));
    Recorder rec;
    auto w = FsWatcher::Create();
    ASSERT_TRUE(FsWatcher::Start(w.get(), dir.Path(), rec.Callback(), false));

    ASSERT_TRUE(MoveFileW((dir / L"a.txt").c_str(), (dir / L"b.txt").c_str()));
    int oldName = rec.WaitFor(FsEvent::kRenamedOld, dir / L"a.txt");
    ASSERT_GE(oldName, 0);
    EXPECT_GT(rec.WaitFor(FsEvent::kRenamedNew, dir / L"b.txt"), oldName);
}

TEST(FsWatcher, RecursivePathIncludesSubfolder) {
    TempDir dir;
    Recorder rec;
    auto w = FsWatcher::Create();
    // Trailing separators are dropped from the root.
    ASSERT_TRUE(FsWatcher::Start(w.get(), dir.Path() + L"\\\\", rec.Callback(), true));

    // The subfolder is made while watching: Wine watches only subfolders that
    // appear after the start.
    ASSERT_TRUE(CreateDirectoryW((dir / L"sub").c_str(), nullptr));
    // The inner file is written only after the subfolder has been reported, which gives the
    // watcher the chance to take the new folder in.
    ASSERT_GE(rec.WaitFor(FsEvent::kAdded, dir / L"sub"), 0);
    const std::wstring file = dir / L"sub\\inner.txt";
    ASSERT_TRUE(WriteBytes(file, "x"));
    EXPECT_GE(rec.WaitFor(FsEvent::kAdded, file), 0);
}

TEST(FsWatcher, NonRecursiveIgnoresSubfolderFiles) {
    TempDir dir;
    // Made before the start, so no kAdded for the subfolder is due. Writing a file into it may
    // still change the folder itself, and the loop below allows that as kModified.
    ASSERT_TRUE(CreateDirectoryW((dir / L"sub").c_str(), nullptr));
    Recorder rec;
    auto w = FsWatcher::Create();
    ASSERT_TRUE(FsWatcher::Start(w.get(), dir.Path(), rec.Callback(), false));

    ASSERT_TRUE(WriteBytes(dir / L"sub\\inner.txt", "x"));
    // A later change in the root marks the point by which the inner one would have come.
    ASSERT_TRUE(WriteBytes(dir / L"marker.txt", "x"));
    ASSERT_GE(rec.WaitFor(FsEvent::kAdded, dir / L"marker.txt"), 0);
    for (const FsEvent& e : rec.Events()) {
        EXPECT_NE(e.path, dir / L"sub\\inner.txt");
        if (e.path == dir / L"sub") {
            EXPECT_EQ(e.kind, FsEvent::kModified);
        }
    }
}

TEST(FsWatcher, MissingFolderDoesNotStart) {
    TempDir dir;
    std::atomic<int> calls{0};
    auto w = FsWatcher::Create();
    EXPECT_FALSE(FsWatcher::Start(
        w.get(), dir / L"missing", [&](const FsEvent&) { ++calls; }, false));
    // Stopping after a failed start has to work, and the same watcher is then used for the next
    // attempt.
    FsWatcher::Stop(w.get());
    // A file is no folder either.
    ASSERT_TRUE(WriteBytes(dir / L"file", "x"));
    EXPECT_FALSE(FsWatcher::Start(
        w.get(), dir / L"file", [&](const FsEvent&) { ++calls; }, false));
    EXPECT_EQ(calls.load(), 0);
}

// Stop is called before any start and twice after one, and a watcher that was never started is
// destroyed; none of these may hang or crash.
TEST(FsWatcher, StopTwiceAndDestroyUnstarted) {
    TempDir dir;
    auto w = FsWatcher::Create();
    FsWatcher::Stop(w.get());
    ASSERT_TRUE(FsWatcher::Start(
        w.get(), dir.Path(), [](const FsEvent&) {}, false));
    FsWatcher::Stop(w.get());
    FsWatcher::Stop(w.get());

    auto never = FsWatcher::Create();
    never.reset();
    EXPECT_EQ(never.get(), nullptr);
}

TEST(FsWatcher, ThrowingCallbackKeepsReceiving) {
    TempDir dir;
    Recorder rec;
    auto inner = rec.Callback();
    auto w = FsWatcher::Create();
    ASSERT_TRUE(FsWatcher::Start(
        w.get(), dir.Path(),
        [inner](const FsEvent& e) {
            // Recorded before the throw, so the test can see the event although the callback fails
            // each time.
            inner(e);
            throw std::runtime_error("owner fault");
        },
        false));

    ASSERT_TRUE(WriteBytes(dir / L"one.txt", "x"));
    ASSERT_GE(rec.WaitFor(FsEvent::kAdded, dir / L"one.txt"), 0);
    ASSERT_TRUE(WriteBytes(dir / L"two.txt", "x"));
    // The second file arrives only if the exception from the first callback did not end the
    // watcher's thread.
    EXPECT_GE(rec.WaitFor(FsEvent::kAdded, dir / L"two.txt"), 0);
}

TEST(FsWatcher, NoCallbackAfterStop) {
    TempDir dir;
    std::atomic<bool> stopped{false};
    std::atomic<int> late{0};
    Recorder rec;
    // Declared before the watcher, which feeds it until it is destroyed.
    Recorder second;
    auto inner = rec.Callback();
    auto w = FsWatcher::Create();
    ASSERT_TRUE(FsWatcher::Start(
        w.get(), dir.Path(),
        [&, inner](const FsEvent& e) {
            // The flag is set after Stop has returned, so a callback that sees it true has run too
            // late.
            if (stopped) ++late;
            inner(e);
        },
        false));
    ASSERT_TRUE(WriteBytes(dir / L"before.txt", "x"));
    ASSERT_GE(rec.WaitFor(FsEvent::kAdded, dir / L"before.txt"), 0);

    FsWatcher::Stop(w.get());
    stopped = true;
    ASSERT_TRUE(WriteBytes(dir / L"after.txt", "x"));
    // Only a restarted watch can see the next change.
    ASSERT_TRUE(FsWatcher::Start(w.get(), dir.Path(), second.Callback(), false));
    ASSERT_TRUE(WriteBytes(dir / L"restart.txt", "x"));
    // By the time restart.txt is reported, an event for after.txt wrongly sent to the first
    // callback has had its chance to be counted.
    ASSERT_GE(second.WaitFor(FsEvent::kAdded, dir / L"restart.txt"), 0);
    EXPECT_EQ(late.load(), 0);
}

// A second Start on a running watcher replaces both folder and callback. old.txt is written before
// new.txt, so it would have come first if the old watch were still alive.
TEST(FsWatcher, StartStopsTheRunningWatch) {
    TempDir first;
    TempDir second;
    Recorder a;
    Recorder b;
    auto w = FsWatcher::Create();
    ASSERT_TRUE(FsWatcher::Start(w.get(), first.Path(), a.Callback(), false));
    ASSERT_TRUE(FsWatcher::Start(w.get(), second.Path(), b.Callback(), false));
    ASSERT_TRUE(WriteBytes(first / L"old.txt", "x"));
    ASSERT_TRUE(WriteBytes(second / L"new.txt", "x"));
    ASSERT_GE(b.WaitFor(FsEvent::kAdded, second / L"new.txt"), 0);
    w.reset();  // Destroy joins, so a's list is final now.
    EXPECT_TRUE(a.Events().empty());
}

TEST(FsWatcher, BurstWhileBusyGivesOverflowAndWatchGoesOn) {
    TempDir dir;
    Recorder rec;
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false;
    std::atomic<int> calls{0};
    auto w = FsWatcher::Create();
    ASSERT_TRUE(FsWatcher::Start(
        w.get(), dir.Path(),
        [&, inner = rec.Callback()](const FsEvent& e) {
            // The first callback holds the thread so that changes pile up unread.
            if (calls++ == 0) {
                std::unique_lock<std::mutex> lock(mutex);
                // The limit keeps the watcher's thread from blocking for good if the release never
                // comes.
                cv.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
            }
            inner(e);
        },
        false));
    // Runs twice on the normal path, once by hand and once through the guard; setting the flag
    // again does no harm.
    auto release = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        cv.notify_all();
    };
    // Released before the watcher is destroyed, whatever fails below.
    OnExit guard(release);

    ASSERT_TRUE(WriteBytes(dir / L"first.txt", "x"));
    // About 400 bytes per record: far more than the 64 KiB buffer.
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(WriteBytes(dir / (std::to_wstring(i) + std::wstring(190, L'n')), ""));
    // Until the first callback returns, nothing more is delivered, so the release must precede the
    // wait for the overflow.
    release();
    ASSERT_GE(rec.WaitFor(FsEvent::kOverflow, dir.Path()), 0);

    // The overflow is already in the list, so a match from this index on shows that the watch
    // survived it.
    size_t after = rec.Events().size();
    ASSERT_TRUE(WriteBytes(dir / L"later.txt", "x"));
    EXPECT_GE(rec.WaitFor(FsEvent::kAdded, dir / L"later.txt", after), 0);
}

// The negative list matters as much as the positive one: 0 and the other codes must not be taken
// for a folder that cannot be watched.
TEST(IsWatchUnsupportedError, Codes) {
    for (int code : {1, 50, 87})
        EXPECT_TRUE(korv::IsWatchUnsupportedError(code)) << code;
    for (int code : {0, 2, 5, 1022})
        EXPECT_FALSE(korv::IsWatchUnsupportedError(code)) << code;
}
