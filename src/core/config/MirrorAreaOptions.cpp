/*
 * Translates an area's stored mirror settings into the options record its mirror engine runs with.
 * AreaMirrorOptions copies and converts the fields, and MirrorOptionsFromAreaCfg adds the state
 * folder, which is not among the settings.
 */
#include "core/config/MirrorAreaOptions.h"

#include "core/FileUtil.h"
#include "mirror/model/MirrorPatterns.h"

#include <algorithm>

namespace korv {

namespace {

// Widened to 64 bits before the shift, because 10000000 MB is 10485760000000 bytes and would not
// fit in 32 bits. A negative size counts as 0.
uint64_t MbToBytes(int mb) { return static_cast<uint64_t>(std::max(mb, 0)) << 20; }

}  // namespace

MirrorOptions AreaMirrorOptions(const MirrorSettings& s) {
    MirrorOptions o;
    o.excludes = ParsePatternList(s.mirrorExclude);
    o.deleteExtra = s.mirrorDeleteExtra;
    o.deleteMode = s.mirrorDeleteMode;
    o.keepDays = s.mirrorKeepDays;
    o.keepCount = s.mirrorKeepCount;
    o.guardMaxFiles = s.mirrorGuardMaxFiles;
    o.guardPercent = s.mirrorGuardPercent;
    o.mode = s.mirrorMode;
    o.conflict = s.mirrorConflict;
    o.includes = ParsePatternList(s.mirrorInclude);
    o.minSizeBytes = MbToBytes(s.mirrorMinSizeMb);
    o.maxSizeBytes = MbToBytes(s.mirrorMaxSizeMb);
    o.olderDays = s.mirrorOlderDays;
    o.newerDays = s.mirrorNewerDays;
    o.skipHidden = s.mirrorSkipHidden;
    o.skipSystem = s.mirrorSkipSystem;
    o.run = s.mirrorRun;
    o.intervalMin = s.mirrorIntervalMin;
    o.dailyMinute = s.mirrorDailyMinute;
    o.notOnBattery = s.mirrorNotOnBattery;
    o.speed = s.mirrorSpeed;
    o.retryCount = s.mirrorRetryCount;
    // 10 s become 10000 ms; the 300 s that MirrorSettings::FromJson allows at most give 300000,
    // well within an int.
    o.retryWaitMs = s.mirrorRetryWaitSec * 1000;
    o.timeTolSec = s.mirrorTimeTolSec;
    o.ignoreDst = s.mirrorIgnoreDst;
    o.verifyHash = s.mirrorVerifyHash;
    o.compareHash = s.mirrorCompareHash;
    o.copyAcl = s.mirrorCopyAcl;
    return o;
}

MirrorOptions MirrorOptionsFromAreaCfg(const AreaCfg& area, const std::wstring& stateFolder) {
    MirrorOptions o = AreaMirrorOptions(area.mirror);
    o.stateFolder = stateFolder;
    return o;
}

std::wstring DefaultMirrorStateFolder(const std::wstring& linksFolder) {
    if (linksFolder.empty()) return {};
    return ParentDirOf(linksFolder) + L"\\Mirror";
}

}  // namespace korv
