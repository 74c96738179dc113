// The texts and figures that every mirror screen shows alike: mode, schedule,
// time to the next pass, warnings about a pair's settings, Win32 errors, the
// run history, past throughput and a copy-time estimate. UI texts come in the
// current language.
#pragma once

#include "core/ErrorText.h"
#include "mirror/engine/PairStateFiles.h"
#include "mirror/model/MirrorNames.h"
#include "mirror/model/MirrorOptions.h"
#include "mirror/model/MirrorPair.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

// In the order CheckPairWarnings reports them.
enum class PairWarning : int {
    SameOrNested = 0,
    SourceMissing = 1,
    PermanentTwoWay = 2,
    TargetNotEmpty = 3,
    GuardOff = 4,
};

std::wstring MirrorModeText(MirrorMode mode);
std::wstring ScheduleText(const MirrorOptions& options);
// A relative time for the milliseconds until the next pass.
std::wstring NextRunText(int64_t ms);
// `lookAtDisk` false: only what the settings alone tell (no source or target
// lookups).
std::vector<PairWarning> CheckPairWarnings(const MirrorOptions& options, const MirrorPair& pair, bool lookAtDisk);
std::wstring PairWarningText(PairWarning kind);
// One block per pair: a header, a line per listed pass (newest first) and its
// error lines; records[i] belongs to pairs[i]. CR LF line ends.
std::wstring RunHistoryText(const std::vector<MirrorPair>& pairs,
                            const std::vector<std::vector<MirrorRunRecord>>& records, bool problemsOnly);
// Bytes per second over the newest 10 passes that copied at least 1 MiB in at
// least 500 ms; 0 when none did.
double AverageThroughput(const std::vector<MirrorRunRecord>& records);
// Slow or unknown rates (up to 1 MiB/s) count as 40 MiB/s; 8 ms per operation.
double EstimateCopySeconds(uint64_t bytes, int32_t operations, double bytesPerSecond);

// The history's size text: "%llu B", "%.1f KB", "%.1f MB" up to 1 GiB - 1, then "%.2f GB".
std::wstring RunSizeText(uint64_t bytes);
// "%lld s" up to 59 s, else "%lld:%02lld min".
std::wstring RunDurationText(int64_t seconds);

}  // namespace korv
