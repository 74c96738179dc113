// What kind of area a record is, as the input code asks it. Pure: the kind
// string is compared exactly.
#pragma once

#include "core/config/AreaCfg.h"

#include <string>

namespace korv {

bool IsItemsArea(const AreaCfg& area);
bool IsListViewItemsArea(const AreaCfg& area);
bool IsAgendaArea(const AreaCfg& area);
bool IsMirrorArea(const AreaCfg& area);
bool IsSnippetsArea(const AreaCfg& area);
bool IsDesktopsArea(const AreaCfg& area);
bool IsWindowsArea(const AreaCfg& area);
// Stopwatch or countdown.
bool IsTimerArea(const AreaCfg& area);

// The kind's bit in the masks of the key table: items 1, agenda 2, mirror 4,
// stopwatch 8, countdown 16, rss 32, every other kind 64.
int KindBit(const std::wstring& kind);

// The body shows the setup hint instead of the widget: a web page or news area
// without address, or a snippets area whose text holds no snippet.
bool ShowsSetupPlaceholder(const AreaCfg& area);

}  // namespace korv
