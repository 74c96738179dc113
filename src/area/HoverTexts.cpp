/*
 * Builds the title bar's rectangles paired with their hover texts, worked out anew on each call
 * from the area frame and the two state flags.
 */
#include "area/HoverTexts.h"

#include "core/Texts.h"

namespace korv {

namespace {

std::wstring T(int number) { return Tr(number); }

}  // namespace

std::vector<HoverTextRegion> TitleBarHoverRegions(const AreaFrame& f, bool allConfigs, bool rolledUp) {
    std::vector<HoverTextRegion> regions;
    regions.push_back({TitleButtonRect(f, kSlotSettings), T(60)});
    if (f.rss) regions.push_back({TitleButtonRect(f, kSlotSearch), T(529)});
    regions.push_back({TitleButtonRect(f, kSlotPin), T(83)});
    regions.push_back({TitleButtonRect(f, kSlotAllConfigs), T(allConfigs ? 929 : 930)});
    regions.push_back({TitleButtonRect(f, kSlotHide), T(268)});
    regions.push_back({TitleButtonRect(f, kSlotRoll), T(rolledUp ? 188 : 187)});
    // The bar comes last because a lookup that takes the first match would otherwise stop here
    // over a button.
    regions.push_back({TitleBarRect(f), T(186)});
    return regions;
}

}  // namespace korv
