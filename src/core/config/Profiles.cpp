// Configurations: look-ups by id, adding, renaming, deleting and switching
// configurations, and moving or copying areas between them.
#include "core/config/Config.h"

#include "core/config/ConfigIds.h"

#include "fw/ClockSeam.h"
#include "fw/Win32.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace korv {

namespace {

const std::wstring kEmptyText;

// The first record of an area or profile list with the id.
template <typename List>
auto FindIn(List& list, const std::wstring& id) -> decltype(&list.front()) {
    for (auto& e : list)
        if (e.id == id) return &e;
    return nullptr;
}

bool ListHolds(const std::vector<AreaCfg>& areas, const std::wstring& id) { return FindIn(areas, id) != nullptr; }

// The id of the active configuration as EnsureDefaultProfile would leave it.
std::wstring EffectiveActiveId(const Config& cfg) {
    if (cfg.profiles.empty()) return L"profile-1";
    return cfg.FindProfile(cfg.activeProfile) ? cfg.activeProfile : cfg.profiles.front().id;
}

// How many areas of all configurations hold each id: what AreaIdExists says,
// without a scan of every list per question. The owner reports each area that
// leaves its list.
class AreaIdCounts {
public:
    explicit AreaIdCounts(const Config& cfg) {
        Count(cfg.areas);
        for (const Profile& p : cfg.profiles)
            Count(p.areas);
    }

    bool Holds(const std::wstring& id) const { return m_counts.count(id) != 0; }

    void Drop(const std::wstring& id) {
        auto it = m_counts.find(id);
        if (it != m_counts.end() && --it->second == 0) m_counts.erase(it);
    }

private:
    void Count(const std::vector<AreaCfg>& areas) {
        for (const AreaCfg& a : areas)
            ++m_counts[a.id];
    }

    std::unordered_map<std::wstring, size_t> m_counts;
};

// Ids for copies of areas: "area-" + a per-call counter + "-" + the tick
// count, tried again while any configuration or the copies not yet placed
// hold the id.
class CopyIdMaker {
public:
    explicit CopyIdMaker(const AreaIdCounts& inUse) : m_inUse(inUse) {}

    std::wstring Next() {
        for (;;) {
            std::wstring id = L"area-" + std::to_wstring(m_n++) + L"-" + std::to_wstring(fw::TickCount());
            if (!m_inUse.Holds(id) && m_given.insert(id).second) return id;
        }
    }

private:
    const AreaIdCounts& m_inUse;
    unsigned long long m_n = 1;
    std::unordered_set<std::wstring> m_given;
};

void ResetRunningState(AreaCfg& a) {
    a.swElapsedMs = 0;
    a.swStartedAt = 0;
    a.swLaps.clear();
    a.cdEndsAt = 0;
    a.cdRemainingMs = -1;
}

}  // namespace

AreaCfg* Config::FindArea(const std::wstring& id) { return FindIn(areas, id); }
const AreaCfg* Config::FindArea(const std::wstring& id) const { return FindIn(areas, id); }
Profile* Config::FindProfile(const std::wstring& id) { return FindIn(profiles, id); }
const Profile* Config::FindProfile(const std::wstring& id) const { return FindIn(profiles, id); }

RuleRecord* Config::FindRule(const std::wstring& id) {
    return const_cast<RuleRecord*>(static_cast<const Config*>(this)->FindRule(id));
}

const RuleRecord* Config::FindRule(const std::wstring& id) const {
    for (const RuleRecord& r : rules)
        if (r.id == id) return &r;
    return nullptr;
}

bool Config::AreaIdExists(const std::wstring& id) const {
    if (ListHolds(areas, id)) return true;
    for (const Profile& p : profiles)
        if (ListHolds(p.areas, id)) return true;
    return false;
}

const std::wstring& Config::ActiveProfileName() const {
    const Profile* p = FindProfile(activeProfile);
    return p ? p->name : kEmptyText;
}

std::vector<AreaCfg>* Config::ProfileAreas(const std::wstring& id) {
    EnsureDefaultProfile();
    if (id == activeProfile) return &areas;
    Profile* p = FindProfile(id);
    return p ? &p->areas : nullptr;
}

const std::vector<AreaCfg>* Config::ProfileAreas(const std::wstring& id) const {
    if (id == EffectiveActiveId(*this)) return &areas;
    const Profile* p = FindProfile(id);
    return p ? &p->areas : nullptr;
}

std::wstring Config::UniqueAreaId(const std::wstring& wanted) const {
    std::wstring id = wanted;
    while (AreaIdExists(id))
        id += L'x';
    return id;
}

bool Config::RemoveArea(const std::wstring& id) {
    auto it = std::find_if(areas.begin(), areas.end(), [&](const AreaCfg& a) { return a.id == id; });
    if (it == areas.end()) return false;
    areas.erase(it);
    return true;
}

std::wstring Config::AddProfile(const std::wstring& name, bool copyCurrent) {
    EnsureDefaultProfile();
    std::wstring id;
    for (unsigned long long n = 2;; ++n) {
        id = L"profile-" + std::to_wstring(n);
        if (!FindProfile(id)) break;
    }
    Profile p{id, name, {}, {}};
    if (copyCurrent) {
        // The copies get ids of their own: parked windows and notes folders
        // are found by area id, so one id in two configurations would let two
        // windows share them. The copied rules follow their areas.
        const AreaIdCounts inUse(*this);
        CopyIdMaker ids(inUse);
        AreaIdMap renamed;
        for (const AreaCfg& a : areas) {
            if (a.allConfigs) continue;
            AreaCfg copy = a;
            copy.id = ids.Next();
            renamed.emplace(a.id, copy.id);
            p.areas.push_back(std::move(copy));
        }
        p.rules = rules;
        RetargetRules(p.rules, renamed);
    }
    profiles.push_back(std::move(p));
    return id;
}

bool Config::RenameProfile(const std::wstring& id, const std::wstring& name) {
    Profile* p = FindProfile(id);
    if (!p || name.empty()) return false;
    p->name = name;
    return true;
}

bool Config::DeleteProfile(const std::wstring& profileId) {
    // A copy: the caller may pass a profile's own id, which the erase below
    // would change under our feet.
    const std::wstring id = profileId;
    EnsureDefaultProfile();
    if (profiles.size() < 2 || !FindProfile(id)) return false;
    GatherSharedAreas();
    if (id == activeProfile) {
        size_t index = 0;
        while (profiles[index].id != id)
            ++index;
        SwitchProfile(profiles[index == 0 ? 1 : index - 1].id);
    }
    std::erase_if(profiles, [&](const Profile& p) { return p.id == id; });
    std::erase_if(desktopProfiles, [&](const auto& entry) { return entry.second == id; });
    return true;
}

bool Config::SwitchProfile(const std::wstring& id) {
    EnsureDefaultProfile();
    if (!FindProfile(id)) return false;
    if (id == activeProfile) return true;
    GatherSharedAreas();

    std::vector<AreaCfg> shared;
    std::vector<AreaCfg> own;
    for (AreaCfg& a : areas)
        (a.allConfigs ? shared : own).push_back(std::move(a));
    areas.clear();

    Profile* old = FindProfile(activeProfile);
    Profile* next = FindProfile(id);
    // Appended rather than assigned: a stored list of the active configuration
    // is empty by rule, and whatever a document put there must not vanish.
    for (AreaCfg& a : own)
        old->areas.push_back(std::move(a));
    for (RuleRecord& r : rules)
        old->rules.push_back(std::move(r));
    rules.clear();

    areas = std::move(next->areas);
    next->areas.clear();
    rules = std::move(next->rules);
    next->rules.clear();
    for (AreaCfg& a : shared)
        areas.push_back(std::move(a));
    activeProfile = id;
    return true;
}

std::vector<std::wstring> Config::TransferAreas(const std::wstring& from, const std::wstring& to,
                                                const std::vector<std::wstring>& ids, bool move) {
    std::vector<std::wstring> result;
    if (from == to) return result;
    std::vector<AreaCfg>* source = ProfileAreas(from);
    std::vector<AreaCfg>* target = ProfileAreas(to);
    if (!source || !target) return result;

    std::vector<AreaCfg> moved;
    AreaIdCounts inUse(*this);
    CopyIdMaker copyIds(inUse);
    std::unordered_set<std::wstring> pending;
    auto pendingHolds = [&](const std::wstring& id) { return pending.count(id) != 0; };
    for (const std::wstring& id : ids) {
        auto it = std::find_if(source->begin(), source->end(), [&](const AreaCfg& a) { return a.id == id; });
        if (it == source->end()) continue;
        if (move && it->allConfigs) continue;
        if (!move) {
            AreaCfg copy = *it;
            copy.allConfigs = false;
            do
                copy.id = copyIds.Next();
            while (pendingHolds(copy.id));
            ResetRunningState(copy);
            pending.insert(copy.id);
            moved.push_back(std::move(copy));
            continue;
        }
        AreaCfg a = std::move(*it);
        source->erase(it);
        inUse.Drop(a.id);
        // Renamed not only when the target holds the id but wherever it is in
        // use, so no two configurations ever share one area id.
        while (inUse.Holds(a.id) || pendingHolds(a.id))
            a.id += L'x';
        pending.insert(a.id);
        moved.push_back(std::move(a));
    }
    for (AreaCfg& a : moved) {
        result.push_back(a.id);
        target->push_back(std::move(a));
    }
    return result;
}

}  // namespace korv
