// The frame geometry of an area: title bar, its buttons, the tab strip, the
// body and the icon layer's rectangle. Pure: every length is given at 96 dpi
// and scaled with the DPI the frame carries.
#pragma once

#include "fw/Win32.h"

#include <vector>

namespace korv {

constexpr int kTitleBarHeight = 26;
constexpr int kTitleButtonWidth = 28;
constexpr int kTabStripHeight = 24;

// Title-bar button slots, counted from the right end.
enum TitleSlot : int {
    kSlotRoll = 0,
    kSlotHide = 1,
    kSlotPin = 2,
    kSlotAllConfigs = 3,
    kSlotSettings = 4,
    kSlotSearch = 5,
};

struct AreaFrame {
    RECT client{};
    UINT dpi = 96;
    // Expanded upward while showing its content: the title bar lies at the bottom.
    bool titleAtBottom = false;
    // Not rolled up, or rolled up but expanded by hover.
    bool showsContent = true;
    int tabCount = 1;
    bool rss = false;
};

int ScaledTitleBarHeight(UINT dpi);
RECT TitleBarRect(const AreaFrame& f);
int TitleButtonCount(bool rss);
// The search slot is empty (all zero) unless the area is a news area.
RECT TitleButtonRect(const AreaFrame& f, int slot);
int TabStripHeight(const AreaFrame& f);
// One rectangle per tab from the widths of their titles; tabs are never
// wrapped, so a tab past the right end has right below left.
std::vector<RECT> TabRects(const AreaFrame& f, const std::vector<int>& titleWidths);
RECT BodyRect(const AreaFrame& f);
RECT IconLayerRect(const AreaFrame& f);
// Where the title text goes: between the left padding and the buttons.
RECT TitleTextRect(const AreaFrame& f);

enum class TitleButton : int { None, RollUp, OnTop, AllConfigs, Hide, Settings, Search };
// The title-bar button a click at the point releases on: 28 px spans at 96 dpi
// counted from the bar's right edge; the search span only in a news area.
TitleButton TitleButtonAt(const RECT& bar, POINT p, UINT dpi, bool rss);

}  // namespace korv
