// The two-way state of a pair: what both folders held after its last pass,
// so that the next pass can tell a deletion on one side from a new file on
// the other. Kept in memory as a map, on disk as the pair's ".sync" file.
#pragma once

#include <cstdint>
#include <map>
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

// False, with an empty map, when the file cannot be read, is empty or lacks
// the header line; damaged lines are skipped one by one.
bool ReadSyncState(const std::wstring& path, SyncStateMap& out);
// Written to the file's ".tmp" and moved over it; false when that fails. A
// path keeps what UTF-8 cannot carry (a lone surrogate of a name) as '|' and
// four hexadecimal digits, and '|' itself so; ReadSyncState reads them back.
bool WriteSyncState(const std::wstring& path, const SyncStateMap& map);
// Applies the updates in order; a full pass starts from an empty map.
void MergeSyncState(SyncStateMap& map, const std::vector<SyncStateUpdate>& updates, bool fullRescan);
// The decimal digits at the start of the text; 0 without any. Further
// characters (a blank, a sign, a letter) end the number.
uint64_t LeadingDecimal(std::wstring_view text);

}  // namespace korv
