#include "core/config/ConfigIds.h"

#include "core/config/Ids.h"

#include <map>
#include <utility>
#include <vector>

namespace korv {

namespace {

using IdMap = AreaIdMap;

void RenumberList(std::vector<AreaCfg>& areas, std::vector<RuleRecord>& rules, std::set<std::wstring>& taken,
                  std::set<std::wstring>& seen) {
    std::set<std::wstring> seenHere;
    IdMap renamed;
    for (AreaCfg& a : areas) {
        const bool safe = IsSafeIdComponent(a.id);
        if (safe && seen.insert(a.id).second) {
            seenHere.insert(a.id);
            continue;
        }
        std::wstring old = std::move(a.id);
        a.id = FreshAreaId(taken);
        taken.insert(a.id);
        seen.insert(a.id);
        if (seenHere.insert(old).second) renamed.emplace(std::move(old), a.id);
    }
    RetargetRules(rules, renamed);
}

}  // namespace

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
    if (standIn.size() != areas.size()) return renamed;

    std::set<std::wstring> held;
    std::set<std::wstring> taken;
    for (size_t i = 0; i < areas.size(); ++i) {
        taken.insert(areas[i].id);
        if (!standIn[i]) held.insert(areas[i].id);
    }
    for (size_t i = 0; i < areas.size(); ++i) {
        if (!standIn[i]) continue;
        if (held.count(areas[i].id)) {
            areas[i].id = FreshAreaId(taken);
            taken.insert(areas[i].id);
        }
        if (storedIds[i] && !storedIds[i]->empty()) renamed.emplace(*storedIds[i], areas[i].id);
    }
    return renamed;
}

void RetargetRules(std::vector<RuleRecord>& rules, const AreaIdMap& renamed) {
    if (renamed.empty()) return;
    for (RuleRecord& r : rules) {
        auto it = renamed.find(r.targetArea);
        if (it != renamed.end()) r.targetArea = it->second;
    }
}

std::wstring FreshProfileId(const std::set<std::wstring>& taken) {
    for (unsigned long long n = 1;; ++n) {
        std::wstring id = L"profile-" + std::to_wstring(n);
        if (!taken.count(id)) return id;
    }
}

void RepairProfileIds(Config& cfg) {
    std::set<std::wstring> taken;
    for (const Profile& p : cfg.profiles)
        taken.insert(p.id);
    std::set<std::wstring> seen;
    IdMap moved;
    for (Profile& p : cfg.profiles) {
        const bool safe = IsSafeIdComponent(p.id);
        if (safe && seen.insert(p.id).second) continue;
        std::wstring old = std::move(p.id);
        p.id = FreshProfileId(taken);
        taken.insert(p.id);
        seen.insert(p.id);
        if (!safe) moved.emplace(std::move(old), p.id);  // emplace keeps the first holder
    }
    if (moved.empty()) return;
    if (auto it = moved.find(cfg.activeProfile); it != moved.end()) cfg.activeProfile = it->second;
    for (auto& [desktop, profile] : cfg.desktopProfiles) {
        if (auto it = moved.find(profile); it != moved.end()) profile = it->second;
    }
}

void RenumberRepeatedAreaIds(Config& cfg) {
    std::set<std::wstring> taken;
    for (const AreaCfg& a : cfg.areas)
        taken.insert(a.id);
    for (const Profile& p : cfg.profiles)
        for (const AreaCfg& a : p.areas)
            taken.insert(a.id);
    std::set<std::wstring> seen;
    RenumberList(cfg.areas, cfg.rules, taken, seen);
    for (Profile& p : cfg.profiles)
        RenumberList(p.areas, p.rules, taken, seen);
}

}  // namespace korv
