// The two-way state of a pair: what both folders held after its last pass,
// so that the next pass can tell a deletion on one side from a new file on
// the other. Kept in memory as a map, on disk as the pair's ".sync" file.
#pragma once

#include "mirror/engine/FolderIdentity.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korv {

struct SyncStateEntry {
    bool isFolder = false;
    uint64_t size = 0;       // 0 for folders
    uint64_t writeTime = 0;  // FILETIME

    bool operator==(const SyncStateEntry&) const = default;
};

// Relative path (as the walker records it: lower-cased) -> entry, in ordinal
// order of the UTF-16 code units.
using SyncStateMap = std::map<std::wstring, SyncStateEntry>;

// One change recorded by a two-way walk.
struct SyncStateUpdate {
    std::wstring relPath;
    bool removed = false;  // the path and everything below it leave the state
    SyncStateEntry entry;  // when not removed

    bool operator==(const SyncStateUpdate&) const = default;
};

// The folders a state was recorded for: the identities of both roots at the
// end of that pass. None for a root whose identity could not be read, and for
// both in a file written before they were kept.
struct SyncRoots {
    std::optional<FolderIdentity> source;
    std::optional<FolderIdentity> target;

    bool operator==(const SyncRoots&) const = default;
};

// False, with an empty map, when the file cannot be read, is empty or lacks
// the header line; damaged lines are skipped one by one. *roots (when given)
// gets the roots line, none of it when the file has none.
bool ReadSyncState(const std::wstring& path, SyncStateMap& out, SyncRoots* roots = nullptr);
// Written to the file's ".tmp" and moved over it; false when that fails. A
// path keeps what UTF-8 cannot carry (a lone surrogate of a name) as '|' and
// four hexadecimal digits, and '|' itself so; ReadSyncState reads them back.
// The roots go into a line after the header that an entry line can never be
// (its first TAB is not its second character), so that readers which know no
// roots line skip it.
bool WriteSyncState(const std::wstring& path, const SyncStateMap& map, const SyncRoots& roots = {});
// Applies the updates in order; a full pass starts from an empty map.
void MergeSyncState(SyncStateMap& map, const std::vector<SyncStateUpdate>& updates, bool fullRescan);
// The decimal digits at the start of the text; 0 without any. Further
// characters (a blank, a sign, a letter) end the number.
uint64_t LeadingDecimal(std::wstring_view text);

}  // namespace korv
