// Keys of the area window while it has the keyboard focus: each key is looked
// up in the key table and its action run; keys without an entry do nothing.
#include "area/AreaWnd.h"

#include "area/AreaKeyTable.h"
#include "area/AreaKinds.h"
#include "area/AreaWidgetHost.h"
#include "area/ItemFocus.h"

namespace {

// The high bit of GetKeyState tells whether the key is down. The low bit is the toggle state, so
// testing the whole value for non-zero would be wrong.
bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// The bit of the area's kind limits the lookup to entries meant for it. A negative result means no
// entry, so action values must not be negative.
void CAreaWnd::OnKeyDown(WPARAM key) {
    const int action = korv::FindKeyAction(static_cast<int>(key), KeyDown(VK_CONTROL), korv::KindBit(m_cfg.kind));
    if (action >= 0) RunKeyAction(action);
}

void CAreaWnd::OnKillFocus() { Repaint(true); }

// The switch finishes the actions that are handled the same way for every kind or are bound to
// items only. What is left goes to the widget, or for an items area to the three actions at the
// end: F5 calls RefreshPortal() in an items area but reaches the widget as kKeyRefresh in an
// agenda.
void CAreaWnd::RunKeyAction(int action) {
    const bool items = korv::IsItemsArea(m_cfg);
    switch (action) {
        case korv::kKeyHelp:
            if (m_host.openHelp) m_host.openHelp();
            return;
        case korv::kKeyRename:
            // Exactly one selected item is renamed itself. With none or several selected, or in
            // another kind of area, BeginRename(-1) runs instead.
            if (items && m_view.Selection().size() == 1)
                BeginRenameItem(*m_view.Selection().begin());
            else
                BeginRename(-1);
            return;
        case korv::kKeySelectAll:
            SelectAllItems();
            return;
        case korv::kKeyUndo:
            if (m_host.callbacks.undo) m_host.callbacks.undo();
            return;
        case korv::kKeyNextArea:
            // Shift takes no part in the table lookup and is read here: F6 passes 1, Shift+F6
            // passes -1.
            if (m_host.callbacks.nextArea) m_host.callbacks.nextArea(KeyDown(VK_SHIFT) ? -1 : 1);
            return;
        case korv::kKeyMenu:
            // The menu comes with WM_CONTEXTMENU at (-1, -1) when the key is released.
            return;
        case korv::kKeyFocusLeft:
            MoveItemFocus(-1, 0, false);
            return;
        case korv::kKeyFocusRight:
            MoveItemFocus(1, 0, false);
            return;
        case korv::kKeyFocusUp:
            MoveItemFocus(0, -1, false);
            return;
        case korv::kKeyFocusDown:
            MoveItemFocus(0, 1, false);
            return;
        // With toEnd set, the sign of dx picks the end: -1 for the first item, 1 for the last.
        case korv::kKeyFocusFirst:
            MoveItemFocus(-1, 0, true);
            return;
        case korv::kKeyFocusLast:
            MoveItemFocus(1, 0, true);
            return;
        default:
            break;
    }
    if (!items) {
        m_widgets->Widget().OnKeyAction(action);
        return;
    }
    if (action == korv::kKeyRefresh)
        RefreshPortal();
    else if (action == korv::kKeyOpen)
        OpenSelectedItems();
    else if (action == korv::kKeyRemove)
        RemoveSelected();
}

void CAreaWnd::OpenSelectedItems() { OpenItemsByPath(m_view.SelectedPaths()); }

void CAreaWnd::SelectAllItems() {
    m_view.SelectAll();
    Repaint(true);
}

// Moves focus and selection together: the target becomes the only selected item, so a selection of
// several is given up. Nothing happens in other kinds of area, with an empty list or while rolled
// up.
void CAreaWnd::MoveItemFocus(int dx, int dy, bool toEnd) {
    if (!korv::IsItemsArea(m_cfg) || m_view.Items().empty() || RolledUpNow()) return;
    const int target = korv::ItemFocusTarget(LayoutItems().cells, FocusedItemIndex(), dx, dy, toEnd);
    // A negative target means there is nowhere to go; focus, selection and scroll position stay as
    // they are.
    if (target < 0) return;
    m_view.SetFocusIndex(target);
    m_view.SetSelection({target});
    EnsureItemVisible(target);
    Repaint(true);
    // Accessible children are numbered with the tabs first: with three tabs, item 2 is reported as
    // 5.
    RaiseAccFocus(AccTabCount() + target);
}
