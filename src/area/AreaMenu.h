// The context menu of an area: the facts it depends on, the popup built from
// the menu model, its tracking and the command it returns (AreaMenu.cpp), and
// the commands for items, tabs and the area's look (AreaMenuCommands.cpp).
// Commands run straight from the tracking's answer; no message carries them.
#pragma once

#include "area/AreaMenuModel.h"
#include "fw/Win32.h"

#include <string>

class CAreaWnd;

class AreaMenu {
public:
    explicit AreaMenu(CAreaWnd& area) : m_area(area) {}
    AreaMenu(const AreaMenu&) = delete;
    AreaMenu& operator=(const AreaMenu&) = delete;

    // At a screen point, or from the keyboard at (-1, -1).
    void OnContextMenu(POINT screen);
    // The tab's title when there are several tabs and it has one, else the area's.
    std::wstring TabMenuTitle(int tab) const;

private:
    korv::AreaMenuFacts GatherMenuFacts(POINT client);
    void RunMenuCommand(UINT id);
    // Each is false for an id that is not one of its commands.
    bool RunItemCommand(UINT id);
    bool RunTabCommand(UINT id);
    bool RunLookCommand(UINT id);
    bool RunWidgetCommand(UINT id);
    void ChooseAreaColor(bool tint);
    void SetIconView(const std::wstring& size);
    void SaveAndRepaint();

    // What the open menu was opened on. The item is found again by its path:
    // a portal can be re-read while the menu is open.
    struct MenuTarget {
        int item = -1;
        std::wstring itemPath;
        int tab = 0;
    };

    CAreaWnd& m_area;
    MenuTarget m_menuTarget;
};
