// The short explanations an area shows when the mouse rests on its title-bar
// buttons and its title bar. Pure: texts come from the UI text table in the
// current language.
#pragma once

#include "area/AreaGeometry.h"

#include <string>
#include <vector>

namespace korv {

struct HoverTextRegion {
    RECT rect{};
    std::wstring text;
};

// The title-bar regions in the order they are looked up: the buttons first,
// then the whole title bar.
std::vector<HoverTextRegion> TitleBarHoverRegions(const AreaFrame& f, bool allConfigs, bool rolledUp);

}  // namespace korv
