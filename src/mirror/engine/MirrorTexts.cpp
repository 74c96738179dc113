/*
 * Turns mirror settings, run records and times into display text, and works out pair warnings and
 * copy-time estimates. CheckPairWarnings yields kinds that PairWarningText puts into words,
 * AverageThroughput gives a rate that EstimateCopySeconds can take, 0 included, and RunHistoryText
 * builds its lines from the stamp, size and duration texts. The interval and the daily minute are
 * limited to the same ranges as in NextDueTime, so the schedule shown agrees with the due times.
 * No state is kept between calls.
 */
#include "mirror/engine/MirrorTexts.h"

#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"
#include "mirror/engine/PairRoots.h"

#include "core/LocalZone.h"
#include "core/PortablePath.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <algorithm>

namespace korv {

namespace {

constexpr uint64_t kMiB = 1048576;
constexpr double kFallbackRate = 41943040.0;  // 40 MiB/s
constexpr double kSecondsPerOp = 0.008;
constexpr size_t kThroughputRecords = 10;
constexpr uint64_t kUnixEpochFileTime = 116444736000000000ull;

bool TargetHasEntries(const std::wstring& folder) {
    WIN32_FIND_DATAW data{};
    // LongPathForm comes after the "*" is joined, since the added characters can carry the path
    // over the length limit.
    HANDLE h = FindFirstFileExW(LongPathForm(JoinMirrorPath(folder, L"*")).c_str(), FindExInfoBasic, &data,
                                FindExSearchNameMatch, nullptr, 0);
    // A folder that cannot be opened counts as having no entries, so it raises no TargetNotEmpty
    // warning.
    if (h == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    do {
        const std::wstring_view name = data.cFileName;
        // "." and ".." are listed even in an empty folder and must not count as content.
        if (name != L"." && name != L"..") found = true;
    } while (!found && FindNextFileW(h, &data));
    FindClose(h);
    return found;
}

std::wstring StampText(int64_t ms) {
    // A millisecond is 10000 ticks of 100 ns. Negative times are raised to 0, which keeps the cast
    // to unsigned from wrapping.
    const uint64_t ft = kUnixEpochFileTime + static_cast<uint64_t>(std::max<int64_t>(ms, 0)) * 10000;
    SYSTEMTIME t{};
    if (!LocalTimeOf(ft, t)) return L"";
    return fw::FormatText(L"%04u-%02u-%02u %02u:%02u:%02u", {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond});
}

}  // namespace

std::wstring MirrorModeText(MirrorMode mode) {
    if (mode == kMirrorModeUpdate) return Tr(761);
    if (mode == kMirrorModeTwoWay) return Tr(762);
    return Tr(760);
}

std::wstring ScheduleText(const MirrorOptions& options) {
    switch (options.run) {
        case kRunInterval:
            return fw::FormatText(Tr(764), {std::max(options.intervalMin, 1)});
        case kRunDaily: {
            // 1260 gives "21:00"; the upper limit 1439 is the last minute of the day, "23:59".
            const int m = std::clamp(options.dailyMinute, 0, 1439);
            return fw::FormatText(Tr(765), {fw::FormatText(L"%02d:%02d", {m / 60, m % 60})});
        }
        case kRunStart:
            return Tr(766);
        case kRunManual:
            return Tr(767);
        default:
            return Tr(763);
    }
}

std::wstring NextRunText(int64_t ms) {
    if (ms <= 0) return Tr(895);
    if (ms < 60000) return Tr(891);
    // Rounds up to whole minutes: 60001 ms counts as 2.
    const int64_t m = (ms + 59999) / 60000;
    if (m < 60) return fw::FormatText(Tr(892), {m});
    // From two days on, whole days are shown. The same round-up to minutes applies first, so
    // 172740001 ms already gives 2.
    if (m >= 2880) return fw::FormatText(Tr(894), {(ms + 59999) / 86400000});
    const int64_t h = m / 60;
    if (m % 60 == 0) return fw::FormatText(Tr(897), {h});
    // For m = 125 this passes 2 and 5.
    return fw::FormatText(Tr(893), {h, m - 60 * h});
}

std::vector<PairWarning> CheckPairWarnings(const MirrorOptions& options, const MirrorPair& pair, bool lookAtDisk) {
    std::vector<PairWarning> out;
    const std::wstring src = ExpandPortablePath(pair.src);
    const std::wstring dst = ExpandPortablePath(pair.dst);
    // Looking at the disk, the folders are compared as the engine compares
    // them, whatever names reach them.
    const bool nested = lookAtDisk ? CheckPairRoots(src, dst) == PairRootsCheck::Nested
                                   : IsSameOrInside(src, dst) || IsSameOrInside(dst, src);
    if (!src.empty() && !dst.empty() && nested) out.push_back(PairWarning::SameOrNested);
    if (lookAtDisk && !src.empty()) {
        const MirrorEntry e = MirrorFileInfo(src);
        if (!e.exists || !e.isFolder) out.push_back(PairWarning::SourceMissing);
    }
    const bool twoWay = options.mode == kMirrorModeTwoWay;
    // Two-way mode counts as deleting whatever deleteExtra says; update mode does not, even with
    // deleteExtra set.
    const bool deletions = twoWay || (options.mode == kMirrorModeMirror && options.deleteExtra);
    if (twoWay && options.deleteMode == kDeletePermanent) out.push_back(PairWarning::PermanentTwoWay);
    // TargetHasEntries stands last so that the folder is read only when every other condition
    // holds.
    if (lookAtDisk && !twoWay && deletions && options.deleteMode == kDeletePermanent && !dst.empty() &&
        TargetHasEntries(dst)) {
        out.push_back(PairWarning::TargetNotEmpty);
    }
    // One limit above zero is enough to keep this warning away.
    if (deletions && options.guardMaxFiles == 0 && options.guardPercent == 0) out.push_back(PairWarning::GuardOff);
    return out;
}

std::wstring PairWarningText(PairWarning kind) {
    switch (kind) {
        case PairWarning::SameOrNested:
            return Tr(811);
        case PairWarning::SourceMissing:
            return Tr(809);
        case PairWarning::PermanentTwoWay:
            return Tr(813);
        case PairWarning::TargetNotEmpty:
            return Tr(814);
        default:
            return Tr(815);
    }
}

std::wstring RunSizeText(uint64_t bytes) {
    if (bytes < 1024) return fw::FormatText(L"%llu B", {bytes});
    if (bytes < kMiB) return fw::FormatText(L"%.1f KB", {static_cast<double>(bytes) / 1024.0});
    if (bytes <= 1073741823ull) return fw::FormatText(L"%.1f MB", {static_cast<double>(bytes) / 1048576.0});
    return fw::FormatText(L"%.2f GB", {static_cast<double>(bytes) / 1073741824.0});
}

std::wstring RunDurationText(int64_t seconds) {
    if (seconds <= 59) return fw::FormatText(L"%lld s", {seconds});
    // 125 seconds gives "2:05 min".
    return fw::FormatText(L"%lld:%02lld min", {seconds / 60, seconds % 60});
}

std::wstring RunHistoryText(const std::vector<MirrorPair>& pairs,
                            const std::vector<std::vector<MirrorRunRecord>>& records, bool problemsOnly) {
    std::wstring out;
    for (size_t i = 0; i < pairs.size(); ++i) {
        out += fw::FormatText(Tr(677), {pairs[i].src, pairs[i].dst}) + L"\r\n";
        bool listed = false;
        // records may be shorter than pairs; a pair without a list still gets its header and the
        // line for an empty history.
        if (i < records.size()) {
            for (const MirrorRunRecord& r : records[i]) {
                if (problemsOnly && r.errors <= 0 && !r.failed) continue;
                listed = true;
                // The end can lie before the start when the system clock was set back; that counts
                // as 0 s.
                const int64_t d = std::max<int64_t>(r.endMs - r.startMs, 0) / 1000;
                out += fw::FormatText(Tr(673), {StampText(r.startMs), r.copied, r.deleted, r.skipped, r.errors,
                                                RunSizeText(r.bytes), RunDurationText(d)});
                if (r.held) out += L" · " + fw::FormatText(Tr(674), {r.heldCount});
                if (r.failed) out += std::wstring(L" · ") + Tr(675);
                out += L"\r\n";
                for (const auto& [code, path] : r.errorList)
                    out += fw::FormatText(Tr(676), {path, Win32ErrorText(static_cast<uint32_t>(code))}) + L"\r\n";
            }
        }
        if (!listed) out += std::wstring(L"  ") + Tr(672) + L"\r\n";
        out += L"\r\n";
    }
    return out;
}

double AverageThroughput(const std::vector<MirrorRunRecord>& records) {
    double bytes = 0;
    double seconds = 0;
    size_t counted = 0;
    for (const MirrorRunRecord& r : records) {
        if (counted == kThroughputRecords) break;
        // Passes left out here do not use up one of the ten places, so older ones can still fill
        // them.
        if (r.bytes < kMiB || r.endMs < r.startMs + 500) continue;
        bytes += static_cast<double>(r.bytes);
        seconds += static_cast<double>(r.endMs - r.startMs) / 1000.0;
        ++counted;
    }
    // Dividing the totals weights passes by their duration: 300 MiB in 3 s and 10 MiB in 1 s give
    // 77.5 MiB/s, not the 55 MiB/s mean of the two rates.
    return seconds > 0 ? bytes / seconds : 0;
}

double EstimateCopySeconds(uint64_t bytes, int32_t operations, double bytesPerSecond) {
    // Also catches the 0 that AverageThroughput returns without usable passes, which must not
    // become the divisor.
    const double rate = bytesPerSecond > static_cast<double>(kMiB) ? bytesPerSecond : kFallbackRate;
    // 400 MiB in 100 operations at the fallback rate: 10 s + 0.8 s = 10.8 s.
    return static_cast<double>(bytes) / rate + static_cast<double>(std::max(operations, 0)) * kSecondsPerOp;
}

}  // namespace korv
