// The effective settings of one pair, with the filters and the time comparison
// that the walkers apply entry by entry.
#pragma once

#include "mirror/model/MirrorEntry.h"
#include "mirror/model/MirrorNames.h"
#include "mirror/model/MirrorPair.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

// Copies of speed low are throttled to this many bytes per second (5 MiB/s).
constexpr uint64_t kLowSpeedBytesPerSec = 5242880;

struct MirrorOptions {
    std::vector<std::wstring> excludes;  // already split (ParsePatternList)
    bool deleteExtra = false;
    int32_t settleMs = 30000;  // the engine reads the area-wide value only
    DeleteMode deleteMode = kDeletePermanent;
    int32_t keepDays = 30;  // 0 = no age limit for version snapshots
    int32_t keepCount = 0;  // 0 = no count limit
    int32_t guardMaxFiles = 100;
    int32_t guardPercent = 25;
    MirrorMode mode = kMirrorModeMirror;
    ConflictRule conflict = kConflictNewer;
    std::vector<std::wstring> includes;  // when not empty, only files matching one are synchronised
    uint64_t minSizeBytes = 0;           // 0 = off
    uint64_t maxSizeBytes = 0;           // 0 = off
    int32_t olderDays = 0;               // only files older than this; 0 = off
    int32_t newerDays = 0;               // only files at most this old; 0 = off
    bool skipHidden = false;
    bool skipSystem = false;
    RunMode run = kRunContinuous;
    int32_t intervalMin = 60;  // below 1 counts as 1
    int32_t dailyMinute = 120;
    bool notOnBattery = false;
    MirrorSpeed speed = kSpeedNormal;
    uint64_t throttleBytesPerSec = 0;  // 0 = unlimited
    int32_t retryCount = 3;
    int32_t retryWaitMs = 10000;
    int32_t timeTolSec = 2;  // negative counts as 0
    bool ignoreDst = false;
    bool verifyHash = false;
    bool compareHash = false;
    bool copyAcl = false;
    std::wstring stateFolder;  // the per-pair log, run marker and state files

    bool operator==(const MirrorOptions&) const = default;

    // MatchesAnyPattern on the excludes.
    bool IsExcluded(const std::wstring& relPath) const;
    // Taken out by the hidden and system settings (either side), or, for a
    // file, by the includes, the sizes or the ages.
    bool IsFilteredEntry(const std::wstring& relPath, const MirrorEntry& source, const MirrorEntry& target) const;
    // Excluded, a versions folder this pair keeps to itself, or filtered. The
    // pair root (an empty path) never is.
    bool SkipEntry(const std::wstring& relPath, const MirrorEntry& source, const MirrorEntry& target) const;
    // Write times (FILETIME) that differ beyond the tolerance; with ignoreDst
    // a difference of one hour within the tolerance counts as equal.
    bool TimesDiffer(uint64_t a, uint64_t b) const;
};

// The area-wide options with the pair's overrides applied.
MirrorOptions EffectivePairOptions(const MirrorOptions& area, const MirrorPair& pair);

}  // namespace korv
