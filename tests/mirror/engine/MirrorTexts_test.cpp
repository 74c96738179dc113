// The mirror's texts in both UI languages, its throughput figure and its
// copy-time estimate.
#include "mirror/engine/MirrorTexts.h"

#include "mirror/engine/MirrorFolders.h"

#include "MirrorTestFiles.h"
#include "support/TempDir.h"

#include "core/LocalZone.h"
#include "core/Texts.h"

#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

using Language = korvtest::UiLanguage;

// NextRunText takes its wait in milliseconds, so both constants are in that unit.
constexpr int64_t kMinute = 60000;
constexpr int64_t kHour = 60 * kMinute;

// The rows sit on the edges where the wording changes. Zero and negative waits are due now, and
// anything under a full minute has a text of its own. From there the wait is rounded up: 60001 ms
// is one millisecond over a minute and reads "2 min", and one hour plus 1 ms reads "1 h 1 min".
// Hours last up to 47 h 59 min, then days take over, also rounded up, so 72 h less 1 ms is 3 days.
TEST(MirrorTexts, NextRunInBothLanguages) {
    struct Case {
        int64_t ms;
        const wchar_t* de;
        const wchar_t* en;
    } cases[] = {
        {-5, L"jetzt fällig", L"due now"},
        {0, L"jetzt fällig", L"due now"},
        {59999, L"in weniger als einer Minute", L"in less than a minute"},
        {60000, L"in 1 Min.", L"in 1 min"},
        {60001, L"in 2 Min.", L"in 2 min"},
        {59 * kMinute, L"in 59 Min.", L"in 59 min"},
        {kHour, L"in 1 Std.", L"in 1 h"},
        {kHour + 1, L"in 1 Std. 1 Min.", L"in 1 h 1 min"},
        {47 * kHour + 59 * kMinute, L"in 47 Std. 59 Min.", L"in 47 h 59 min"},
        {48 * kHour, L"in 2 Tagen", L"in 2 days"},
        {72 * kHour - 1, L"in 3 Tagen", L"in 3 days"},
    };
    // Both language objects are alive at the second expectation, so the one made last has to win.
    // They go out of scope in reverse order at the end of each round.
    for (const Case& c : cases) {
        Language de(L"de");
        EXPECT_EQ(NextRunText(c.ms), c.de) << c.ms;
        Language en(L"en");
        EXPECT_EQ(NextRunText(c.ms), c.en) << c.ms;
    }
}

// ScheduleText has to cope with option values outside their range. An interval below 1 reads as 1
// minute. A daily time is minutes since midnight held within 0 to 1439: 1260 is 21 * 60 and gives
// 21:00, 1500 gives 23:59 and -5 gives 00:00. The 65 row checks the leading zeros of 01:05. A run
// kind that is not known, here 42, reads like the continuous one.
TEST(MirrorTexts, ModesAndSchedules) {
    struct Case {
        int run;
        int intervalMin;
        int dailyMinute;
        const wchar_t* de;
        const wchar_t* en;
    } cases[] = {
        {kRunInterval, 15, 0, L"Alle 15 Min.", L"Every 15 min"},
        {kRunInterval, 0, 0, L"Alle 1 Min.", L"Every 1 min"},
        {kRunInterval, -3, 0, L"Alle 1 Min.", L"Every 1 min"},
        {kRunDaily, 60, 1260, L"Täglich 21:00", L"Daily 21:00"},
        {kRunDaily, 60, 1500, L"Täglich 23:59", L"Daily 23:59"},
        {kRunDaily, 60, -5, L"Täglich 00:00", L"Daily 00:00"},
        {kRunDaily, 60, 65, L"Täglich 01:05", L"Daily 01:05"},
        {kRunStart, 60, 0, L"Beim Start", L"At start"},
        {kRunManual, 60, 0, L"Manuell", L"Manual"},
        {kRunContinuous, 60, 0, L"Laufend", L"Continuous"},
        {42, 60, 0, L"Laufend", L"Continuous"},
    };
    for (const Case& c : cases) {
        // Fresh options for each row, so no value set for an earlier row can reach the next.
        MirrorOptions o;
        o.run = c.run;
        o.intervalMin = c.intervalMin;
        o.dailyMinute = c.dailyMinute;
        Language de(L"de");
        EXPECT_EQ(ScheduleText(o), c.de) << c.run << " " << c.dailyMinute;
        Language en(L"en");
        EXPECT_EQ(ScheduleText(o), c.en) << c.run << " " << c.dailyMinute;
    }
    Language en(L"en");
    EXPECT_EQ(MirrorModeText(kMirrorModeMirror), L"Mirror");
    EXPECT_EQ(MirrorModeText(kMirrorModeUpdate), L"Update");
    EXPECT_EQ(MirrorModeText(kMirrorModeTwoWay), L"Two-way");
    // An unknown mode falls back to the text of the mirror mode.
    EXPECT_EQ(MirrorModeText(9), L"Mirror");
    Language de(L"de");
    EXPECT_EQ(MirrorModeText(kMirrorModeTwoWay), L"Zwei-Wege");
}

// Gives each test a temporary folder in which only "src" exists at the start. The other names used
// below, such as "dst", "gone" and "none", are missing on disk unless a test creates them, and
// some rows depend on that.
class PairWarnings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EnsureMirrorFolder(m_dir / L"src")); }
    MirrorPair Pair(const std::wstring& src, const std::wstring& dst) const {
        MirrorPair p;
        p.src = src;
        p.dst = dst;
        return p;
    }
    // Sets the five options these rows vary. The guard counts as off in the rows where both of its
    // limits are 0.
    static MirrorOptions Options(int mode, bool deleteExtra, int deleteMode, int guardFiles, int guardPercent) {
        MirrorOptions o;
        o.mode = mode;
        o.deleteExtra = deleteExtra;
        o.deleteMode = deleteMode;
        o.guardMaxFiles = guardFiles;
        o.guardPercent = guardPercent;
        return o;
    }
    korvtest::TempDir m_dir;
};

// The whole vector is compared, so a warning that is missing, repeated or out of order fails the
// row. The order is part of what callers get: PermanentTwoWay comes before GuardOff, and
// SameOrNested before SourceMissing before GuardOff.
TEST_F(PairWarnings, KindsInOrder) {
    using W = std::vector<PairWarning>;
    const std::wstring src = m_dir / L"src";
    const std::wstring full = m_dir / L"full";
    // PutFile creates the missing "full" folder along with the file, which makes it the target
    // that is not empty.
    ASSERT_TRUE(mirrortest::PutFile(full + L"\\x.txt", "x"));
    ASSERT_TRUE(EnsureMirrorFolder(m_dir / L"empty"));
    // Several rows differ in one input to show what a warning depends on. With permanent deletion
    // into "full", TargetNotEmpty needs mirror mode and deleteExtra, and it goes away with
    // kDeleteVersions or when the disk is not looked at. A guard of 0 and 0 gives no warning in
    // the rows without deleteExtra or in update mode. "Everything at once" lacks TargetNotEmpty
    // because its target lies in a folder that does not exist. A file does not count as a source
    // folder, and an empty side gives no warning even with the disk check on.
    struct Case {
        const char* name;
        MirrorOptions options;
        MirrorPair pair;
        bool disk;
        W expected;
    } cases[] = {
        {"two-way, permanent, no guard", Options(kMirrorModeTwoWay, true, kDeletePermanent, 0, 0),
         Pair(src, m_dir / L"dst"), true, W{PairWarning::PermanentTwoWay, PairWarning::GuardOff}},
        {"mirror without deleteExtra", Options(kMirrorModeMirror, false, kDeletePermanent, 0, 0), Pair(src, full), true,
         W{}},
        {"update", Options(kMirrorModeUpdate, true, kDeletePermanent, 0, 0), Pair(src, full), true, W{}},
        {"mirror into a full target", Options(kMirrorModeMirror, true, kDeletePermanent, 100, 25), Pair(src, full),
         true, W{PairWarning::TargetNotEmpty}},
        {"not looking at the disk", Options(kMirrorModeMirror, true, kDeletePermanent, 100, 25),
         Pair(m_dir / L"gone", full), false, W{}},
        {"an empty target", Options(kMirrorModeMirror, true, kDeletePermanent, 100, 25), Pair(src, m_dir / L"empty"),
         true, W{}},
        {"a missing target", Options(kMirrorModeMirror, true, kDeletePermanent, 100, 25), Pair(src, m_dir / L"none"),
         true, W{}},
        {"versions into a full target", Options(kMirrorModeMirror, true, kDeleteVersions, 100, 25), Pair(src, full),
         true, W{}},
        {"everything at once", Options(kMirrorModeMirror, true, kDeletePermanent, 0, 0),
         Pair(m_dir / L"gone", m_dir / L"gone\\inner"), true,
         W{PairWarning::SameOrNested, PairWarning::SourceMissing, PairWarning::GuardOff}},
        {"a file as source", Options(kMirrorModeUpdate, false, kDeletePermanent, 0, 0),
         Pair(full + L"\\x.txt", m_dir / L"dst"), true, W{PairWarning::SourceMissing}},
        {"the same folder", Options(kMirrorModeUpdate, false, kDeletePermanent, 0, 0), Pair(src, src + L"\\"), false,
         W{PairWarning::SameOrNested}},
        {"the target holding the source", Options(kMirrorModeUpdate, false, kDeletePermanent, 0, 0),
         Pair(src + L"\\a", src), false, W{PairWarning::SameOrNested}},
        {"an empty side", Options(kMirrorModeUpdate, false, kDeletePermanent, 0, 0), Pair(L"", src), true, W{}},
    };
    // The row's name is printed on failure, since the warnings alone would not tell which row
    // broke.
    for (const Case& c : cases)
        EXPECT_EQ(CheckPairWarnings(c.options, c.pair, c.disk), c.expected) << c.name;
}

TEST(MirrorTexts, WarningTexts) {
    Language en(L"en");
    EXPECT_EQ(PairWarningText(PairWarning::SameOrNested),
              L"Source and target must not be the same or lie inside each other.");
    EXPECT_EQ(PairWarningText(PairWarning::SourceMissing), L"The source folder does not exist.");
    EXPECT_EQ(PairWarningText(PairWarning::TargetNotEmpty),
              L"The target already contains files. Whatever is not in the source is deleted permanently.");
    EXPECT_EQ(PairWarningText(PairWarning::GuardOff),
              L"The delete guard is off: even very many deletions run without confirmation.");
    // A value outside the enumeration gets the last text instead of an empty string.
    EXPECT_EQ(PairWarningText(static_cast<PairWarning>(17)), PairWarningText(PairWarning::GuardOff));
    Language de(L"de");
    EXPECT_EQ(PairWarningText(PairWarning::PermanentTwoWay),
              L"Endgültiges Löschen bei Zwei-Wege: Löschungen wirken in beide Richtungen und lassen sich nicht "
              L"rückgängig machen. Besser: Versionsordner.");
    EXPECT_EQ(PairWarningText(PairWarning::SourceMissing), L"Der Quellordner existiert nicht.");
}

TEST(MirrorTexts, Win32Errors) {
    // The system's own wording, whatever language it speaks: the sentence
    // without its final period and line end.
    wchar_t raw[512] = {};
    // FORMAT_MESSAGE_IGNORE_INSERTS is needed because no arguments are passed for placeholders in
    // a system message. The size of 511 leaves the last element of the zeroed buffer as a
    // terminator.
    ASSERT_GT(
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 32, 0, raw, 511, nullptr),
        0u);
    const std::wstring sharing = Win32ErrorText(32);
    // This has to stop the test: back() on an empty string is undefined, and an empty string would
    // pass as a prefix of anything.
    ASSERT_FALSE(sharing.empty());
    // With a start position of 0, rfind can match only at the beginning, which makes it a prefix
    // test.
    EXPECT_EQ(std::wstring(raw).rfind(sharing, 0), 0u) << "a prefix of the system's text";
    EXPECT_NE(sharing.back(), L'.');
    EXPECT_NE(sharing.back(), L'\n');
    EXPECT_EQ(sharing.find(L'\r'), std::wstring::npos);
    // A code without a system message gives "Error" and the number. No language is set here, and
    // the history test expects the same wording under German.
    EXPECT_EQ(Win32ErrorText(99999), L"Error 99999");
    // The top bit is set in this code, so printing it as a signed 32-bit number would give a
    // negative value.
    EXPECT_EQ(Win32ErrorText(0xE0001234u), L"Error 3758101044") << "unsigned decimal";
}

// The unit follows from the exact byte count, before rounding. 1073741823 is one byte short of a
// GB, so it stays in MB and rounds to 1024.0. KB and MB have one decimal, GB two.
TEST(MirrorTexts, SizesAndDurations) {
    struct Size {
        uint64_t bytes;
        const wchar_t* text;
    } sizes[] = {
        {0, L"0 B"},          {1023, L"1023 B"},          {1024, L"1.0 KB"},        {1536, L"1.5 KB"},
        {1048576, L"1.0 MB"}, {1073741823, L"1024.0 MB"}, {1073741824, L"1.00 GB"}, {5368709120ull, L"5.00 GB"}};
    for (const Size& s : sizes)
        EXPECT_EQ(RunSizeText(s.bytes), s.text) << s.bytes;
    // Minutes do not turn into hours: 3725 s is 62 * 60 + 5 and reads 62:05.
    struct Duration {
        int64_t seconds;
        const wchar_t* text;
    } durations[] = {{0, L"0 s"}, {59, L"59 s"}, {60, L"1:00 min"}, {3725, L"62:05 min"}};
    for (const Duration& d : durations)
        EXPECT_EQ(RunDurationText(d.seconds), d.text) << d.seconds;
}

// Leaves the counters, flags and error list at their defaults. The history texts below count on
// these being zero, false and empty.
MirrorRunRecord Record(int64_t startMs, int64_t endMs, uint64_t bytes) {
    MirrorRunRecord r;
    r.startMs = startMs;
    r.endMs = endMs;
    r.bytes = bytes;
    return r;
}

TEST(MirrorTexts, RunHistory) {
    TIME_ZONE_INFORMATION zone{};
    zone.Bias = -120;  // two hours east of UTC, no summer time
    // The history shows local time, so the zone has to be fixed for the expected strings to hold
    // on every machine. With this bias t0 appears as 12:00:00.
    LocalZoneSeam seam(zone);
    // 2026-03-01 10:00:00 UTC
    const int64_t t0 = 1772359200000;
    MirrorPair a;
    a.src = L"%USERPROFILE%\\Docs";
    a.dst = L"E:\\Backup";
    MirrorPair b;
    b.src = L"C:\\Clean";
    b.dst = L"D:\\Clean";
    // Its 3725000 ms become 62:05 min and its 1536 bytes 1.5 KB. It has a skipped file, yet the
    // filtered calls below still treat it as clean.
    MirrorRunRecord clean = Record(t0, t0 + 3725000, 1536);
    clean.copied = 3;
    clean.skipped = 1;
    // Lasts 500 ms, which shows as 0 s. Its error has no path, so the error line begins with the
    // dash right after the mark.
    MirrorRunRecord failed = Record(t0 - 60000, t0 - 59500, 0);
    failed.failed = true;
    failed.errors = 1;
    failed.errorList = {{3, L""}};
    // Starts 5 ms before the epoch and still shows 02:00:00 local, not 01:59:59.
    MirrorRunRecord held = Record(-5, -5, 1073741824);
    held.held = true;
    held.heldCount = 120;
    held.deleted = 2;
    held.errors = 2;
    held.errorList = {{99999, L"sub\\x.txt"}, {99998, L"y.txt"}};
    // Records belong to pairs by index: the first vector to the first pair, the second to the
    // next.
    const std::vector<std::vector<MirrorRunRecord>> records = {{clean, failed, held}, {clean}};
    {
        Language en(L"en");
        // With false as the last argument every pass is listed, in the order given. The text for
        // code 3 comes from Win32ErrorText because the system's language varies between machines.
        EXPECT_EQ(RunHistoryText({a, b}, records, false),
                  L"%USERPROFILE%\\Docs  →  E:\\Backup\r\n"
                  L"2026-03-01 12:00:00 · 3 copied, 0 deleted, 1 skipped, 0 errors · 1.5 KB · 62:05 min\r\n"
                  L"2026-03-01 11:59:00 · 0 copied, 0 deleted, 0 skipped, 1 errors · 0 B · 0 s · aborted (folder not "
                  L"reachable)\r\n"
                  L"    ! " +
                      std::wstring(L" – ") + Win32ErrorText(3) +
                      L"\r\n"
                      L"1970-01-01 02:00:00 · 0 copied, 2 deleted, 0 skipped, 2 errors · 1.00 GB · 0 s · deletions "
                      L"held: 120\r\n"
                      L"    ! sub\\x.txt – Error 99999\r\n"
                      L"    ! y.txt – Error 99998\r\n"
                      L"\r\n"
                      L"C:\\Clean  →  D:\\Clean\r\n"
                      L"2026-03-01 12:00:00 · 3 copied, 0 deleted, 1 skipped, 0 errors · 1.5 KB · 62:05 min\r\n"
                      L"\r\n");
        // A pair whose passes were all clean shows only its header, and one
        // without a vector of records has none.
        MirrorPair c = b;
        c.src = L"C:\\None";
        // There are two pairs but only one vector of records, so the index must be checked before
        // the records of the second are read.
        EXPECT_EQ(RunHistoryText({b, c}, {{clean}}, true),
                  L"C:\\Clean  →  D:\\Clean\r\n  No runs recorded yet\r\n\r\n"
                  L"C:\\None  →  D:\\Clean\r\n  No runs recorded yet\r\n\r\n");
        EXPECT_EQ(RunHistoryText({}, records, false), L"");
    }
    Language de(L"de");
    // With true, the held pass with its errors stays and the clean one after it drops out.
    EXPECT_EQ(RunHistoryText({b}, {{held, clean}}, true),
              L"C:\\Clean  →  D:\\Clean\r\n"
              L"1970-01-01 02:00:00 · 0 kopiert, 2 gelöscht, 0 übersprungen, 2 Fehler · 1.00 GB · 0 s · Löschungen "
              L"angehalten: 120\r\n"
              L"    ! sub\\x.txt – Error 99999\r\n"
              L"    ! y.txt – Error 99998\r\n"
              L"\r\n");
    EXPECT_EQ(RunHistoryText({b}, {{}}, false), L"C:\\Clean  →  D:\\Clean\r\n  Noch keine Läufe aufgezeichnet\r\n\r\n");
}

// A pass counts from 1 MiB and from 500 ms on, both limits included. With no pass that counts the
// result is 0.0.
TEST(MirrorTexts, AverageThroughput) {
    const uint64_t mib = 1048576;
    EXPECT_EQ(AverageThroughput({}), 0.0);
    // Too small and too short passes do not count.
    EXPECT_EQ(AverageThroughput({Record(0, 10000, mib - 1), Record(0, 499, 100 * mib)}), 0.0);
    EXPECT_DOUBLE_EQ(AverageThroughput({Record(0, 500, mib)}), mib / 0.5);
    // 4 MiB in 2 s and 8 MiB in 2 s: 3 MiB/s over both.
    EXPECT_DOUBLE_EQ(AverageThroughput({Record(0, 2000, 4 * mib), Record(0, 100, 5 * mib), Record(0, 2000, 8 * mib)}),
                     3.0 * mib);
    // Twelve qualifying passes, the newest first: only the first ten count.
    std::vector<MirrorRunRecord> twelve(10, Record(0, 1000, 2 * mib));
    // These two are far faster than the rest, so counting even one of them would move the average
    // well away from 2 MiB/s.
    twelve.push_back(Record(0, 1000, 500 * mib));
    twelve.push_back(Record(0, 1000, 500 * mib));
    EXPECT_DOUBLE_EQ(AverageThroughput(twelve), 2.0 * mib);
}

// The estimate is the bytes divided by the throughput, plus 8 ms for each unit of the second
// argument. 41943040 bytes are 40 MiB and take 1 s when the throughput is unknown, so 40 MiB/s is
// assumed then; a count of 1000 adds 8 s. A known 2 MiB/s turns 10 MiB into 5 s. A negative count
// does not pull the result below zero.
TEST(MirrorTexts, CopyEstimate) {
    EXPECT_DOUBLE_EQ(EstimateCopySeconds(41943040, 0, 0), 1.0);
    EXPECT_DOUBLE_EQ(EstimateCopySeconds(41943040, 1000, 0), 9.0);
    EXPECT_DOUBLE_EQ(EstimateCopySeconds(41943040, 0, 1048576), 1.0) << "1 MiB/s counts as unknown";
    EXPECT_DOUBLE_EQ(EstimateCopySeconds(10485760, 0, 2097152), 5.0);
    EXPECT_DOUBLE_EQ(EstimateCopySeconds(0, -4, 2097152), 0.0);
}

}  // namespace
}  // namespace korv
