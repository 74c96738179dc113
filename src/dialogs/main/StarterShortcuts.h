// The first three areas of a fresh starter layout filled with shortcuts to
// installed programs: office programs, games and Windows tools, in name order,
// at most 14 each.
#pragma once

#include "core/config/AreaCfg.h"
#include "dialogs/main/EntryIndex.h"

#include <string>
#include <vector>

namespace korv {

constexpr size_t kStarterShortcutLimit = 14;

// Nothing with fewer than three areas (and then the index is not asked);
// otherwise the entries of the program-entry index, waiting for its first
// build. The caller saves.
void CreateStarterShortcuts(std::vector<AreaCfg>& areas, const std::wstring& linksFolder);
// The same with that index instead of the program's one.
void CreateStarterShortcuts(std::vector<AreaCfg>& areas, const std::wstring& linksFolder, EntryIndex& index);

// The same over these entries, in their order.
void AddStarterShortcuts(std::vector<AreaCfg>& areas, const std::wstring& linksFolder, const EntryList& entries);

}  // namespace korv
