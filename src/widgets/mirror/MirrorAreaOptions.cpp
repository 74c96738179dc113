#include "widgets/mirror/MirrorAreaOptions.h"

#include "core/FileUtil.h"
#include "mirror/engine/MirrorPatterns.h"

#include <cstdint>

namespace korv {

MirrorOptions MirrorOptionsFromAreaCfg(const AreaCfg& area, const std::wstring& stateFolder) {
    const MirrorSettings& m = area.mirror;
    MirrorOptions o;
    o.excludes = ParsePatternList(m.mirrorExclude);
    o.deleteExtra = m.mirrorDeleteExtra;
    o.deleteMode = m.mirrorDeleteMode;
    o.keepDays = m.mirrorKeepDays;
    o.keepCount = m.mirrorKeepCount;
    o.guardMaxFiles = m.mirrorGuardMaxFiles;
    o.guardPercent = m.mirrorGuardPercent;
    o.mode = m.mirrorMode;
    o.conflict = m.mirrorConflict;
    o.includes = ParsePatternList(m.mirrorInclude);
    o.minSizeBytes = static_cast<uint64_t>(static_cast<int64_t>(m.mirrorMinSizeMb)) << 20;
    o.maxSizeBytes = static_cast<uint64_t>(static_cast<int64_t>(m.mirrorMaxSizeMb)) << 20;
    o.olderDays = m.mirrorOlderDays;
    o.newerDays = m.mirrorNewerDays;
    o.skipHidden = m.mirrorSkipHidden;
    o.skipSystem = m.mirrorSkipSystem;
    o.run = m.mirrorRun;
    o.intervalMin = m.mirrorIntervalMin;
    o.dailyMinute = m.mirrorDailyMinute;
    o.notOnBattery = m.mirrorNotOnBattery;
    o.speed = m.mirrorSpeed;
    o.retryCount = m.mirrorRetryCount;
    o.retryWaitMs = m.mirrorRetryWaitSec * 1000;
    o.timeTolSec = m.mirrorTimeTolSec;
    o.ignoreDst = m.mirrorIgnoreDst;
    o.verifyHash = m.mirrorVerifyHash;
    o.compareHash = m.mirrorCompareHash;
    o.copyAcl = m.mirrorCopyAcl;
    o.stateFolder = stateFolder;
    return o;
}

std::wstring DefaultMirrorStateFolder(const std::wstring& linksFolder) {
    if (linksFolder.empty()) return {};
    return ParentDirOf(linksFolder) + L"\\Mirror";
}

}  // namespace korv
