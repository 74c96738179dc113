/*
 * Gives unusable or clashing profile and area ids new values and lets the references to them
 * follow. Functions that hand out new ids first load the existing ones into a FreshIdSource, so a
 * new id cannot collide with one met later in the walk. Old-to-new maps then carry the change on:
 * RetargetRules applies them to rules, RepairProfileIds to the active profile and the desktop
 * bindings. DropUnknownDesktopBindings has to run after RepairProfileIds, or bindings that could
 * still follow a renamed profile would be lost.
 */
#include "core/config/ConfigIds.h"

#include "core/config/Ids.h"

#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace korv {

namespace {

using IdMap = AreaIdMap;
using IdSet = std::unordered_set<std::wstring>;

// `seen` spans the lists of all calls, `seenHere` only this one. If an earlier list holds "area-1"
// and this one holds it twice, the two become "area-2" and "area-3", and rules aimed at "area-1"
// go to "area-2".
void RenumberList(std::vector<AreaCfg>& areas, std::vector<RuleRecord>& rules, FreshIdSource& fresh, IdSet& seen) {
    IdSet seenHere;
    IdMap renamed;
    for (AreaCfg& a : areas) {
        const bool safe = IsSafeIdComponent(a.id);
        if (safe && seen.insert(a.id).second) {
            seenHere.insert(a.id);
            continue;
        }
        std::wstring old = std::move(a.id);
        a.id = fresh.Next();
        seen.insert(a.id);
        // The insert fails when an earlier area of this list had the same old id, so rules stay
        // with that earlier area.
        if (seenHere.insert(old).second) renamed.emplace(std::move(old), a.id);
    }
    RetargetRules(rules, renamed);
}

}  // namespace

// With 1 and 3 taken, two calls give 2 and then 4.
std::wstring FreshIdSource::Next() {
    for (;; ++m_next) {
        std::wstring id = m_prefix + std::to_wstring(m_next);
        if (m_taken.insert(id).second) {
            ++m_next;
            return id;
        }
    }
}

AreaIdMap SettleStandInAreaIds(const JsonValue* array, std::vector<AreaCfg>& areas) {
    AreaIdMap renamed;
    if (!array || !array->IsArray()) return renamed;
    // One record per object element, in order: which ones stand in, and for
    // what stored text.
    std::vector<const std::wstring*> storedIds;
    std::vector<bool> standIn;
    for (const JsonValue& e : array->Elements()) {
        if (!e.IsObject()) continue;
        const JsonValue* id = e.Find(L"id");
        const bool safe = id && id->IsString() && IsSafeIdComponent(id->AsString());
        standIn.push_back(!safe);
        storedIds.push_back(id && id->IsString() ? &id->AsString() : nullptr);
    }
    // Without one record per object element the two lists cannot be paired by index, so nothing is
    // changed.
    if (standIn.size() != areas.size()) return renamed;

    IdSet held;
    FreshIdSource fresh(L"area-");
    for (size_t i = 0; i < areas.size(); ++i) {
        fresh.Take(areas[i].id);
        if (!standIn[i]) held.insert(areas[i].id);
    }
    for (size_t i = 0; i < areas.size(); ++i) {
        if (!standIn[i]) continue;
        if (held.count(areas[i].id)) areas[i].id = fresh.Next();
        // An empty stored id gets no entry, so rules with an empty target are not redirected.
        if (storedIds[i] && !storedIds[i]->empty()) renamed.emplace(*storedIds[i], areas[i].id);
    }
    return renamed;
}

void RetargetRules(std::vector<RuleRecord>& rules, const AreaIdMap& renamed) {
    if (renamed.empty()) return;
    for (RuleRecord& r : rules) {
        // One look-up per rule: with a to b and b to c in the map, a rule for a ends at b.
        auto it = renamed.find(r.targetArea);
        if (it != renamed.end()) r.targetArea = it->second;
    }
}

void RepairProfileIds(Config& cfg) {
    FreshIdSource fresh(L"profile-");
    for (const Profile& p : cfg.profiles)
        fresh.Take(p.id);
    IdSet seen;
    IdMap moved;
    for (Profile& p : cfg.profiles) {
        const bool safe = IsSafeIdComponent(p.id);
        if (safe && seen.insert(p.id).second) continue;
        std::wstring old = std::move(p.id);
        p.id = fresh.Next();
        seen.insert(p.id);
        // A usable but repeated id is not recorded, since references to it still resolve to its
        // first holder.
        if (!safe) moved.emplace(std::move(old), p.id);  // emplace keeps the first holder
    }
    if (moved.empty()) return;
    if (auto it = moved.find(cfg.activeProfile); it != moved.end()) cfg.activeProfile = it->second;
    for (auto& [desktop, profile] : cfg.desktopProfiles) {
        if (auto it = moved.find(profile); it != moved.end()) profile = it->second;
    }
}

void RenumberRepeatedAreaIds(Config& cfg) {
    FreshIdSource fresh(L"area-");
    for (const AreaCfg& a : cfg.areas)
        fresh.Take(a.id);
    for (const Profile& p : cfg.profiles)
        for (const AreaCfg& a : p.areas)
            fresh.Take(a.id);
    IdSet seen;
    RenumberList(cfg.areas, cfg.rules, fresh, seen);
    for (Profile& p : cfg.profiles)
        RenumberList(p.areas, p.rules, fresh, seen);
}

void RenumberAreasHeldElsewhere(const Config& cfg, std::vector<AreaCfg>& incoming) {
    FreshIdSource fresh(L"area-");
    IdSet elsewhere;
    for (const AreaCfg& a : cfg.areas)
        fresh.Take(a.id);
    for (const Profile& p : cfg.profiles)
        for (const AreaCfg& a : p.areas) {
            fresh.Take(a.id);
            // Ids of the current areas are only taken, not put here, so incoming areas may keep an
            // id the current ones use.
            elsewhere.insert(a.id);
        }
    for (const AreaCfg& a : incoming)
        fresh.Take(a.id);
    for (AreaCfg& a : incoming)
        if (elsewhere.count(a.id)) a.id = fresh.Next();
}

void DropUnknownDesktopBindings(Config& cfg) {
    IdSet known;
    for (const Profile& p : cfg.profiles)
        known.insert(p.id);
    std::erase_if(cfg.desktopProfiles, [&](const auto& binding) { return !known.count(binding.second); });
}

}  // namespace korv
