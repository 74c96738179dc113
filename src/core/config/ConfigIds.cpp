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

AreaIdMap FirstReplacements(const std::vector<ReplacedAreaId>& replaced) {
    AreaIdMap map;
    for (const ReplacedAreaId& r : replaced)
        map.emplace(r.oldId, r.newId);
    return map;
}

void RetargetRules(std::vector<RuleRecord>& rules, const AreaIdMap& renamed) {
    if (renamed.empty()) return;
    for (RuleRecord& r : rules) {
        JsonValue* target = r.IsObject() ? r.Find(L"targetArea") : nullptr;
        if (!target || !target->IsString()) continue;
        auto it = renamed.find(target->AsString());
        if (it != renamed.end()) *target = JsonValue::MakeString(it->second);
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
