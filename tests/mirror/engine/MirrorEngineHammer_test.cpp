// Start, stop, pause, resume and the other calls hammered while passes and
// watchers run; the note callback calls the engine too. A hang fails the test.
#include "mirror/engine/MirrorEngine.h"

#include "mirror/engine/MirrorFolders.h"

#include "core/FileUtil.h"

#include "MirrorEngineSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

namespace korv {
namespace {

using mirrortest::PairOf;
using mirrortest::PutFile;

// Four threads meet here: the engine's worker, which runs the note callback, the writer, the
// hammer and the test's own, which only waits. The hammer ends with a Stop and sets done; then the
// writer is ended, both threads are joined, and a restarted engine has to bring the sides into
// step.
TEST(EngineHammer, CallsFromEveryDirection) {
    korvtest::TempDir dir;
    for (const wchar_t* side : {L"m", L"t"}) {
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(PutFile(dir / (std::wstring(side) + L"-src\\f" + std::to_wstring(i)), "x"));
        ASSERT_TRUE(EnsureMirrorFolder(dir / (std::wstring(side) + L"-dst")));
    }
    MirrorOptions options;
    options.stateFolder = dir / L"state";
    options.settleMs = 50;
    // The writer below gives a file new contents of the same size within the
    // default two seconds, which the comparison would count as unchanged.
    options.timeTolSec = 0;
    MirrorEngine engine;
    // The order gives the indices that the hammer draws with random() % 3. The third pair shares
    // its source with the first but has a target of its own, and as a manual pair it depends on
    // the sync calls.
    engine.SetModel({PairOf(dir / L"m-src", dir / L"m-dst", kMirrorModeMirror, kRunContinuous),
                     PairOf(dir / L"t-src", dir / L"t-dst", kMirrorModeTwoWay, kRunContinuous),
                     PairOf(dir / L"m-src", dir / L"x-dst", kMirrorModeUpdate, kRunManual)},
                    options);
    std::atomic<int> notes{0};
    // Set once the hammer's last call has returned. From then on the callback does nothing, so it
    // cannot pause or stop the engine when it is started again below.
    std::atomic<bool> done{false};
    engine.SetNoteCallback([&](const MirrorNote&) {
        // On the worker thread, without the engine's lock.
        if (done) return;
        ++notes;
        engine.GetPairStatuses();
        // The three rules overlap: note 21 pauses, resumes and requests a sync, note 33 pauses,
        // resumes and stops.
        if (notes % 3 == 0) {
            engine.Pause();
            engine.Resume();
        }
        if (notes % 7 == 0) engine.SyncAllNow();
        if (notes % 11 == 0) engine.Stop();  // the worker cannot wait for itself
    });
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        // Thirty names are reused, so w5 gets "5", then "35", then "65", the last two of one size.
        // The two-way pair is written on its target side, so its changes have to travel back to
        // the source.
        for (int n = 0; writing; ++n) {
            PutFile(dir / (L"m-src\\w" + std::to_wstring(n % 30)), std::to_string(n));
            PutFile(dir / (L"t-dst\\w" + std::to_wstring(n % 30)), std::to_string(n));
            Sleep(3);
        }
    });
    std::thread hammer([&] {
        // The fixed seed repeats the same draws in each run; only their timing against the other
        // threads varies.
        std::mt19937 random(4711);
        for (int i = 0; i < 400; ++i) {
            switch (random() % 9) {
                case 0:
                    engine.Start();
                    break;
                case 1:
                    engine.Stop();
                    break;
                case 2:
                    engine.Pause();
                    break;
                case 3:
                    engine.Resume();
                    break;
                case 4:
                    engine.SyncAllNow();
                    break;
                case 5:
                    engine.SyncPairNow(random() % 3);
                    break;
                case 6:
                    engine.SetPairPaused(random() % 3, random() % 2);
                    break;
                case 7:
                    engine.ConfirmPendingDeletions();
                    break;
                default:
                    engine.GetPairStatuses();
                    break;
            }
            // 0 to 3 ms; at 0 the next call follows almost at once.
            Sleep(random() % 4);
        }
        engine.Stop();
        done = true;
    });
    // Waits on the flag and not with join, which has no time limit and would hang along with the
    // engine.
    const bool finished = mirrortest::WaitUntil([&] { return done.load(); });
    writing = false;
    if (!finished) {
        // A hang would hold the test program until its time limit.
        ADD_FAILURE() << "the engine hung";
        // TerminateProcess does not flush the C streams, so the failure text has to go out first.
        // Returning is no way out either: destroying a thread that is still joinable ends the
        // program through std::terminate.
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    hammer.join();
    // With the writer gone both trees hold still, without which the comparison below might never
    // come out equal.
    writer.join();
    // The callback never calls Start, so nothing can have started the engine after the hammer's
    // final Stop.
    EXPECT_EQ(engine.GetState(), kEngineStopped);
    // Started once more, the engine works as ever.
    ASSERT_TRUE(engine.Start());
    const int runs = engine.GetRunCounter();
    // The manual pair's x-dst is not compared, as nothing requests a pass of it after the restart.
    const bool settled = mirrortest::WaitUntilSettled(engine, runs + 2, [&] {
        return mirrortest::TreeOf(dir / L"m-src") == mirrortest::TreeOf(dir / L"m-dst") &&
               mirrortest::TreeOf(dir / L"t-src") == mirrortest::TreeOf(dir / L"t-dst");
    });
    EXPECT_TRUE(settled);
    if (!settled) {
        // What a failure needs to be understood: each pair's state and the entries the sides differ in.
        const std::vector<PairStatus> statuses = engine.GetPairStatuses();
        for (size_t i = 0; i < statuses.size(); ++i) {
            const PairStatus& st = statuses[i];
            ADD_FAILURE() << "pair " << i << ": state " << static_cast<int>(st.state) << " paused " << st.paused
                          << " dirty " << st.dirty << " held " << st.deletionsHeld << " errors " << st.errors
                          << " code " << st.errorCode << " path " << korv::WideToUtf8(st.errorPath);
        }
        for (const wchar_t* side : {L"m", L"t"}) {
            const auto src = mirrortest::TreeOf(dir / (std::wstring(side) + L"-src"));
            const auto dst = mirrortest::TreeOf(dir / (std::wstring(side) + L"-dst"));
            const std::wstring root = dir / (std::wstring(side) + L"-");
            for (const auto& [key, value] : src) {
                if (dst.count(key) && dst.at(key) == value) continue;
                // Size and time are shown beside the contents because the engine compares by them:
                // equal numbers with different text mean a change that was taken for none.
                const MirrorEntry a = MirrorFileInfo(root + L"src\\" + key);
                const MirrorEntry b = MirrorFileInfo(root + L"dst\\" + key);
                ADD_FAILURE() << korv::WideToUtf8(side) << " " << korv::WideToUtf8(key) << ": src \"" << value << "\" "
                              << a.size << "/" << a.writeTime << ", dst "
                              << (dst.count(key) ? "\"" + dst.at(key) + "\"" : std::string("missing")) << " " << b.size
                              << "/" << b.writeTime;
            }
            // The loop above reports entries that are missing or different in the target; this one
            // adds those the source lacks.
            for (const auto& [key, value] : dst)
                if (!src.count(key)) ADD_FAILURE() << korv::WideToUtf8(side) << " dst only: " << korv::WideToUtf8(key);
        }
    }
    // The callback refers to notes and done, which are destroyed before the engine because they
    // are declared after it, so the engine is stopped while they still exist.
    engine.Stop();
}

}  // namespace
}  // namespace korv
