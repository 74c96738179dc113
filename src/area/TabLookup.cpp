/*
 * Recognises a tab by its content when its index may be stale.
 */
#include "area/TabLookup.h"

namespace korv {

TabKey KeyOfTab(const AreaTab& tab) { return TabKey{tab.title, tab.portal, tab.items}; }

int FindTabAgain(const std::vector<AreaTab>& tabs, int index, const TabKey& key) {
    auto sameName = [&key](const AreaTab& t) { return t.title == key.title && t.portal == key.portal; };
    // Items are not compared here, so a tab whose items changed in place is still found.
    if (index >= 0 && static_cast<size_t>(index) < tabs.size() && sameName(tabs[static_cast<size_t>(index)]))
        return index;
    for (size_t i = 0; i < tabs.size(); ++i)
        if (sameName(tabs[i]) && tabs[i].items == key.items) return static_cast<int>(i);
    return -1;
}

}  // namespace korv
