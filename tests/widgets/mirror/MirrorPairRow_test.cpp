// The status row of a pair for every state of the engine and the pair.
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "fw/FormatText.h"
#include "mirror/engine/MirrorEngine.h"
#include "mirror/engine/MirrorTexts.h"
#include "support/UiLanguage.h"
#include "widgets/mirror/MirrorPairRow.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace korv;

// The other fields keep their defaults, which leave the pair enabled; the disabled case has to
// clear the flag itself.
MirrorPair PairOf(const std::wstring& src, const std::wstring& dst) {
    MirrorPair p;
    p.src = src;
    p.dst = dst;
    return p;
}

TEST(MirrorPairRowOf, EveryState) {
    korvtest::UiLanguage english(L"en");
    MirrorPair pair = PairOf(L"C:\\a", L"D:\\b");
    MirrorPair off = pair;
    off.enabled = false;
    const MirrorOptions options;
    struct Case {
        const char* name;
        const MirrorPair* pair;
        int engine;
        bool withStatus;
        // Changes a default PairStatus before the row is built; an empty function leaves the
        // defaults, as in the first sync case.
        std::function<void(PairStatus&)> set;
        std::wstring text;  // a prefix
        int severity;
        std::wstring detail;
        bool busy;
    };
    // Made from the same options that the rows get, so the expected detail follows the default
    // schedule.
    const std::wstring schedule = ScheduleText(options);
    // The cases also fix which condition wins. A missing or disabled pair gives the same row
    // although the engine runs, and a pair without a status reads like one whose engine is
    // stopped.
    const std::vector<Case> cases = {
        {"no pair", nullptr, kEngineRunning, true, {}, Tr(616), 0, L"", false},
        {"disabled", &off, kEngineRunning, true, {}, Tr(616), 0, L"", false},
        {"stopped", &pair, kEngineStopped, true, {}, Tr(141), 0, fw::FormatText(Tr(881), {schedule}), false},
        {"no status", &pair, kEngineRunning, false, {}, Tr(141), 0, fw::FormatText(Tr(881), {schedule}), false},
        {"error", &pair, kEngineRunning, true,
         [](PairStatus& s) {
             s.state = PairState::Error;
             s.errorCode = 3;
             // Held deletions alone would give severity 2 and their own text. The expected row
             // shows the error with severity 3, so the error state comes first.
             s.deletionsHeld = true;
         },
         fw::FormatText(Tr(145), {Win32ErrorText(3)}), 3, Tr(890), false},
        {"overlapping another pair", &pair, kEngineRunning, true,
         [](PairStatus& s) {
             s.state = PairState::Error;
             // With overlapWith set, the row names the other pair instead of giving the system's
             // message for code 161.
             s.errorCode = 161;
             s.overlapWith = L"C:\\p  \u2192  D:\\b";
         },
         fw::FormatText(Tr(486), {L"C:\\p  \u2192  D:\\b"}), 3, Tr(890), false},
        {"engine paused", &pair, kEnginePaused, true, {}, Tr(143), 2, Tr(882), false},
        {"pair paused", &pair, kEngineRunning, true, [](PairStatus& s) { s.paused = true; }, Tr(695), 2, Tr(883),
         false},
        {"checking", &pair, kEngineRunning, true,
         [](PairStatus& s) {
             s.state = PairState::Syncing;
             // The row shows the item with a leading backslash, "\docs". The held deletions set
             // below change neither the text nor the severity while the pair is busy.
             s.currentItem = L"docs";
             s.deletionsHeld = true;
         },
         fw::FormatText(Tr(875), {L"\\docs"}), 1, Tr(884), true},
        {"copying", &pair, kEngineRunning, true,
         [](PairStatus& s) {
             s.state = PairState::Applying;
             // While copying, the name comes from currentOp and appears without a leading
             // backslash.
             s.currentOp = L"a.txt";
         },
         fw::FormatText(Tr(876), {L"a.txt"}), 1, Tr(884), true},
        {"first sync", &pair, kEngineRunning, true, {}, Tr(144), 1, Tr(884), false},
        {"manual, none yet", &pair, kEngineRunning, true, [](PairStatus& s) { s.run = kRunManual; }, Tr(879), 1,
         Tr(887), false},
        {"dirty", &pair, kEngineRunning, true, [](PairStatus& s) { s.dirty = true; }, Tr(144), 1, Tr(885), false},
        {"mains", &pair, kEngineRunning, true, [](PairStatus& s) { s.waitingForMains = true; }, Tr(144), 2, Tr(654),
         false},
        {"watcher", &pair, kEngineRunning, true, [](PairStatus& s) { s.watcherFailed = true; }, Tr(144), 2, Tr(252),
         false},
        {"start run", &pair, kEngineRunning, true, [](PairStatus& s) { s.run = kRunStart; }, Tr(879), 1, Tr(888),
         false},
        {"held", &pair, kEngineRunning, true,
         [](PairStatus& s) {
             s.deletionsHeld = true;
             // The text carries both the count, 7, and the reason, text 609 for
             // HoldReason::Percent.
             s.heldCount = 7;
             s.holdReason = HoldReason::Percent;
         },
         fw::FormatText(Tr(607), {7, Tr(609)}), 2, Tr(884), false},
        {"error path", &pair, kEngineRunning, true,
         [](PairStatus& s) {
             // The state is not Error here. The failed file is appended to the normal text after a
             // middle dot, and it alone raises the severity to 3.
             s.errors = 1;
             s.errorPath = L"x.bin";
             s.errorCode = 5;
         },
         std::wstring(Tr(144)) + L" · " + fw::FormatText(Tr(147), {L"x.bin", Win32ErrorText(5)}), 3, Tr(884), false},
    };
    for (const Case& c : cases) {
        // A new status for each case keeps one case's changes out of the next. The last argument,
        // 0, means that no earlier run is known.
        PairStatus status;
        if (c.set) c.set(status);
        const MirrorPairRow row = MirrorPairRowOf(c.pair, options, c.withStatus ? &status : nullptr, c.engine, 0);
        EXPECT_EQ(row.text, c.text) << c.name;
        EXPECT_EQ(row.severity, c.severity) << c.name;
        EXPECT_EQ(row.detail, c.detail) << c.name;
        EXPECT_EQ(row.busy, c.busy) << c.name;
    }
}

TEST(MirrorPairRowOf, AnErrorWithHeldDeletionsKeepsItsLineButAppendsTheErrorPath) {
    korvtest::UiLanguage english(L"en");
    MirrorPair pair = PairOf(L"C:\\a", L"D:\\b");
    PairStatus s;
    // The one code 3 is expected twice in the text, in the error line and again behind the path.
    // The held deletions add nothing.
    s.state = PairState::Error;
    s.errorCode = 3;
    s.deletionsHeld = true;
    s.errors = 2;
    s.errorPath = L"p";
    const MirrorPairRow row = MirrorPairRowOf(&pair, MirrorOptions{}, &s, kEngineRunning, 0);
    EXPECT_EQ(row.text, fw::FormatText(Tr(145), {Win32ErrorText(3)}) + L" · " +
                            fw::FormatText(Tr(147), {L"p", Win32ErrorText(3)}));
    EXPECT_EQ(row.severity, 3);
}

TEST(MirrorPairRowOf, TheLastRunComesFromTheFilesOrTheStatus) {
    korvtest::UiLanguage english(L"en");
    const int64_t now = 1741608000000;  // 2025-03-10 12:00 UTC
    // The clock delivers file time, 100 ns steps since 1601, so milliseconds are multiplied by
    // 10000 and shifted to the 1970 epoch. A fixed clock keeps the relative times below stable.
    fw::ClockSeam clock({}, [now] { return static_cast<uint64_t>(now) * 10000 + 116444736000000000ULL; });
    MirrorPair pair = PairOf(L"C:\\a", L"D:\\b");
    // Without a status the time of the last run comes from the last argument; 120000 ms ago gives
    // the minutes text with 2.
    const MirrorPairRow stopped =
        MirrorPairRowOf(&pair, MirrorOptions{}, nullptr, kEngineStopped, static_cast<uint64_t>(now - 120000));
    // rfind with position 0 tests for a prefix. The expected text leaves its second value empty,
    // so only its first 20 characters are compared.
    EXPECT_EQ(stopped.text.rfind(fw::FormatText(Tr(880), {fw::FormatText(Tr(682), {2}), L""}).substr(0, 20), 0), 0u)
        << stopped.text.size();
    PairStatus s;
    // Here the last argument is 0 and the time comes from the status instead; 30000 ms is under a
    // minute, which selects text 681.
    s.hasRun = true;
    s.lastRunEndMs = static_cast<uint64_t>(now - 30000);
    const MirrorPairRow done = MirrorPairRowOf(&pair, MirrorOptions{}, &s, kEngineRunning, 0);
    EXPECT_EQ(done.text.substr(0, 30), fw::FormatText(Tr(877), {Tr(681), L""}).substr(0, 30));
}

}  // namespace
