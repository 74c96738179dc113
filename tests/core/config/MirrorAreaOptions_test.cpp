/*
 * Checks how the mirror settings stored with an area become the options that a mirror run works
 * with. AreaMirrorOptions converts the settings, and EffectivePairOptions then lays the overrides
 * of one folder pair over the result. MirrorOptionsFromAreaCfg starts from a whole area and adds
 * the state folder. Along the way MB become bytes, seconds become milliseconds, and pattern texts
 * are split into lists.
 */
#include "core/config/MirrorAreaOptions.h"

#include <gtest/gtest.h>

#include <functional>

namespace korv {
namespace {

TEST(MirrorAreaOptions, EverySettingReachesTheOptions) {
    // Each case changes some settings and the options expected to follow from them. Whole
    // MirrorOptions objects are compared, so a setting that also altered an unrelated option would
    // fail too.
    struct Case {
        const char* name;
        std::function<void(MirrorSettings&)> setting;
        std::function<void(MirrorOptions&)> option;
    } cases[] = {
        {"defaults of a new area", [](MirrorSettings&) {}, [](MirrorOptions& o) { o.deleteMode = kDeleteVersions; }},
        {"excludes split", [](MirrorSettings& s) { s.mirrorExclude = L"*.tmp; \"My Dir\\\""; },
         [](MirrorOptions& o) {
             // The semicolon separates the patterns. The quotes around the second one and its
             // trailing backslash are removed.
             o.excludes = {L"*.tmp", L"My Dir"};
         }},
        {"includes split", [](MirrorSettings& s) { s.mirrorInclude = L"*.docx\n*.pdf"; },
         [](MirrorOptions& o) {
             // A line break separates patterns just as the semicolon does.
             o.includes = {L"*.docx", L"*.pdf"};
         }},
        {"deleteExtra", [](MirrorSettings& s) { s.mirrorDeleteExtra = true; },
         [](MirrorOptions& o) { o.deleteExtra = true; }},
        {"deleteMode", [](MirrorSettings& s) { s.mirrorDeleteMode = kDeleteRecycle; },
         [](MirrorOptions& o) { o.deleteMode = kDeleteRecycle; }},
        {"keep", [](MirrorSettings& s) { s.mirrorKeepDays = 0, s.mirrorKeepCount = 7; },
         [](MirrorOptions& o) { o.keepDays = 0, o.keepCount = 7; }},
        {"guard", [](MirrorSettings& s) { s.mirrorGuardMaxFiles = 5, s.mirrorGuardPercent = 0; },
         [](MirrorOptions& o) { o.guardMaxFiles = 5, o.guardPercent = 0; }},
        {"mode and conflict",
         [](MirrorSettings& s) { s.mirrorMode = kMirrorModeTwoWay, s.mirrorConflict = kConflictBoth; },
         [](MirrorOptions& o) { o.mode = kMirrorModeTwoWay, o.conflict = kConflictBoth; }},
        {"MB to bytes", [](MirrorSettings& s) { s.mirrorMinSizeMb = 1, s.mirrorMaxSizeMb = 10000000; },
         [](MirrorOptions& o) { o.minSizeBytes = 1048576, o.maxSizeBytes = 10000000ull << 20; }},
        {"negative MB as 0", [](MirrorSettings& s) { s.mirrorMaxSizeMb = -3; }, [](MirrorOptions&) {}},
        {"ages", [](MirrorSettings& s) { s.mirrorOlderDays = 2, s.mirrorNewerDays = 36500; },
         [](MirrorOptions& o) { o.olderDays = 2, o.newerDays = 36500; }},
        {"hidden and system", [](MirrorSettings& s) { s.mirrorSkipHidden = true, s.mirrorSkipSystem = true; },
         [](MirrorOptions& o) { o.skipHidden = true, o.skipSystem = true; }},
        {"schedule",
         [](MirrorSettings& s) { s.mirrorRun = kRunDaily, s.mirrorIntervalMin = 5, s.mirrorDailyMinute = 1439; },
         [](MirrorOptions& o) { o.run = kRunDaily, o.intervalMin = 5, o.dailyMinute = 1439; }},
        {"battery", [](MirrorSettings& s) { s.mirrorNotOnBattery = true; },
         [](MirrorOptions& o) { o.notOnBattery = true; }},
        {"speed low keeps the throttle for the pair", [](MirrorSettings& s) { s.mirrorSpeed = kSpeedLow; },
         [](MirrorOptions& o) { o.speed = kSpeedLow; }},
        {"seconds to ms", [](MirrorSettings& s) { s.mirrorRetryCount = 20, s.mirrorRetryWaitSec = 300; },
         [](MirrorOptions& o) { o.retryCount = 20, o.retryWaitMs = 300000; }},
        {"time tolerance stays in seconds",
         [](MirrorSettings& s) { s.mirrorTimeTolSec = 3600, s.mirrorIgnoreDst = true; },
         [](MirrorOptions& o) { o.timeTolSec = 3600, o.ignoreDst = true; }},
        {"hashes and access lists",
         [](MirrorSettings& s) { s.mirrorVerifyHash = true, s.mirrorCompareHash = true, s.mirrorCopyAcl = true; },
         [](MirrorOptions& o) { o.verifyHash = true, o.compareHash = true, o.copyAcl = true; }},
        {"not options", [](MirrorSettings& s) { s.mirrorAutoStart = true, s.mirrorNoticeDone = false; },
         [](MirrorOptions&) {}},
    };
    for (const Case& c : cases) {
        MirrorSettings settings;
        c.setting(settings);
        // Starts from plain MirrorOptions, which differ from the options of a new area in the two
        // fields set next. The case's own change must come last, since it may replace them, as the
        // "deleteMode" and "seconds to ms" cases do.
        MirrorOptions expected;
        expected.deleteMode = kDeleteVersions;  // a new area's
        expected.retryWaitMs = 10000;
        c.option(expected);
        // 10000000 MB is about 10^13 bytes, so the shift by 20 has to be done in 64 bits. A
        // negative size counts as 0, and the low speed sets no throttle at this stage: that
        // happens only for a pair.
        EXPECT_EQ(AreaMirrorOptions(settings), expected) << c.name;
    }
}

// From an area's settings and a pair to what the pair runs with.
TEST(MirrorAreaOptions, PairOverridesOnTheAreaOptions) {
    MirrorSettings settings;
    settings.mirrorExclude = L"*.tmp";
    settings.mirrorSpeed = kSpeedLow;
    settings.mirrorMaxSizeMb = 2;
    MirrorPair pair;
    pair.src = L"C:\\a";
    pair.dst = L"D:\\a";
    pair.excludes = L"*.bak";
    pair.mode = kMirrorModeUpdate;
    pair.deleteExtra = true;
    const MirrorOptions o = EffectivePairOptions(AreaMirrorOptions(settings), pair);
    // The pair's patterns replace those of the area and are not added to them.
    EXPECT_EQ(o.excludes, std::vector<std::wstring>{L"*.bak"});
    // The pair has no speed of its own, so the area's low speed applies: 5 * 1048576 bytes per
    // second.
    EXPECT_EQ(o.throttleBytesPerSec, 5242880u);
    // The pair leaves the size limit alone, so the 2 MB of the area remain, 2 * 1048576.
    EXPECT_EQ(o.maxSizeBytes, 2097152u);
    EXPECT_EQ(o.mode, kMirrorModeUpdate);
    // The pair asks for deletion, but the result in update mode is false.
    EXPECT_FALSE(o.deleteExtra);
    // The pair's own speed now beats the area's low speed, and 0 stands for no throttle.
    pair.speed = kSpeedFull;
    EXPECT_EQ(EffectivePairOptions(AreaMirrorOptions(settings), pair).throttleBytesPerSec, 0u);
}

TEST(MirrorOptionsFromAreaCfg, ConvertsSizesWaitsAndPatternsAndKeepsTheSettleTime) {
    AreaCfg area;
    area.kind = L"mirror";
    // A reference, so the settings below are written into the area itself.
    MirrorSettings& m = area.mirror;
    m.mirrorMinSizeMb = 3;
    m.mirrorMaxSizeMb = 10000000;
    m.mirrorRetryWaitSec = 10;
    m.mirrorExclude = L"*.tmp;~*";
    m.mirrorInclude = L"*.doc";
    m.mirrorRun = 2;
    m.mirrorDailyMinute = 61;
    m.mirrorDeleteMode = 1;
    m.mirrorVerifyHash = true;
    const MirrorOptions o = MirrorOptionsFromAreaCfg(area, L"C:\\state");
    EXPECT_EQ(o.minSizeBytes, 3145728u);
    EXPECT_EQ(o.maxSizeBytes, 10000000ull << 20);
    EXPECT_EQ(o.retryWaitMs, 10000);
    // None of the settings above concerns this wait, so it keeps its 30 seconds.
    EXPECT_EQ(o.settleMs, 30000);
    EXPECT_EQ(o.throttleBytesPerSec, 0u);
    EXPECT_EQ(o.excludes, (std::vector<std::wstring>{L"*.tmp", L"~*"}));
    EXPECT_EQ(o.includes, (std::vector<std::wstring>{L"*.doc"}));
    EXPECT_EQ(o.run, 2);
    EXPECT_EQ(o.dailyMinute, 61);
    EXPECT_EQ(o.deleteMode, 1);
    EXPECT_TRUE(o.verifyHash);
    EXPECT_EQ(o.stateFolder, L"C:\\state");
}

TEST(DefaultMirrorStateFolder, IsTheDataFoldersMirrorFolderOrEmpty) {
    // The last folder of the path is replaced, so Mirror lies beside Links and not inside it.
    EXPECT_EQ(DefaultMirrorStateFolder(L"D:\\Data\\Korvala\\Links"), L"D:\\Data\\Korvala\\Mirror");
    // An empty path has no parent, so the result stays empty instead of becoming a relative
    // "Mirror".
    EXPECT_EQ(DefaultMirrorStateFolder(L""), L"");
}

}  // namespace
}  // namespace korv
