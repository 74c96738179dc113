/*
 * Decides which entries the mirror leaves alone and when two write times count as different, and
 * works out the options that hold for one pair. SkipEntry asks the name rules first (partial
 * copies, exclude patterns, the versions folder) and only then IsFilteredEntry, which looks at
 * attributes, include patterns, size and age. EffectivePairOptions lays a pair's own settings over
 * a copy of the area's, and its last steps depend on the values set before them.
 */
#include "mirror/model/MirrorOptions.h"

#include "mirror/model/MirrorPatterns.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"

#include <algorithm>

namespace korv {

namespace {

// FILETIME counts units of 100 ns: 10,000,000 to the second, and 86,400 times that to the day.
constexpr uint64_t kFileTimeDay = 864000000000ull;
constexpr uint64_t kFileTimeSecond = 10000000ull;
constexpr uint64_t kFileTimeHour = 3600 * kFileTimeSecond;

// "_Versionen" at the pair root, or a path below it.
bool IsVersionsPath(const std::wstring& relPath) {
    const size_t n = std::char_traits<wchar_t>::length(kVersionsFolderName);
    // A longer name must go on with a backslash: "_versionen\a.txt" matches, "_Versionen2" does
    // not.
    if (relPath.size() < n || (relPath.size() > n && relPath[n] != L'\\')) return false;
    return ToLower(relPath.substr(0, n)) == ToLower(kVersionsFolderName);
}

}  // namespace

bool MirrorOptions::IsExcluded(const std::wstring& relPath) const { return MatchesAnyPattern(excludes, relPath); }

bool MirrorOptions::IsFilteredEntry(const std::wstring& relPath, const MirrorEntry& source,
                                    const MirrorEntry& target) const {
    auto hiddenOrSystem = [&](const MirrorEntry& e) {
        return e.exists && ((skipHidden && (e.attributes & FILE_ATTRIBUTE_HIDDEN)) ||
                            (skipSystem && (e.attributes & FILE_ATTRIBUTE_SYSTEM)));
    };
    if (hiddenOrSystem(source) || hiddenOrSystem(target)) return true;
    const MirrorEntry& e = source.exists ? source : target;
    // Folders leave here, so only their attributes can filter them; patterns, sizes and ages are
    // for files.
    if (!e.exists || e.isFolder) return false;
    if (!includes.empty() && !MatchesAnyPattern(includes, relPath)) return true;
    if (minSizeBytes > 0 && e.size < minSizeBytes) return true;
    if (maxSizeBytes > 0 && e.size > maxSizeBytes) return true;
    if (olderDays > 0 || newerDays > 0) {
        const uint64_t now = NowFileTime();
        // A write time in the future counts as age 0; the plain unsigned difference would wrap
        // round to a huge age.
        const uint64_t age = now > e.writeTime ? now - e.writeTime : 0;
        if (olderDays > 0 && age < static_cast<uint64_t>(olderDays) * kFileTimeDay) return true;
        if (newerDays > 0 && age > static_cast<uint64_t>(newerDays) * kFileTimeDay) return true;
    }
    return false;
}

bool MirrorOptions::SkipEntry(const std::wstring& relPath, const MirrorEntry& source, const MirrorEntry& target) const {
    if (relPath.empty()) return false;
    // A copy of ours that is not complete yet, or that a crash cut short.
    if (IsPartialCopyName(FileNameOf(relPath))) return true;
    if (IsExcluded(relPath)) return true;
    // The target's versions folder is never deleted, copied back or mirrored;
    // a source's own folder of that name is mirrored in the other cases.
    if (IsVersionsPath(relPath) && (deleteMode == kDeleteVersions || mode == kMirrorModeTwoWay || !source.exists)) {
        return true;
    }
    return IsFilteredEntry(relPath, source, target);
}

bool MirrorOptions::TimesDiffer(uint64_t a, uint64_t b) const {
    const uint64_t d = a > b ? a - b : b - a;
    const uint64_t tol = static_cast<uint64_t>(std::max(timeTolSec, 0)) * kFileTimeSecond;
    if (d <= tol) return false;
    if (!ignoreDst) return true;
    // A gap of one hour, give or take the tolerance, counts as equal too. With a tolerance of 2 s,
    // a gap of 3601 s is 1 s off the hour and passes as the same time, while 3603 s is 3 s off and
    // differs.
    const uint64_t offHour = d > kFileTimeHour ? d - kFileTimeHour : kFileTimeHour - d;
    return offHour > tol;
}

MirrorOptions EffectivePairOptions(const MirrorOptions& area, const MirrorPair& pair) {
    MirrorOptions o = area;
    if (pair.deleteExtra) o.deleteExtra = *pair.deleteExtra;
    if (pair.deleteMode) o.deleteMode = *pair.deleteMode;
    // A pair's own lists replace the area's; they are not merged.
    if (pair.excludes) o.excludes = ParsePatternList(*pair.excludes);
    if (pair.includes) o.includes = ParsePatternList(*pair.includes);
    if (pair.mode) o.mode = *pair.mode;
    if (pair.conflict) o.conflict = *pair.conflict;
    if (pair.run) o.run = *pair.run;
    if (pair.speed) o.speed = *pair.speed;
    // Needs the speed settled above. A throttle already set stands; only a zero one takes the
    // low-speed limit.
    if (o.throttleBytesPerSec == 0 && o.speed == kSpeedLow) o.throttleBytesPerSec = kLowSpeedBytesPerSec;
    if (pair.intervalMin) o.intervalMin = std::max(*pair.intervalMin, 1);
    if (pair.dailyMinute) o.dailyMinute = std::clamp(*pair.dailyMinute, 0, 1439);
    // Comes after the mode is final, because these two modes overrule deleteExtra from both the
    // area and the pair.
    if (o.mode == kMirrorModeUpdate) o.deleteExtra = false;
    if (o.mode == kMirrorModeTwoWay) o.deleteExtra = true;
    return o;
}

}  // namespace korv
