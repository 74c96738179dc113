// The short explanations an area shows when the mouse rests on its title-bar
// buttons, its title bar, widget buttons and snippet rows. Pure: texts come
// from the UI text table in the current language.
#pragma once

#include "area/AreaGeometry.h"

#include <string>
#include <utility>
#include <vector>

namespace korv {

struct HoverTextRegion {
    RECT rect{};
    std::wstring text;
};

// The title-bar regions in the order they are looked up: the buttons first,
// then the whole title bar.
std::vector<HoverTextRegion> TitleBarHoverRegions(const AreaFrame& f, bool allConfigs, bool rolledUp);

// The hint of a widget button of that kind; empty when it has none.
std::wstring WidgetButtonHoverText(const std::wstring& kind, int command, bool mirrorPaused);

// A snippet's hint: "(protected)", or its text cut to 400 characters and "…",
// followed by its keywords when it has any.
std::wstring SnippetHoverText(const std::wstring& text, const std::wstring& keywords, bool isProtected);

}  // namespace korv
