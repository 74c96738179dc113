// Repairs of the ids of a configuration document just read: every id must be
// usable as one file-name component and unique across all configurations.
#pragma once

#include "core/config/Config.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace korv {

// Old area id to new area id.
using AreaIdMap = std::map<std::wstring, std::wstring>;

// The first change of each old id from the area reader's list of replaced ids:
// references to an id resolved to its first holder.
AreaIdMap FirstReplacements(const std::vector<ReplacedAreaId>& replaced);

// Rules whose "targetArea" is a key of the map get the new id.
void RetargetRules(std::vector<RuleRecord>& rules, const AreaIdMap& renamed);

// "profile-" + the smallest number from 1 on that `taken` does not hold.
std::wstring FreshProfileId(const std::set<std::wstring>& taken);

// Configuration ids that are unsafe as a file-name component, or that an
// earlier configuration holds already, get fresh ids. The first holder of an id
// keeps it; `activeProfile` and the desktop bindings that named an unsafe id
// follow its first holder to the new id.
void RepairProfileIds(Config& cfg);

// Area ids that repeat anywhere in the document (the current areas first, then
// each stored configuration in list order) get fresh ids; the first holder
// keeps its id. When a configuration's own first holder of an id is renamed,
// that configuration's rules that target the id follow it; a repeat inside one
// list leaves the rules alone, since they resolved to the earlier area.
void RenumberRepeatedAreaIds(Config& cfg);

}  // namespace korv
