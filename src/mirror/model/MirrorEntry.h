// What the walkers know of one file or folder on one side of a pair, and the
// listing of one folder.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace korv {

// Why a listed name cannot be mirrored safely; the walkers report such an
// entry as unsyncable instead of copying or deleting it.
enum class MirrorNameIssue : uint8_t {
    None,
    // Another name of the same folder differs from it only in letter case (a
    // case-sensitive folder): the listing holds one of them, and a path
    // reaches either.
    CaseClash,
    // Win32 reads the name as another file, or cannot name it: a device
    // ("nul", "CON.txt", "COM1"), a trailing dot or blank, which Win32 drops,
    // a ':' or another character no Win32 name holds (IsWin32AliasName, core/SafeFileName.h).
    Win32Alias,
};

// A default entry stands for a missing one.
struct MirrorEntry {
    bool exists = false;
    bool isFolder = false;
    bool isReparse = false;  // junctions, symbolic links and other reparse points
    bool failed = false;     // the lookup failed for another reason than a missing entry
    uint64_t size = 0;       // 0 for folders
    uint64_t writeTime = 0;  // FILETIME, 100-ns units since 1601, UTC
    uint32_t attributes = 0;
    MirrorNameIssue nameIssue = MirrorNameIssue::None;  // set by listings only

    bool operator==(const MirrorEntry&) const = default;
};

// Lower-cased name -> (name as spelled on disk, entry), in ordinal order of the
// lower-cased names.
using MirrorListing = std::map<std::wstring, std::pair<std::wstring, MirrorEntry>>;

}  // namespace korv
