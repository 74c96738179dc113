// Tab and item operations of one area. A display name travels with its item;
// portal tabs keep their (unused) item lists untouched.
#include "core/config/AreaCfg.h"

#include "core/FileUtil.h"

#include <algorithm>
#include <utility>

namespace korv {

namespace {

std::wstring NumberedTabTitle(size_t number) { return L"Tab " + std::to_wstring(number); }

// Index of the first item equal to the path, or -1.
int FindItem(const AreaTab& tab, const std::wstring& path) {
    for (size_t i = 0; i < tab.items.size(); ++i) {
        if (PathsEqual(tab.items[i], path)) return static_cast<int>(i);
    }
    return -1;
}

// An arriving item takes its name along unless the tab has one for it already.
void CarryName(AreaTab& to, const std::wstring& path, const std::wstring& name) {
    if (!name.empty() && to.DisplayName(path).empty()) to.SetDisplayName(path, name);
}

}  // namespace

bool PathsEqual(const std::wstring& a, const std::wstring& b) {
    // Lower-casing keeps the length, so a length mismatch settles it cheaply.
    return a.size() == b.size() && ToLower(a) == ToLower(b);
}

// Adds lower-cased paths to whatever `paths` already holds, so a look-up in the set has to
// lower-case its key too. Portal tabs are skipped because their stored lists are not in use.
void CollectItemPaths(std::set<std::wstring>& paths, const std::vector<AreaCfg>& areas) {
    for (const AreaCfg& area : areas) {
        for (const AreaTab& tab : area.tabs) {
            if (!tab.portal.empty()) continue;
            for (const std::wstring& item : tab.items)
                paths.insert(ToLower(item));
        }
    }
}

// Names are keyed by the lower-cased path, so two spellings that differ only in case share one
// name.
std::wstring AreaTab::DisplayName(const std::wstring& path) const {
    auto it = names.find(ToLower(path));
    return it == names.end() ? std::wstring() : it->second;
}

// An empty name erases the entry. DisplayName therefore returns empty both for an item without a
// name and for one whose name was taken away.
void AreaTab::SetDisplayName(const std::wstring& path, const std::wstring& name) {
    if (name.empty()) {
        names.erase(ToLower(path));
    } else {
        names[ToLower(path)] = name;
    }
}

// Establishes what the indexing code relies on: at least one tab, and `activeTab` within the list.
// An index of 7 with three tabs becomes 2, a negative one becomes 0.
void AreaCfg::EnsureTab() {
    if (tabs.empty()) {
        AreaTab tab;
        tab.title = NumberedTabTitle(1);
        tabs.push_back(std::move(tab));
    }
    activeTab = std::max(0, std::min(activeTab, static_cast<int>(tabs.size()) - 1));
}

// The reference points into `tabs`, so it must not be kept across a call that adds or deletes a
// tab.
AreaTab& AreaCfg::ActiveTab() {
    EnsureTab();
    return tabs[static_cast<size_t>(activeTab)];
}

// The const counterpart cannot create a tab, so it lends a shared empty one and clamps a local
// copy of the index.
const AreaTab& AreaCfg::ActiveTabOrEmpty() const {
    static const AreaTab kEmpty;
    if (tabs.empty()) return kEmpty;
    int i = std::max(0, std::min(activeTab, static_cast<int>(tabs.size()) - 1));
    return tabs[static_cast<size_t>(i)];
}

int AreaCfg::AddTab(const std::wstring& title, const std::wstring& portal) {
    // Runs before the new tab is numbered: an area without tabs first gets "Tab 1", and an
    // untitled new tab then becomes "Tab 2".
    EnsureTab();
    AreaTab tab;
    tab.title = title.empty() ? NumberedTabTitle(tabs.size() + 1) : title;
    tab.portal = portal;
    tabs.push_back(std::move(tab));
    activeTab = static_cast<int>(tabs.size()) - 1;
    return activeTab;
}

// Refuses to delete the only tab. The items of a plain tab pass to another plain tab; those of a
// portal tab, or of a plain tab with no plain one left to receive them, go with the tab.
bool AreaCfg::DeleteTab(int index) {
    const int count = static_cast<int>(tabs.size());
    if (count < 2 || index < 0 || index >= count) return false;

    // The nearest plain tab to the left is preferred, then the nearest to the right. With 0 plain,
    // 1 a portal, 2 being deleted and 3 plain, the receiver is 0.
    int receiver = -1;
    for (int r = index - 1; r >= 0 && receiver < 0; --r) {
        if (tabs[static_cast<size_t>(r)].portal.empty()) receiver = r;
    }
    for (int r = index + 1; r < count && receiver < 0; ++r) {
        if (tabs[static_cast<size_t>(r)].portal.empty()) receiver = r;
    }

    AreaTab& gone = tabs[static_cast<size_t>(index)];
    if (receiver >= 0 && gone.portal.empty()) {
        AreaTab& to = tabs[static_cast<size_t>(receiver)];
        for (const std::wstring& item : gone.items) {
            if (FindItem(to, item) >= 0) continue;
            to.items.push_back(item);
            CarryName(to, item, gone.DisplayName(item));
        }
    }
    // The erase comes after the hand-over because it shifts later tabs, which would make
    // `receiver` and both references wrong.
    tabs.erase(tabs.begin() + index);

    // Keeps the same tab active when one before it goes: active 2, deleted 0 gives 1. Deleting the
    // active tab leaves its successor active, or the new last tab if it was at the end.
    if (activeTab > index || activeTab >= static_cast<int>(tabs.size())) --activeTab;
    EnsureTab();
    return true;
}

// Returns how many items left `from`. That includes items `to` already had, which are removed from
// the source without being added twice.
int AreaCfg::MoveItemsBetweenTabs(int from, int to, const std::vector<std::wstring>& wanted) {
    const int count = static_cast<int>(tabs.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to || wanted.empty()) return 0;
    // A copy: `wanted` may be one of the two item lists changed below.
    const std::vector<std::wstring> paths = wanted;
    AreaTab& a = tabs[static_cast<size_t>(from)];
    AreaTab& b = tabs[static_cast<size_t>(to)];
    if (!a.portal.empty() || !b.portal.empty()) return 0;

    int moved = 0;
    for (const std::wstring& path : paths) {
        int k = FindItem(a, path);
        if (k < 0) continue;
        std::wstring item = std::move(a.items[static_cast<size_t>(k)]);
        a.items.erase(a.items.begin() + k);
        // The name has to be read before the source's entry is cleared below, or CarryName would
        // have nothing to pass on.
        std::wstring name = a.DisplayName(item);
        if (FindItem(b, item) < 0) {
            b.items.push_back(item);
            CarryName(b, item, name);
        }
        a.SetDisplayName(item, std::wstring());
        ++moved;
    }
    return moved;
}

// `pos` is an insertion point in the list as it stands before the move. The wanted items end up
// together there, in the order of `wanted`; paths not in the tab are ignored.
int AreaCfg::ReorderItems(int tab, const std::vector<std::wstring>& wanted, int pos) {
    if (tab < 0 || tab >= static_cast<int>(tabs.size())) return 0;
    // A copy: `wanted` may be the very item list reordered below.
    const std::vector<std::wstring> paths = wanted;
    AreaTab& t = tabs[static_cast<size_t>(tab)];
    if (!t.portal.empty()) return 0;

    pos = std::max(0, std::min(pos, static_cast<int>(t.items.size())));
    std::vector<std::wstring> moved;
    for (const std::wstring& path : paths) {
        int k = FindItem(t, path);
        if (k < 0) continue;
        // Removing an item ahead of the insertion point shifts it by one. Moving A to 3 in A B C D
        // lowers `pos` to 2, and inserting into B C D gives B C A D, so A still lands before D.
        if (k < pos) --pos;
        moved.push_back(std::move(t.items[static_cast<size_t>(k)]));
        t.items.erase(t.items.begin() + k);
    }
    pos = std::max(0, std::min(pos, static_cast<int>(t.items.size())));
    t.items.insert(t.items.begin() + pos, std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
    return static_cast<int>(moved.size());
}

bool AreaCfg::RemoveItem(int tab, const std::wstring& path) {
    if (tab < 0 || tab >= static_cast<int>(tabs.size())) return false;
    AreaTab& t = tabs[static_cast<size_t>(tab)];
    int k = FindItem(t, path);
    if (k < 0) return false;
    // The name goes first, since its key is taken from the item that the next line erases.
    t.SetDisplayName(t.items[static_cast<size_t>(k)], std::wstring());
    t.items.erase(t.items.begin() + k);
    return true;
}

ClearedItems AreaCfg::TakeTabItems(int tab) {
    ClearedItems out;
    if (tab < 0 || tab >= static_cast<int>(tabs.size())) return out;
    AreaTab& t = tabs[static_cast<size_t>(tab)];
    if (!t.portal.empty()) return out;
    out.items = std::move(t.items);
    out.names = std::move(t.names);
    // A moved-from container is valid but of unspecified content, so both are cleared to leave the
    // tab definitely empty.
    t.items.clear();
    t.names.clear();
    return out;
}

std::wstring TitleMatchKey(const std::wstring& title) { return ToLower(TrimSpaces(title)); }

// The order of the candidates outranks the order of the tabs: a later candidate is tried only when
// no plain tab matches an earlier one. Among equal titles the first tab wins.
int AreaCfg::FindTabByTitle(const std::vector<std::wstring>& candidates) const {
    for (const std::wstring& candidate : candidates) {
        const std::wstring key = TitleMatchKey(candidate);
        // A blank candidate would otherwise match a tab with a blank title.
        if (key.empty()) continue;
        for (size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i].portal.empty() && TitleMatchKey(tabs[i].title) == key) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace korv
