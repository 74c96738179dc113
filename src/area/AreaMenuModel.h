// The context menu of an area as data: what it holds for an area of a kind,
// a target under the click and the area's settings. Built without windows;
// the area turns it into a popup menu (the layout looks come in where the
// model has its LayoutPresets entry).
#pragma once

#include "fw/Win32.h"
#include "widgets/WidgetMenuFacts.h"

#include <string>
#include <vector>

namespace korv {

struct MenuEntry {
    enum class Type { Command, Separator, Submenu, LayoutPresets };
    Type type = Type::Command;
    UINT id = 0;
    std::wstring text;
    bool grayed = false;
    bool checked = false;
    std::vector<MenuEntry> children;  // a submenu's entries
};

// What the menu depends on, worked out before the menu is built: by the area,
// and for the section of its kind by its widget.
struct AreaMenuFacts : WidgetMenuFacts {
    std::wstring kind = L"items";

    // Area settings.
    bool onTop = false;
    bool allConfigs = false;
    bool hoverReveal = false;
    bool hasColor = false;
    bool hasBgImage = false;
    bool hasTint = false;
    bool listView = false;
    std::wstring iconSize = L"medium";

    // Tabs: the active one and the one the menu acts on (the clicked tab or the active).
    int tabCount = 1;
    std::wstring activePortal;
    bool menuTabHasPortal = false;
    bool menuTabHasItems = false;
    std::wstring menuTabTitle;  // as TabMenuTitle gives it

    // The item under the point, after the selection has been adjusted to it.
    bool onItem = false;
    int selectedCount = 0;
    bool itemScript = false;
    bool itemGroup = false;
    bool itemExists = false;
    bool groupHasPlacements = false;
    bool selectionOnDesktop = false;  // every selected path lies directly on a desktop

    // Callback slots that are set.
    bool canEditScript = false;   // 10
    bool canMakeRule = false;     // 9
    bool canSaveAsNote = false;   // 32
    bool canForgetUsage = false;  // 19
};

std::vector<MenuEntry> BuildAreaMenu(const AreaMenuFacts& facts);

// Where a menu opened from the keyboard goes, in client coordinates: near the
// focused item's cell when there is one inside the body, else near the left
// of the title bar. Lengths are scaled already.
POINT KeyboardMenuPoint(const RECT* focusedCell, const RECT& body, int offset24, int titleBarHeight);

}  // namespace korv
