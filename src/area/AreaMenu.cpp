/*
 * Shows the context menu of an area and runs the chosen command. OnContextMenu turns the screen
 * point into a tab or item, keeps it in m_menuTarget and adjusts the selection. GatherMenuFacts
 * then reduces the area to plain facts, from which korv::BuildAreaMenu makes a list of entries for
 * AppendEntries to put into a popup menu. The target and the selection must be set before the
 * facts are gathered, because both flow into them.
 */
#include "area/AreaMenu.h"

#include "area/AreaReveal.h"
#include "area/AreaWidgetHost.h"
#include "area/AreaWnd.h"
#include "area/LayoutPresets.h"
#include "areahost/AreaCommandIds.h"
#include "core/GroupFile.h"
#include "core/KnownFolders.h"
#include "core/Looks.h"
#include "fw/PopupMenu.h"

namespace {

constexpr int kKeyboardMenuOffset = 24;

// Calls itself for submenus. All levels add to the same bitmap list, which the caller must keep
// until the menu is gone and then delete.
void AppendEntries(fw::PopupMenu& menu, const std::vector<korv::MenuEntry>& entries, const std::wstring& layout,
                   std::vector<HBITMAP>& bitmaps, UINT dpi) {
    for (const korv::MenuEntry& e : entries) {
        switch (e.type) {
            case korv::MenuEntry::Type::Command:
                menu.AddItem(e.id, e.text, e.grayed, e.checked);
                break;
            case korv::MenuEntry::Type::Separator:
                menu.AddSeparator();
                break;
            case korv::MenuEntry::Type::Submenu: {
                fw::PopupMenu sub;
                AppendEntries(sub, e.children, layout, bitmaps, dpi);
                menu.AddSubmenu(e.text, std::move(sub));
                break;
            }
            case korv::MenuEntry::Type::LayoutPresets:
                korv::AppendLayoutPresetItems(menu, korv::area::kFirstLayoutCommand, layout, bitmaps, dpi);
                break;
        }
    }
}

}  // namespace

// A tab lends its title only if there are at least two tabs, the index is valid and the title is
// not empty. In every other case, such as a single named tab, the title of the area is used.
std::wstring AreaMenu::TabMenuTitle(int tab) const {
    if (m_area.m_cfg.tabs.size() >= 2 && tab >= 0 && static_cast<size_t>(tab) < m_area.m_cfg.tabs.size() &&
        !m_area.m_cfg.tabs[static_cast<size_t>(tab)].title.empty())
        return m_area.m_cfg.tabs[static_cast<size_t>(tab)].title;
    return m_area.m_cfg.title;
}

// Relies on m_menuTarget: its item must be -1 or a valid index into the current items, as it is
// not checked against the list here.
korv::AreaMenuFacts AreaMenu::GatherMenuFacts(POINT client) {
    korv::AreaMenuFacts f;
    f.kind = m_area.m_cfg.kind;
    f.onTop = m_area.m_cfg.onTop;
    f.allConfigs = m_area.m_cfg.allConfigs;
    f.hoverReveal = m_area.m_reveal->HoverRevealOn();
    f.hasColor = m_area.m_cfg.color != 0;
    f.hasBgImage = !m_area.m_cfg.bgImage.empty();
    f.hasTint = m_area.m_cfg.tint != 0;
    f.listView = m_area.m_cfg.listView;
    f.iconSize = m_area.m_cfg.iconSize;
    f.tabCount = static_cast<int>(m_area.m_cfg.tabs.size());
    f.activePortal = m_area.m_cfg.ActiveTabOrEmpty().portal;
    // With an index outside the tabs, both facts keep their initial values.
    if (m_menuTarget.tab >= 0 && static_cast<size_t>(m_menuTarget.tab) < m_area.m_cfg.tabs.size()) {
        const korv::AreaTab& tab = m_area.m_cfg.tabs[static_cast<size_t>(m_menuTarget.tab)];
        f.menuTabHasPortal = !tab.portal.empty();
        f.menuTabHasItems = !tab.items.empty();
    }
    f.menuTabTitle = TabMenuTitle(m_menuTarget.tab);

    const int item = m_menuTarget.item;
    f.onItem = item >= 0;
    f.selectedCount = static_cast<int>(m_area.m_view.Selection().size());
    if (f.onItem) {
        const korv::AreaItem& it = m_area.m_view.Items()[static_cast<size_t>(item)];
        f.itemScript = it.script;
        f.itemGroup = it.group;
        f.itemExists = it.exists;
        // The group file is read only if the item is a group.
        f.groupHasPlacements = it.group && !korv::ReadGroupPlacements(it.path).empty();
    }
    if (f.activePortal == L"::unsorted") {
        // Starts as true and falls with the first selected path that is not on the desktop. An
        // empty selection leaves it true.
        f.selectionOnDesktop = true;
        for (const std::wstring& path : m_area.SelectedPaths())
            f.selectionOnDesktop = f.selectionOnDesktop && korv::IsOnDesktop(path);
    }
    // The menu learns here which commands the host can carry out; a callback that is not set makes
    // the fact false.
    f.canEditScript = static_cast<bool>(m_area.m_host.callbacks.editScript);
    f.canMakeRule = static_cast<bool>(m_area.m_host.callbacks.newRuleFromItem);
    f.canSaveAsNote = static_cast<bool>(m_area.m_host.callbacks.saveAsNote);
    f.canForgetUsage = static_cast<bool>(m_area.m_host.callbacks.forgetUsage);

    // Comes last, so that the widget can add to or replace the facts set above.
    m_area.m_widgets->Widget().FillMenuFacts(f, client);
    return f;
}

void AreaMenu::OnContextMenu(POINT screen) {
    if (!m_area.Hwnd()) return;
    m_area.HideTooltip();
    // The popup menu runs its own message loop. This object spans it and lives until the function
    // returns.
    CAreaWnd::ModalLoop loop(m_area);

    POINT client = screen;
    // The menu key gives no position. The menu then opens at the focused item, or at a point in
    // the body if there is none, and the point is converted back because the popup needs screen
    // coordinates.
    if (screen.x == -1 && screen.y == -1) {
        const int focused = m_area.FocusedItemIndex();
        RECT cell{};
        if (focused >= 0) cell = m_area.ItemRect(focused);
        client = korv::KeyboardMenuPoint(focused >= 0 ? &cell : nullptr, m_area.BodyRect(),
                                         m_area.Scale(kKeyboardMenuOffset), m_area.TitleBarHeight());
        screen = client;
        ClientToScreen(m_area.Hwnd(), &screen);
    } else {
        ScreenToClient(m_area.Hwnd(), &client);
    }
    const int tab = m_area.HitTestTab(client);
    m_menuTarget = MenuTarget{};
    // A tab under the point rules out an item. If no tab is hit, the active one becomes the
    // target.
    m_menuTarget.item = tab < 0 ? m_area.HitTestItem(client) : -1;
    m_menuTarget.tab = tab >= 0 ? tab : m_area.m_cfg.activeTab;
    // The path is kept beside the index because the list can be read again while the menu is open,
    // and the index could then mean another item.
    if (m_menuTarget.item >= 0)
        m_menuTarget.itemPath = m_area.m_view.Items()[static_cast<size_t>(m_menuTarget.item)].path;
    // A click on an unselected item selects it alone, while a click inside a selection of several
    // keeps them all.
    if (m_menuTarget.item >= 0 && !m_area.m_view.Selection().count(m_menuTarget.item)) {
        m_area.m_view.SetSelection({m_menuTarget.item});
        m_area.Repaint(true);
    }

    const std::vector<korv::MenuEntry> model = korv::BuildAreaMenu(GatherMenuFacts(client));
    std::vector<HBITMAP> bitmaps;
    {
        // The inner block destroys the menu before the bitmaps are deleted. A Windows menu does
        // not own the bitmaps of its items, so they must outlive it and be freed separately.
        fw::PopupMenu menu;
        AppendEntries(menu, model, m_area.m_cfg.layout, bitmaps, m_area.Dpi());
        const UINT id = menu.TrackCommand(m_area.Hwnd(), screen, TPM_RETURNCMD | TPM_RIGHTBUTTON);
        // An id of 0 means the menu was closed without a choice.
        if (id != 0) RunMenuCommand(id);
    }
    korv::DeleteBitmapList(bitmaps);
}

void CAreaWnd::OnContextMenu(POINT screen) { m_menu->OnContextMenu(screen); }
std::wstring CAreaWnd::TabMenuTitle(int tab) const { return m_menu->TabMenuTitle(tab); }
