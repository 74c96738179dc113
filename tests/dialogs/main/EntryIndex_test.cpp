// The program-entry index: one build at a time on its worker, readers waiting
// only for the first list, the 120 s rule by an injected clock, and the join
// at exit. The apps folder is a lister the test holds back or lets through.
#include "dialogs/main/EntryIndex.h"

#include "core/FileUtil.h"
#include "core/KnownFolders.h"
#include "dialogs/main/EntryScan.h"
#include "fw/ClockSeam.h"
#include "fw/UniqueHandle.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using korv::EntryIndex;
using korv::EntryList;
using korv::FoundEntry;

// Runs the index on its real worker thread but replaces what it reads: two temporary folders, a
// lister for the apps and a clock moved by hand. A build calls the lister, which signals that it
// was entered and then waits at a gate, so a test can act at a known point in the middle of a
// build. Snapshot hands out the published list through a shared pointer, and comparing pointers
// shows whether a new one has replaced it. The events are manual-reset: they stay set until
// CloseGate resets them.
fw::UniqueHandle Event(bool open) { return fw::UniqueHandle(CreateEventW(nullptr, TRUE, open, nullptr)); }

// The wait is bounded, so a build that never gets there fails the test instead of hanging it.
bool Signalled(HANDLE event) { return WaitForSingleObject(event, korvtest::kWaitLimitMs) == WAIT_OBJECT_0; }

// The apps folder as the test wants it: every call counted, held at the gate
// while it is closed, and one app entry given back.
struct AppsLister {
    // The counters and flags are atomic because the worker writes them while the test thread reads
    // them.
    std::atomic<int> calls{0};
    // True once the latest call has passed the gate, also when that call then throws.
    std::atomic<bool> returned{false};
    std::atomic<bool> fail{false};
    fw::UniqueHandle entered = Event(false);
    // Open from the start, so tests that do not care about timing run straight through.
    fw::UniqueHandle gate = Event(true);

    EntryList List(const std::wstring& label) {
        ++calls;
        // Cleared before the signal: a test that has seen the event set cannot read a true left
        // over from an earlier call.
        returned = false;
        SetEvent(entered.Get());
        // The result is ignored, so a gate that stays closed delays a build only up to the limit.
        WaitForSingleObject(gate.Get(), korvtest::kWaitLimitMs);
        returned = true;
        if (fail) throw std::runtime_error("apps folder");
        FoundEntry app;
        app.name = L"Rechner-App";
        app.path = app.shellTarget = L"shell:AppsFolder\\Calc!App";
        // The label is handed in by the caller, which lets a test check that the index names the
        // source.
        app.source = label;
        app.alwaysCopy = true;
        return {app};
    }
};

// Keeps the order of the list, so comparisons check the sorting too. The pointer must not be null.
std::vector<std::wstring> Names(const std::shared_ptr<const EntryList>& list) {
    std::vector<std::wstring> names;
    for (const FoundEntry& e : *list)
        names.push_back(e.name);
    return names;
}

class EntryIndexTest : public ::testing::Test {
protected:
    // Declared before the two paths, which are built from it when the fixture is constructed.
    korvtest::TempDir dir;
    std::wstring desktop = dir / L"Desktop";
    std::wstring programs = dir / L"Programs";
    // Folders other than these two come back empty, which keeps the entries of the machine running
    // the test out of the expected lists.
    korv::KnownFolderSeam folders{[this](const KNOWNFOLDERID& id) -> std::wstring {
        if (IsEqualGUID(id, FOLDERID_Desktop)) return desktop;
        if (IsEqualGUID(id, FOLDERID_Programs)) return programs;
        return L"";
    }};
    std::shared_ptr<AppsLister> apps = std::make_shared<AppsLister>();
    // The seam holds a shared pointer of its own, so the lister lives as long as the seam can
    // still be called.
    korv::AppsFolderSeam appsSeam{[lister = apps](const std::wstring& label) { return lister->List(label); }};
    std::atomic<uint64_t> ticks{5000000};
    fw::ClockSeam clock{[this] { return ticks.load(); }, {}};

    void SetUp() override {
        ASSERT_TRUE(korv::EnsureDirectory(desktop));
        ASSERT_TRUE(korv::EnsureDirectory(programs + L"\\Zubehör"));
        ASSERT_TRUE(korvtest::WriteBytes(desktop + L"\\Editor.lnk", "L"));
        // Differs from the desktop's Editor.lnk only in case and lies one folder deeper. Of the
        // four items, apps included, three remain after the duplicate is dropped.
        ASSERT_TRUE(korvtest::WriteBytes(programs + L"\\Zubehör\\editor.lnk", "L"));
        ASSERT_TRUE(korvtest::WriteBytes(programs + L"\\Zubehör\\Notizen.lnk", "L"));
    }

    // Call it before StartRebuild. The entered event is reset too, as an earlier build leaves it
    // set and the next wait would return at once.
    void CloseGate() {
        ResetEvent(apps->gate.Get());
        ResetEvent(apps->entered.Get());
    }
};

TEST_F(EntryIndexTest, WithoutAnyBuildTheSnapshotIsEmptyAtOnce) {
    EntryIndex index;
    const auto list = index.Snapshot();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->empty());
    // Reading alone starts no build, so there is nothing to wait for either.
    EXPECT_EQ(apps->calls, 0);
}

TEST_F(EntryIndexTest, TwoStartsMakeOneBuildAndTheFirstReaderWaitsForIt) {
    EntryIndex index;
    CloseGate();
    // The gate is closed, so the second start comes while the first build is still under way and
    // must not add another.
    index.StartRebuild();
    index.StartRebuild();
    ASSERT_TRUE(Signalled(apps->entered.Get()));
    // The gate opens only once the reader is on its way in.
    fw::UniqueHandle reading = Event(false);
    std::thread opener([&] {
        if (Signalled(reading.Get())) SetEvent(apps->gate.Get());
    });
    SetEvent(reading.Get());
    const auto list = index.Snapshot();
    // The thread refers to local variables and must be joined before they go out of scope.
    opener.join();
    EXPECT_TRUE(apps->returned) << "the reader got the list of the build, not an empty one before it";
    ASSERT_EQ(Names(list), (std::vector<std::wstring>{L"Editor", L"Notizen", L"Rechner-App"}));
    EXPECT_EQ(list->front().path, desktop + L"\\Editor.lnk") << "the desktop's Editor wins over the Start menu's";
    EXPECT_EQ(list->back().source, L"Startmenü");
    index.Shutdown();
    EXPECT_EQ(apps->calls, 1);
}

TEST_F(EntryIndexTest, RebuildsAtMostEvery120SecondsWhileReadersKeepTheOldList) {
    EntryIndex index;
    index.StartRebuild();
    // No list has been published yet, so this call waits for the build and gives the pointer that
    // the later comparisons use.
    const auto first = index.Snapshot();
    ASSERT_EQ(first->size(), 3u);
    EXPECT_EQ(apps->calls, 1);

    // One millisecond short of the interval, 120000 - 1 = 119999.
    ticks += EntryIndex::kRebuildIntervalMs - 1;
    index.StartRebuild();
    // With the worker joined, nothing can still raise the call count after the check below.
    index.Shutdown();
    EXPECT_EQ(apps->calls, 1) << "119999 ms after the build";

    ASSERT_TRUE(korvtest::WriteBytes(desktop + L"\\Neu.txt", "n"));
    // Brings the distance to exactly 120000, which is enough. The refused start before it did not
    // begin the interval anew.
    ticks += 1;
    CloseGate();
    index.StartRebuild();
    ASSERT_TRUE(Signalled(apps->entered.Get()));
    EXPECT_EQ(apps->calls, 2);
    // Reads on another thread, so a reader that wrongly waits for the rebuild shows up as a
    // timeout.
    auto reader = std::async(std::launch::async, [&index] { return index.Snapshot(); });
    const bool answered =
        reader.wait_for(std::chrono::milliseconds(korvtest::kWaitLimitMs)) == std::future_status::ready;
    // Opened before the assertion: if that one leaves the test early, the future's destructor
    // waits for the reader, which may itself be waiting for the build.
    SetEvent(apps->gate.Get());
    ASSERT_TRUE(answered) << "a reader does not wait for a rebuild";
    EXPECT_EQ(reader.get(), first);
    // The new list must be seen before Shutdown is called, since a build stopped by it would
    // publish nothing.
    ASSERT_TRUE(korvtest::WaitUntil([&] { return index.Snapshot() != first; }));
    index.Shutdown();
    const auto second = index.Snapshot();
    EXPECT_NE(second, first);
    EXPECT_EQ(Names(second), (std::vector<std::wstring>{L"Editor", L"Neu.txt", L"Notizen", L"Rechner-App"}));
    EXPECT_EQ(first->size(), 3u) << "a published list never changes";
}

TEST_F(EntryIndexTest, ShutdownStopsAndJoinsARunningBuildThatThenPublishesNothing) {
    EntryIndex index;
    CloseGate();
    index.StartRebuild();
    ASSERT_TRUE(Signalled(apps->entered.Get()));
    // The build is let through only once Shutdown has stopped it: it is still
    // under way when the shutdown begins, however the threads are scheduled.
    int stops = 0;
    // Called when Shutdown stops a running build; opening the gate here lets the build end, so the
    // join can finish.
    korv::EntryIndexStopSeam stopped([&] {
        ++stops;
        SetEvent(apps->gate.Get());
    });
    index.Shutdown();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(apps->returned) << "Shutdown came back only after the build";
    EXPECT_TRUE(index.Snapshot()->empty()) << "a stopped build publishes no list";
    index.Shutdown();  // nothing left to join
    EXPECT_EQ(stops, 1) << "no build under way, none stopped";

    // The next build is a whole one again.
    index.StartRebuild();
    // The clock has not moved since the stopped build, so a build that published nothing does not
    // count for the 120 s rule.
    EXPECT_EQ(Names(index.Snapshot()), (std::vector<std::wstring>{L"Editor", L"Notizen", L"Rechner-App"}));
    index.Shutdown();
}

TEST_F(EntryIndexTest, AFailingAppsFolderStillPublishesTheFolders) {
    EntryIndex index;
    // The lister throws on the worker thread, where an exception that got out would end the
    // process. Only the app entry may be missing.
    apps->fail = true;
    index.StartRebuild();
    EXPECT_EQ(Names(index.Snapshot()), (std::vector<std::wstring>{L"Editor", L"Notizen"}));
}

TEST_F(EntryIndexTest, TheProcessWideIndexBuildsOnceAndIsJoinedAtShutdown) {
    EXPECT_EQ(&EntryIndex::Instance(), &EntryIndex::Instance());
    EntryIndex::Instance().StartRebuild();
    EntryIndex::Instance().StartRebuild();
    EXPECT_EQ(Names(EntryIndex::Instance().Snapshot()),
              (std::vector<std::wstring>{L"Editor", L"Notizen", L"Rechner-App"}));
    // The instance outlives this test, but the folders and seams belong to the fixture, so the
    // worker has to be joined before they go.
    EntryIndex::Instance().Shutdown();
    EXPECT_EQ(apps->calls, 1);
}

}  // namespace
