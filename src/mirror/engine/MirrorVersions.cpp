/*
 * Keeps replaced files in dated snapshot folders, thins those folders out by age and count, and
 * finds free names for conflict copies. The stamp that VersionStampNow writes is the one
 * SnapshotTime parses during pruning, so the two formats must change together. Stamps and the
 * current time are both local wall-clock readings turned into ticks without a zone, which makes
 * their difference meaningful on its own terms. A lookup that fails counts as a name in use
 * wherever a free name is sought.
 */
#include "mirror/engine/MirrorVersions.h"

#include "mirror/engine/MirrorDelete.h"
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"

#include "core/CivilCalendar.h"
#include "core/CivilDate.h"
#include "core/LocalZone.h"
#include "fw/Win32.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace korv {

namespace {

constexpr int kMaxVersionSuffix = 999;
constexpr int kMaxConflictCandidates = 99;
constexpr size_t kStampLength = 17;
constexpr uint64_t kFileTimeDay = 864000000000ull;
constexpr uint64_t kFileTimeSecond = 10000000ull;
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ull;

// A format with fewer than six conversions simply ignores the surplus arguments, so dates and full
// stamps share this helper.
std::wstring Format(const wchar_t* format, unsigned a, unsigned b, unsigned c, unsigned d = 0, unsigned e = 0,
                    unsigned f = 0) {
    wchar_t text[40];
    std::swprintf(text, 40, format, a, b, c, d, e, f);
    return text;
}

std::wstring LocalDateText() {
    const SYSTEMTIME t = LocalNow();
    return Format(L"%04u-%02u-%02u", t.wYear, t.wMonth, t.wDay);
}

// Wall-clock fields as a FILETIME count without any zone, after a check of
// the calendar of our own (the system's conversion may take impossible dates).
bool WallClockTicks(int year, int month, int day, int hour, int minute, int second, uint64_t& ticks) {
    // The month is checked before DaysInMonth is asked about it. Years before 1601 are refused
    // because FILETIME counts from there, which also keeps the tick count from going negative.
    if (year < 1601 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return false;
    }
    // Dates before 1970 give negative seconds, so the sum stays signed until the offset is added.
    // For 1970-01-02 00:00:00 it is 86400 seconds, hence 116444736000000000 + 864000000000 ticks.
    const int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    ticks =
        static_cast<uint64_t>(static_cast<int64_t>(kFileTimeOf1970) + seconds * static_cast<int64_t>(kFileTimeSecond));
    return true;
}

bool SnapshotTime(const std::wstring& name, uint64_t& ticks) {
    if (name.size() != kStampLength || name[4] != L'-' || name[7] != L'-' || name[10] != L'_') return false;
    // With digits proven at every other position, std::stoi below can neither throw nor accept a
    // sign or a blank.
    for (size_t i = 0; i < kStampLength; ++i) {
        if (i == 4 || i == 7 || i == 10) continue;
        if (name[i] < L'0' || name[i] > L'9') return false;
    }
    auto field = [&](size_t at, size_t length) { return std::stoi(name.substr(at, length)); };
    return WallClockTicks(field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(13, 2), field(15, 2), ticks);
}

}  // namespace

std::wstring VersionStampNow() {
    const SYSTEMTIME t = LocalNow();
    return Format(L"%04u-%02u-%02u_%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

bool MoveToVersionsFolder(const std::wstring& root, const std::wstring& relPath, MirrorRunStats& stats,
                          uint32_t* error) {
    if (stats.versionStamp.empty()) stats.versionStamp = VersionStampNow();
    const std::wstring first =
        JoinMirrorPath(JoinMirrorPath(JoinMirrorPath(root, kVersionsFolderName), stats.versionStamp), relPath);
    if (!EnsureMirrorFolder(ParentPath(first))) {
        if (error) *error = GetLastError();
        return false;
    }
    std::wstring destination = first;
    // Each round tests the name chosen in the round before: if the plain name is taken and ".2" is
    // free, n = 3 ends the loop. The last name, ".999", is not tested here.
    for (int n = 2; n <= kMaxVersionSuffix; ++n) {
        const MirrorEntry taken = MirrorFileInfo(destination);
        if (!taken.exists && !taken.failed) break;
        destination = first + L"." + std::to_wstring(n);
    }
    // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing destination, so an earlier
    // version is not overwritten even when the name was not tested or was taken meanwhile.
    if (!MoveFileExW(LongPathForm(JoinMirrorPath(root, relPath)).c_str(), LongPathForm(destination).c_str(),
                     MOVEFILE_COPY_ALLOWED)) {
        if (error) *error = GetLastError();
        return false;
    }
    return true;
}

int PruneVersionsFolder(const std::wstring& root, const MirrorOptions& options, MirrorControl* control) {
    // A limit of zero or less is switched off; with both off nothing is pruned.
    if (options.keepDays <= 0 && options.keepCount <= 0) return 0;
    const std::wstring folder = JoinMirrorPath(root, kVersionsFolderName);
    MirrorListing listing;
    if (!ScanMirrorFolder(folder, listing)) return 0;
    struct Snapshot {
        uint64_t time;
        std::wstring name;
    };
    std::vector<Snapshot> snapshots;
    for (const auto& [key, named] : listing) {
        uint64_t time = 0;
        // Links and names that are no valid stamp stay out of the list, and so also out of the
        // count that keepCount is compared with.
        if (named.second.isFolder && !named.second.isReparse && SnapshotTime(named.first, time))
            snapshots.push_back({time, named.first});
    }
    // Newest first makes the index the number of snapshots placed ahead: with keepCount 3, indexes
    // 0 to 2 stay and 3 onwards go.
    std::sort(snapshots.begin(), snapshots.end(), [](const Snapshot& a, const Snapshot& b) { return a.time > b.time; });
    const SYSTEMTIME t = LocalNow();
    uint64_t now = 0;
    WallClockTicks(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, now);
    const uint64_t ageLimit = static_cast<uint64_t>(std::max(options.keepDays, 0)) * kFileTimeDay;
    int deleted = 0;
    for (size_t j = 0; j < snapshots.size(); ++j) {
        const Snapshot& s = snapshots[j];
        const bool beyondCount = options.keepCount > 0 && j >= static_cast<size_t>(options.keepCount);
        // The subtraction is unsigned, so a stamp ahead of the clock must be ruled out first or it
        // would wrap to a huge age. With keepDays 30, an age of exactly 30 days is still kept.
        const bool tooOld = options.keepDays > 0 && s.time < now && now - s.time > ageLimit;
        if (!beyondCount && !tooOld) continue;
        if (!WaitWhilePaused(control)) break;
        if (DeleteTreePermanently(JoinMirrorPath(folder, s.name), control)) ++deleted;
    }
    // RemoveDirectoryW removes only an empty folder, so the versions folder goes with its last
    // entry and otherwise stays.
    if (deleted > 0) RemoveDirectoryW(LongPathForm(folder).c_str());
    return deleted;
}

std::wstring MakeConflictCopyName(const std::wstring& root, const std::wstring& relPath) {
    const std::wstring date = LocalDateText();
    const size_t sep = relPath.rfind(L'\\');
    const std::wstring folderPart = sep == std::wstring::npos ? std::wstring() : relPath.substr(0, sep + 1);
    const std::wstring name = sep == std::wstring::npos ? relPath : relPath.substr(sep + 1);
    const size_t dot = name.rfind(L'.');
    // A leading dot starts no extension: ".profile" is all stem, while "a.tar.gz" splits into
    // "a.tar" and ".gz".
    const bool hasExtension = dot != std::wstring::npos && dot != 0;
    const std::wstring stem = hasExtension ? name.substr(0, dot) : name;
    const std::wstring extension = hasExtension ? name.substr(dot) : std::wstring();
    for (int n = 1; n <= kMaxConflictCandidates; ++n) {
        const std::wstring number = n == 1 ? std::wstring() : L" " + std::to_wstring(n);
        const std::wstring candidate = folderPart + stem + L" (Konflikt " + date + number + L")" + extension;
        const MirrorEntry e = MirrorFileInfo(JoinMirrorPath(root, candidate));
        if (!e.exists && !e.failed) return candidate;
    }
    return folderPart + stem + L" (Konflikt)" + extension;
}

}  // namespace korv
