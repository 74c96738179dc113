// Repairs of the ids of a configuration document just read: every id must be
// usable as one file-name component and unique across all configurations.
#pragma once

#include "core/config/Config.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace korv {

// Old area id to new area id.
using AreaIdMap = std::map<std::wstring, std::wstring>;

// Fresh ids: the prefix + the smallest number from 1 on that no id taken so far
// holds. Taken ids are never given back, so each search goes on where the last
// one stopped and a whole repair stays linear in the number of ids.
class FreshIdSource {
public:
    explicit FreshIdSource(std::wstring prefix) : m_prefix(std::move(prefix)) {}

    void Take(const std::wstring& id) { m_taken.insert(id); }
    // The id returned is taken as well.
    std::wstring Next();

private:
    std::wstring m_prefix;
    std::unordered_set<std::wstring> m_taken;
    uint64_t m_next = 1;
};

// `areas` holds exactly the records the area reader made of `array`. A record
// whose stored id was missing or unsafe stands in as "area-" + its position;
// where another record was stored with that very id, the holder keeps it and
// the stand-in gets a fresh id. Returns each unsafe stored id (first change)
// with the id its record has now, for the references to follow.
AreaIdMap SettleStandInAreaIds(const JsonValue* array, std::vector<AreaCfg>& areas);

// Rules whose "targetArea" is a key of the map get the new id.
void RetargetRules(std::vector<RuleRecord>& rules, const AreaIdMap& renamed);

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

// Areas about to become the active configuration's (a loaded arrangement)
// whose ids a stored configuration holds get fresh ids. Otherwise the next
// read would keep the id for the active area and renumber the stored one,
// whose notes folder would then change hands.
void RenumberAreasHeldElsewhere(const Config& cfg, std::vector<AreaCfg>& incoming);

// Removes the desktop bindings that name no configuration.
void DropUnknownDesktopBindings(Config& cfg);

}  // namespace korv
