/*
 * Checks how a pair's overrides are laid over its area's options, when two file times count as
 * different, and which entries the options leave out. Each test walks a table and starts every row
 * from fresh options, so a row states only the settings it is about and cannot affect the next
 * one. The entry tests build their input with File and Folder, and kNone stands for the side where
 * the path is missing. SkipEntry also applies the filters that IsFilteredEntry is tested for, as
 * its last row shows.
 */
#include "mirror/model/MirrorOptions.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korv {
namespace {

// File times count steps of 100 ns, so one second is 10,000,000 of them.
constexpr uint64_t kSecond = 10000000ull;
constexpr uint64_t kDay = 86400 * kSecond;

// The area's values differ from what the override rows expect, such as an interval of 30 minutes
// against 90, so an override that gets lost shows up in the comparison.
MirrorOptions AreaOptions() {
    MirrorOptions o;
    o.excludes = {L"*.tmp"};
    o.includes = {L"*.docx"};
    o.deleteExtra = true;
    o.deleteMode = kDeleteVersions;
    o.conflict = kConflictSource;
    o.run = kRunInterval;
    o.intervalMin = 30;
    o.dailyMinute = 600;
    return o;
}

TEST(MirrorOptions, EffectivePairOptions) {
    struct Case {
        const char* name;
        std::function<void(MirrorPair&)> pair;
        std::function<void(MirrorOptions&)> expect;  // applied to the area's options
        // Changes the area before the pair is applied. It stands last and has a default, so rows
        // content with AreaOptions can leave it out.
        std::function<void(MirrorOptions&)> area = [](MirrorOptions&) {};
    } cases[] = {
        {"no override", [](MirrorPair&) {}, [](MirrorOptions&) {}},
        {"deleteExtra", [](MirrorPair& p) { p.deleteExtra = false; }, [](MirrorOptions& o) { o.deleteExtra = false; }},
        {"deleteMode", [](MirrorPair& p) { p.deleteMode = kDeleteRecycle; },
         [](MirrorOptions& o) { o.deleteMode = kDeleteRecycle; }},
        {"excludes replace, not merged", [](MirrorPair& p) { p.excludes = L"a;\"b c\""; },
         [](MirrorOptions& o) {
             // The semicolon ends the first pattern and the quotes keep the space inside the
             // second. The area's "*.tmp" must be gone.
             o.excludes = {L"a", L"b c"};
         }},
        {"empty excludes clear the area's", [](MirrorPair& p) { p.excludes = L""; },
         [](MirrorOptions& o) { o.excludes.clear(); }},
        {"includes", [](MirrorPair& p) { p.includes = L"*.pdf *.odt"; },
         [](MirrorOptions& o) {
             // A space parts patterns just as a semicolon does.
             o.includes = {L"*.pdf", L"*.odt"};
         }},
        {"mode update forces deleteExtra off",
         [](MirrorPair& p) {
             p.mode = kMirrorModeUpdate;
             p.deleteExtra = true;
         },
         [](MirrorOptions& o) {
             // The mode wins: deleteExtra ends up false although both the area and the pair say
             // true.
             o.mode = kMirrorModeUpdate;
             o.deleteExtra = false;
         }},
        {"mode twoway forces deleteExtra on",
         [](MirrorPair& p) {
             // The pair's false is overruled. The area already has deleteExtra on, so the mode is
             // the only change expected.
             p.mode = kMirrorModeTwoWay;
             p.deleteExtra = false;
         },
         [](MirrorOptions& o) { o.mode = kMirrorModeTwoWay; }},
        {"area twoway without override", [](MirrorPair&) {}, [](MirrorOptions& o) { o.deleteExtra = true; },
         [](MirrorOptions& o) {
             // The forcing also applies to a mode that comes from the area: deleteExtra is off
             // there and the pair overrides nothing, yet the result has it on.
             o.mode = kMirrorModeTwoWay;
             o.deleteExtra = false;
         }},
        {"conflict", [](MirrorPair& p) { p.conflict = kConflictBoth; },
         [](MirrorOptions& o) { o.conflict = kConflictBoth; }},
        {"run", [](MirrorPair& p) { p.run = kRunDaily; }, [](MirrorOptions& o) { o.run = kRunDaily; }},
        {"intervalMin", [](MirrorPair& p) { p.intervalMin = 90; }, [](MirrorOptions& o) { o.intervalMin = 90; }},
        {"intervalMin 0 becomes 1", [](MirrorPair& p) { p.intervalMin = 0; },
         [](MirrorOptions& o) { o.intervalMin = 1; }},
        {"intervalMin -5 becomes 1", [](MirrorPair& p) { p.intervalMin = -5; },
         [](MirrorOptions& o) { o.intervalMin = 1; }},
        {"dailyMinute", [](MirrorPair& p) { p.dailyMinute = 0; }, [](MirrorOptions& o) { o.dailyMinute = 0; }},
        {"dailyMinute clamped high", [](MirrorPair& p) { p.dailyMinute = 2000; },
         [](MirrorOptions& o) { o.dailyMinute = 1439; }},
        {"dailyMinute clamped low", [](MirrorPair& p) { p.dailyMinute = -1; },
         [](MirrorOptions& o) { o.dailyMinute = 0; }},
        {"speed low throttles to 5 MiB/s", [](MirrorPair& p) { p.speed = kSpeedLow; },
         [](MirrorOptions& o) {
             // Low speed fills in a throttle of 5 * 1024 * 1024 bytes per second. The rows below
             // show that the area's own low speed does the same, that a pair set to normal over it
             // adds no throttle, and that a throttle of 1000 already given is kept.
             o.speed = kSpeedLow;
             o.throttleBytesPerSec = 5242880;
         }},
        {"speed full", [](MirrorPair& p) { p.speed = kSpeedFull; }, [](MirrorOptions& o) { o.speed = kSpeedFull; }},
        {"area speed low", [](MirrorPair&) {}, [](MirrorOptions& o) { o.throttleBytesPerSec = 5242880; },
         [](MirrorOptions& o) { o.speed = kSpeedLow; }},
        {"pair speed normal over area low", [](MirrorPair& p) { p.speed = kSpeedNormal; },
         [](MirrorOptions& o) { o.speed = kSpeedNormal; }, [](MirrorOptions& o) { o.speed = kSpeedLow; }},
        {"a throttle already set stays", [](MirrorPair& p) { p.speed = kSpeedLow; },
         [](MirrorOptions& o) { o.speed = kSpeedLow; }, [](MirrorOptions& o) { o.throttleBytesPerSec = 1000; }},
    };
    for (const Case& c : cases) {
        MirrorOptions area = AreaOptions();
        c.area(area);
        MirrorPair pair;
        pair.src = L"C:\\a";
        pair.dst = L"D:\\b";
        c.pair(pair);
        // The expectation starts as the area itself, so a row names just what the pair should
        // alter, and the rest has to come through unchanged.
        MirrorOptions expected = area;
        c.expect(expected);
        EXPECT_EQ(EffectivePairOptions(area, pair), expected) << c.name;
    }
}

// A gap equal to the tolerance still counts as the same time: with 2 seconds, 20,000,000 units
// pass and 20,000,001 differ.
TEST(MirrorOptions, TimesDiffer) {
    struct Case {
        int tolSec;
        // Also accepts a gap of one hour, give or take the tolerance. With 2 seconds, gaps of 3599
        // and 3602 seconds pass while 3597 and 3603 differ. With a tolerance of 3600, a gap of
        // 7201 is 3601 away from the hour and so differs.
        bool ignoreDst;
        uint64_t apart;  // FILETIME units
        bool differ;
    } cases[] = {
        {2, false, 0, false},
        {2, false, 2 * kSecond, false},
        {2, false, 2 * kSecond + 1, true},
        {0, false, 1, true},
        {-5, false, 0, false},  // a negative tolerance counts as 0
        {-5, false, 1, true},
        {2, false, 3601 * kSecond, true},
        {2, true, 3601 * kSecond, false},
        {2, true, 3599 * kSecond, false},
        {2, true, 3602 * kSecond, false},
        {2, true, 3603 * kSecond, true},
        {2, true, 3597 * kSecond, true},
        {0, true, 3600 * kSecond, false},
        {0, true, 3600 * kSecond + 1, true},
        {-1, true, 3600 * kSecond - 1, true},
        {3600, false, 3600 * kSecond, false},
        {3600, true, 7201 * kSecond, true},
    };
    const uint64_t base = 133500000000000000ull;
    for (const Case& c : cases) {
        MirrorOptions o;
        o.timeTolSec = c.tolSec;
        o.ignoreDst = c.ignoreDst;
        EXPECT_EQ(o.TimesDiffer(base, base + c.apart), c.differ) << c.tolSec << " " << c.ignoreDst << " " << c.apart;
        // The times are unsigned, so a plain subtraction in the wrong order would wrap to a huge
        // gap; the result must be the same both ways round.
        EXPECT_EQ(o.TimesDiffer(base + c.apart, base), c.differ) << "swapped";
    }
}

// The default archive attribute is neither hidden nor system, so such a file passes both attribute
// filters. The write time matters only to rows with an age limit.
MirrorEntry File(uint64_t size, uint64_t writeTime = 0, uint32_t attributes = FILE_ATTRIBUTE_ARCHIVE) {
    MirrorEntry e;
    e.exists = true;
    e.size = size;
    e.writeTime = writeTime;
    e.attributes = attributes;
    return e;
}

// Adds the directory attribute to the given ones, so that isFolder and the attributes agree.
MirrorEntry Folder(uint32_t attributes = 0) {
    MirrorEntry e;
    e.exists = true;
    e.isFolder = true;
    e.attributes = FILE_ATTRIBUTE_DIRECTORY | attributes;
    return e;
}

const MirrorEntry kNone;

// The hidden filter looks at both sides, so a hidden target is enough to leave out a visible
// source. The include and size filters judge a single entry, the source if it exists and otherwise
// the target: with a minimum of 100, a source of 100 bytes stays although its target has only 1.
TEST(MirrorOptions, IsFilteredEntry) {
    // The age rows lie at least two days away from the limit of 3 days, so the moment that passes
    // between here and the check cannot tip a result.
    const uint64_t now = NowFileTime();
    struct Case {
        const char* name;
        std::function<void(MirrorOptions&)> options;
        std::wstring rel;
        MirrorEntry source, target;
        // Size limits are inclusive: 100 bytes pass a minimum or a maximum of 100, while 99 and
        // 101 are filtered. A write time in the future counts as age 0, which is too young for
        // olderDays and fine for newerDays.
        bool filtered;
    } cases[] = {
        {"nothing set", [](MirrorOptions&) {}, L"a.txt", File(1), File(1), false},
        {"hidden source", [](MirrorOptions& o) { o.skipHidden = true; }, L"a.txt", File(1, 0, FILE_ATTRIBUTE_HIDDEN),
         kNone, true},
        {"hidden target only", [](MirrorOptions& o) { o.skipHidden = true; }, L"a.txt", File(1),
         File(1, 0, FILE_ATTRIBUTE_HIDDEN), true},
        {"hidden kept without skipHidden", [](MirrorOptions& o) { o.skipSystem = true; }, L"a.txt",
         File(1, 0, FILE_ATTRIBUTE_HIDDEN), kNone, false},
        {"system folder", [](MirrorOptions& o) { o.skipSystem = true; }, L"Sys", Folder(FILE_ATTRIBUTE_SYSTEM), kNone,
         true},
        {"hidden folder", [](MirrorOptions& o) { o.skipHidden = true; }, L"H", kNone, Folder(FILE_ATTRIBUTE_HIDDEN),
         true},
        {"include misses", [](MirrorOptions& o) { o.includes = {L"*.docx"}; }, L"a.txt", File(1), kNone, true},
        {"include hits", [](MirrorOptions& o) { o.includes = {L"*.docx"}; }, L"Sub\\B.DOCX", File(1), kNone, false},
        {"include never filters a folder", [](MirrorOptions& o) { o.includes = {L"*.docx"}; }, L"Sub", Folder(), kNone,
         false},
        {"target looked at when source missing", [](MirrorOptions& o) { o.includes = {L"*.docx"}; }, L"a.txt", kNone,
         File(1), true},
        {"neither exists", [](MirrorOptions& o) { o.includes = {L"*.docx"}; }, L"a.txt", kNone, kNone, false},
        {"source decides over target", [](MirrorOptions& o) { o.minSizeBytes = 100; }, L"a", File(100), File(1), false},
        {"below min size", [](MirrorOptions& o) { o.minSizeBytes = 100; }, L"a", File(99), kNone, true},
        {"at max size", [](MirrorOptions& o) { o.maxSizeBytes = 100; }, L"a", File(100), kNone, false},
        {"above max size", [](MirrorOptions& o) { o.maxSizeBytes = 100; }, L"a", File(101), kNone, true},
        {"folder ignores sizes", [](MirrorOptions& o) { o.minSizeBytes = 100; }, L"f", Folder(), kNone, false},
        {"older: too young", [](MirrorOptions& o) { o.olderDays = 3; }, L"a", File(1, now - kDay), kNone, true},
        {"older: old enough", [](MirrorOptions& o) { o.olderDays = 3; }, L"a", File(1, now - 5 * kDay), kNone, false},
        {"older: future time is age 0", [](MirrorOptions& o) { o.olderDays = 3; }, L"a", File(1, now + kDay), kNone,
         true},
        {"newer: too old", [](MirrorOptions& o) { o.newerDays = 3; }, L"a", File(1, now - 5 * kDay), kNone, true},
        {"newer: young enough", [](MirrorOptions& o) { o.newerDays = 3; }, L"a", File(1, now - kDay), kNone, false},
        {"newer: future time", [](MirrorOptions& o) { o.newerDays = 3; }, L"a", File(1, now + kDay), kNone, false},
    };
    for (const Case& c : cases) {
        MirrorOptions o;
        c.options(o);
        EXPECT_EQ(o.IsFilteredEntry(c.rel, c.source, c.target), c.filtered) << c.name;
    }
}

// Besides the excludes and the filters, the folder _Versionen at the root is skipped with all
// below it, in any case of letters, under delete mode versions and in two-way mode. With default
// options it is skipped only when the source lacks it, so a source's own folder of that name is
// still mirrored. The whole first component has to match, which lets _VersionenAlt and
// A\_Versionen through.
TEST(MirrorOptions, SkipEntry) {
    struct Case {
        const char* name;
        std::function<void(MirrorOptions&)> options;
        // An empty path is the root itself, which even the exclude "*" must not skip, or nothing
        // would be mirrored at all.
        std::wstring rel;
        MirrorEntry source;
        bool skipped;
    } cases[] = {
        {"the root never", [](MirrorOptions& o) { o.excludes = {L"*"}; }, L"", Folder(), false},
        {"excluded, any case", [](MirrorOptions& o) { o.excludes = {L"*.TMP"}; }, L"Sub\\file.tmp", File(1), true},
        {"versions folder, delete mode versions", [](MirrorOptions& o) { o.deleteMode = kDeleteVersions; },
         L"_Versionen", Folder(), true},
        {"below it", [](MirrorOptions& o) { o.deleteMode = kDeleteVersions; }, L"_versionen\\2024\\a.txt", File(1),
         true},
        {"two-way", [](MirrorOptions& o) { o.mode = kMirrorModeTwoWay; }, L"_Versionen\\a.txt", File(1), true},
        {"target-only versions folder", [](MirrorOptions&) {}, L"_Versionen", kNone, true},
        {"a source's own, one-way permanent", [](MirrorOptions&) {}, L"_Versionen\\a.txt", File(1), false},
        {"a longer name", [](MirrorOptions& o) { o.deleteMode = kDeleteVersions; }, L"_VersionenAlt", Folder(), false},
        {"not at the root", [](MirrorOptions& o) { o.deleteMode = kDeleteVersions; }, L"A\\_Versionen", Folder(),
         false},
        {"then the filters", [](MirrorOptions& o) { o.skipHidden = true; }, L"a", File(1, 0, FILE_ATTRIBUTE_HIDDEN),
         true},
    };
    for (const Case& c : cases) {
        MirrorOptions o;
        c.options(o);
        // The target is missing in all rows, so the target-only case is simply the one whose
        // source is missing too.
        EXPECT_EQ(o.SkipEntry(c.rel, c.source, kNone), c.skipped) << c.name;
    }
}

}  // namespace
}  // namespace korv
