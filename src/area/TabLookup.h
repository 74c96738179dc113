// Finding a tab again after a modal loop: while a question box is open the
// main window may hand the area a new record, so an index taken before the
// box may name another tab afterwards.
#pragma once

#include "core/config/AreaCfg.h"

#include <string>
#include <vector>

namespace korv {

// What the user saw of a tab when asked about it.
struct TabKey {
    std::wstring title;
    std::wstring portal;
    std::vector<std::wstring> items;
};

TabKey KeyOfTab(const AreaTab& tab);

// The tab's index now: `index` when the tab there still has the key's title
// and portal; else the first tab with the same title, portal and items; -1
// when there is none.
int FindTabAgain(const std::vector<AreaTab>& tabs, int index, const TabKey& key);

}  // namespace korv
