// Scheduled pairs by clocks of the test's own: the run markers, the battery
// rule and passes requested by the user.
#include "mirror/engine/MirrorEngine.h"

#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorSchedule.h"
#include "mirror/engine/MirrorSystem.h"
#include "mirror/engine/PairStateFiles.h"

#include "MirrorEngineSupport.h"
#include "support/TempDir.h"

#include "core/LocalZone.h"
#include "fw/ClockSeam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace korv {
namespace {

using mirrortest::PairOf;
using mirrortest::PutFile;
using mirrortest::WaitUntil;

constexpr int64_t kMinute = 60000;

class Scheduled : public ::testing::Test {
protected:
    Scheduled()
        : m_zone(Utc()),
          m_clocks([this] { return m_ticks.load(); }, [this] { return m_fileTime.load(); }),
          m_power([this] { return m_onBattery.load(); }) {}
    void SetUp() override {
        ASSERT_TRUE(PutFile(Src() + L"\\a.txt", "a"));
        ASSERT_TRUE(EnsureMirrorFolder(Dst()));
    }
    static TIME_ZONE_INFORMATION Utc() { return TIME_ZONE_INFORMATION{}; }
    std::wstring Src() const { return m_dir / L"src"; }
    std::wstring Dst() const { return m_dir / L"dst"; }
    int64_t NowMs() const { return MirrorNowMs(); }
    MirrorOptions Area() const {
        MirrorOptions o;
        o.stateFolder = m_dir / L"state";
        return o;
    }
    PairStatus Status() const { return m_engine.GetPairStatuses().at(0); }
    void Start(const MirrorPair& pair, MirrorOptions options) {
        m_engine.SetModel({pair}, std::move(options));
        ASSERT_TRUE(m_engine.Start());
    }

    korvtest::TempDir m_dir;
    // 2024-06-10 12:00 UTC; the steady clock anywhere.
    std::atomic<uint64_t> m_fileTime{mirrortest::FileTimeOf(2024, 6, 10, 12, 0, 0)};
    std::atomic<uint64_t> m_ticks{7000000};
    std::atomic<bool> m_onBattery{false};
    LocalZoneSeam m_zone;
    fw::ClockSeam m_clocks;
    MirrorPowerSeam m_power;
    MirrorEngine m_engine;
};

TEST_F(Scheduled, IntervalFromItsRunMarker) {
    const MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeMirror, kRunInterval);
    ASSERT_TRUE(WriteRunMarker(m_dir / L"state", pair, NowMs() - 20 * kMinute));
    Start(pair, Area());
    EXPECT_EQ(Status().nextRunMs, static_cast<uint64_t>(NowMs() + 40 * kMinute));
    Sleep(100);
    EXPECT_EQ(m_engine.GetRunCounter(), 0) << "not due yet";
}

// A marker later than now (the clock was set back, a copied file) counts as
// now: the pair runs one interval from now, not at that future time.
TEST_F(Scheduled, AMarkerFromTheFuture) {
    const MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeMirror, kRunInterval);
    ASSERT_TRUE(WriteRunMarker(m_dir / L"state", pair, NowMs() + 24 * 60 * kMinute));
    Start(pair, Area());
    EXPECT_EQ(Status().nextRunMs, static_cast<uint64_t>(NowMs() + 60 * kMinute));
}

// A daily pair that missed today's time runs at once; afterwards it waits for
// tomorrow's and has written its marker.
TEST_F(Scheduled, DailyMissedRunsAtOnce) {
    MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeMirror, kRunDaily);
    pair.dailyMinute = 600;  // 10:00, two hours ago
    ASSERT_TRUE(WriteRunMarker(m_dir / L"state", pair, NowMs() - 26 * 60 * kMinute));
    Start(pair, Area());
    ASSERT_TRUE(WaitUntil([&] { return m_engine.GetRunCounter() >= 1; }));
    EXPECT_EQ(mirrortest::FileText(Dst() + L"\\a.txt"), "a");
    EXPECT_EQ(ReadRunMarker(m_dir / L"state", pair), NowMs());
    EXPECT_EQ(Status().nextRunMs,
              static_cast<uint64_t>(mirrortest::FileTimeOf(2024, 6, 11, 10, 0, 0) - 116444736000000000ull) / 10000);
    std::vector<MirrorRunRecord> log;
    ASSERT_TRUE(ReadRunLog(m_dir / L"state", pair, log));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].fullRescan);
}

TEST_F(Scheduled, OnBatteryTheDuePassWaits) {
    const MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeMirror, kRunInterval);
    MirrorOptions options = Area();
    options.notOnBattery = true;
    m_onBattery = true;
    Start(pair, options);  // no marker: due now
    ASSERT_TRUE(WaitUntil([&] { return Status().waitingForMains; }));
    EXPECT_EQ(m_engine.GetRunCounter(), 0);
    // The user's request runs even on battery.
    EXPECT_TRUE(m_engine.SyncPairNow(0));
    ASSERT_TRUE(WaitUntil([&] { return m_engine.GetRunCounter() >= 1; }));
    EXPECT_FALSE(Status().waitingForMains);
    EXPECT_EQ(mirrortest::FileText(Dst() + L"\\a.txt"), "a");
}

TEST_F(Scheduled, SyncPairNowResumesAPausedPair) {
    const MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeMirror, kRunManual);
    MirrorOptions options = Area();
    options.notOnBattery = true;
    m_onBattery = true;
    Start(pair, options);
    m_engine.SetPairPaused(0, true);
    EXPECT_TRUE(Status().paused);
    EXPECT_EQ(m_engine.SyncAllNow(), 0) << "a paused pair is left out";
    EXPECT_TRUE(m_engine.SyncPairNow(0));
    EXPECT_FALSE(Status().paused);
    ASSERT_TRUE(WaitUntil([&] { return m_engine.GetRunCounter() >= 1; }));
    EXPECT_EQ(mirrortest::FileText(Dst() + L"\\a.txt"), "a");
}

TEST_F(Scheduled, IntervalAfterItsPass) {
    MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeMirror, kRunInterval);
    pair.intervalMin = 15;
    Start(pair, Area());
    ASSERT_TRUE(WaitUntil([&] { return m_engine.GetRunCounter() >= 1; }));
    EXPECT_EQ(Status().nextRunMs, static_cast<uint64_t>(NowMs() + 15 * kMinute));
    EXPECT_EQ(ReadRunMarker(m_dir / L"state", pair), NowMs());
    // When the time has come (and the worker looks again), the next pass runs.
    m_fileTime += 15ull * kMinute * 10000;
    m_engine.SetPairPaused(0, true);
    m_engine.SetPairPaused(0, false);
    ASSERT_TRUE(WaitUntil([&] { return m_engine.GetRunCounter() >= 2; }));
}

// Passes run in background mode unless the pair's speed is full.
TEST_F(Scheduled, ThreadModeFollowsTheSpeed) {
    std::mutex mutex;
    std::vector<bool> modes;
    MirrorThreadModeSeam seam([&](bool background) {
        std::lock_guard<std::mutex> lock(mutex);
        modes.push_back(background);
    });
    MirrorPair pair = PairOf(Src(), Dst(), kMirrorModeMirror, kRunManual);
    pair.speed = kSpeedFull;
    Start(pair, Area());
    EXPECT_TRUE(m_engine.SyncPairNow(0));
    ASSERT_TRUE(WaitUntil([&] { return m_engine.GetRunCounter() >= 1; }));
    m_engine.Stop();
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(modes, (std::vector<bool>{true, false})) << "the worker starts in background mode";
}

}  // namespace
}  // namespace korv
