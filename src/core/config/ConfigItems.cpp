// Items across the areas of the configuration: placing paths into a tab,
// putting cleared items back, and which paths are placed anywhere.
#include "core/config/Config.h"

#include "core/FileUtil.h"

#include <algorithm>

namespace korv {

namespace {

bool HasPortal(const AreaTab& tab) { return !tab.portal.empty(); }

bool ValidTab(const AreaCfg& a, int t) { return t >= 0 && t < static_cast<int>(a.tabs.size()); }

// The caller passes `lowerPath` already lower-cased; only the stored items are converted here.
bool TabHolds(const AreaTab& tab, const std::wstring& lowerPath) {
    return std::any_of(tab.items.begin(), tab.items.end(),
                       [&](const std::wstring& item) { return ToLower(item) == lowerPath; });
}

}  // namespace

// Moves paths within the current areas; stored configurations are not touched. The result counts
// removals and insertions, not paths: a path moved from one other tab gives 2, a new path 1, and
// one held only by the target tab 0.
int Config::AddItemsToTab(const std::wstring& areaId, int t, const std::vector<std::wstring>& wanted) {
    // A copy: the caller may pass a tab's own item list, which the loop below
    // changes while it walks the paths.
    const std::vector<std::wstring> paths = wanted;
    // The pointer stays valid through the loop, which changes tabs and items but does not resize
    // `areas`.
    AreaCfg* target = FindArea(areaId);
    if (!target) return 0;
    // An items area without tabs can still accept a drop on index 0; for other indexes the check
    // below fails.
    if (t == 0 && target->tabs.empty() && target->kind == L"items") target->EnsureTab();
    if (!ValidTab(*target, t) || HasPortal(target->tabs[t])) return 0;

    int count = 0;
    for (const std::wstring& path : paths) {
        if (path.empty()) continue;
        const std::wstring lower = ToLower(path);
        bool present = false;
        std::wstring carriedName;
        for (AreaCfg& a : areas) {
            for (size_t ti = 0; ti < a.tabs.size(); ++ti) {
                AreaTab& tab = a.tabs[ti];
                const bool isTarget = &a == target && static_cast<int>(ti) == t;
                // Portal tabs never lose items to a drop elsewhere.
                if (!isTarget && HasPortal(tab)) continue;
                for (auto it = tab.items.begin(); it != tab.items.end();) {
                    if (ToLower(*it) != lower) {
                        ++it;
                        continue;
                    }
                    if (isTarget) {
                        present = true;
                        ++it;
                        continue;
                    }
                    // The name is read and cleared before the erase, because `*it` is the key for
                    // both calls. With several sources the last non-empty name is carried.
                    std::wstring name = tab.DisplayName(*it);
                    if (!name.empty()) carriedName = std::move(name);
                    tab.SetDisplayName(*it, L"");
                    it = tab.items.erase(it);
                    ++count;
                }
            }
        }
        if (!present) {
            AreaTab& tab = target->tabs[t];
            tab.items.push_back(path);
            // A name the target tab already has for this path wins over the carried one.
            if (!carriedName.empty() && tab.DisplayName(path).empty()) tab.SetDisplayName(path, carriedName);
            ++count;
        }
    }
    return count;
}

// Puts back only what is not placed in the current areas by now, so an item added elsewhere since
// the clearing is not doubled. Returns the number of items restored, 0 when the area or tab cannot
// take them.
int Config::RestoreTabItems(const std::wstring& areaId, int t, const ClearedItems& cleared) {
    AreaCfg* target = FindArea(areaId);
    if (!target || !ValidTab(*target, t) || HasPortal(target->tabs[t])) return 0;

    std::vector<std::wstring> candidates;
    std::set<std::wstring> taken;
    for (const std::wstring& path : cleared.items) {
        if (path.empty()) continue;
        const std::wstring lower = ToLower(path);
        // Candidates enter the tab only after this loop, so IsItemPlaced cannot see them; `taken`
        // catches repeats that differ only in case.
        if (taken.count(lower) || IsItemPlaced(path)) continue;
        taken.insert(lower);
        candidates.push_back(path);
    }
    AreaTab& tab = target->tabs[t];
    for (const std::wstring& path : candidates) {
        if (!tab.DisplayName(path).empty()) continue;
        // The saved names are looked up by lower-cased path, and a name the tab holds already is
        // kept.
        auto it = cleared.names.find(ToLower(path));
        if (it != cleared.names.end() && !it->second.empty()) tab.SetDisplayName(path, it->second);
    }
    // Restored items go to the front in their old order: cleared a, b and a tab holding c give a,
    // b, c.
    tab.items.insert(tab.items.begin(), candidates.begin(), candidates.end());
    return static_cast<int>(candidates.size());
}

// Looks at the current areas only and counts portal tabs too; PlacedItemPaths also covers the
// stored configurations.
bool Config::IsItemPlaced(const std::wstring& path) const {
    const std::wstring lower = ToLower(path);
    for (const AreaCfg& a : areas)
        for (const AreaTab& tab : a.tabs)
            if (TabHolds(tab, lower)) return true;
    return false;
}

std::set<std::wstring> Config::PlacedItemPaths() const {
    std::set<std::wstring> paths;
    CollectItemPaths(paths, areas);
    // The active profile is skipped because its areas are the ones in `areas`, collected just
    // before.
    for (const Profile& p : profiles)
        if (p.id != activeProfile) CollectItemPaths(paths, p.areas);
    return paths;
}

const AreaCfg* Config::FindItemsAreaByTitle(const std::vector<std::wstring>& candidates) const {
    // Candidate order outranks area order: for candidates B, A and areas titled A, B the area B is
    // returned. The pointer refers into `areas` and holds only until that list changes.
    for (const std::wstring& candidate : candidates) {
        const std::wstring key = TitleMatchKey(candidate);
        if (key.empty()) continue;
        for (const AreaCfg& area : areas)
            if (area.kind == L"items" && TitleMatchKey(area.title) == key) return &area;
    }
    return nullptr;
}

}  // namespace korv
