// The commands of the context menu: items, tabs, the area's look and the
// widget commands, which the widgets carry out.
#include "area/AreaWnd.h"

#include "area/AreaHandOffs.h"
#include "area/BackgroundImageCache.h"
#include "core/ShellOpen.h"
#include "core/FileUtil.h"
#include "core/GroupFile.h"
#include "core/Log.h"
#include "core/Looks.h"
#include "core/Texts.h"
#include "fw/CommonDialogs.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"

namespace {

constexpr COLORREF kDefaultAreaColor = RGB(0x3E, 0x46, 0x56);
constexpr COLORREF kDefaultTint = RGB(0xFF, 0xAA, 0x00);
// 0 means "no colour" in the record, so a chosen black is kept as the
// nearest colour that is not 0.
constexpr uint32_t kStoredBlack = 0x010101;

// A COLORREF keeps red in its lowest byte, the record keeps it in the highest. The default tint,
// 0x00AAFF as a COLORREF, becomes 0xFFAA00 here; ToColorRef is the way back.
uint32_t ToRgb(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

COLORREF ToColorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Gives what follows the last separator of either kind: "C:\a\b.txt" yields "b.txt". Text without
// a separator comes back whole, and a path that ends in one yields an empty string.
std::wstring LastPathPart(const std::wstring& path) {
    const size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

}  // namespace

// Last step of a change to m_cfg: the callback hands out the record as it stands, so every field
// has to be set before the call. Without a callback the change is only painted.
void CAreaWnd::SaveAndRepaint() {
    Repaint(true);
    if (callbacks.areaChanged) callbacks.areaChanged(m_cfg);
}

// Layout commands are a range whose length depends on LayoutCount, so they are tested before the
// fixed ids. The offset into the range is the layout's index, but the record keeps the layout's
// id.
void CAreaWnd::RunMenuCommand(UINT id) {
    if (id >= korv::kFirstLayoutCommand && id < korv::kFirstLayoutCommand + korv::LayoutCount()) {
        m_cfg.layout = korv::LayoutByIndex(id - korv::kFirstLayoutCommand).id;
        // An own colour is dropped along with the old layout, 0 being the record's "no colour".
        m_cfg.color = 0;
        SaveAndRepaint();
        return;
    }
    // Each handler returns true for an id it knows, even if it then had nothing to do, and that
    // ends the chain. An id must therefore belong to one handler only, or the earlier one takes
    // it.
    if (!RunItemCommand(id) && !RunTabCommand(id) && !RunLookCommand(id)) RunWidgetCommand(id);
}

// The menu target remembers its item by path, and the path is looked up again among the current
// items. If it is no longer there, index stays -1 and path empty, and the commands on that one
// item do nothing. Commands on the selection do not depend on it.
bool CAreaWnd::RunItemCommand(UINT id) {
    int index = -1;
    for (size_t i = 0; i < m_items.size() && !m_menuTarget.itemPath.empty(); ++i)
        if (m_items[i].path == m_menuTarget.itemPath) {
            index = static_cast<int>(i);
            break;
        }
    const std::wstring path = index >= 0 ? m_menuTarget.itemPath : std::wstring();
    switch (id) {
        case 1: {
            // A copy, so the loop stays valid even if opening an item changes m_selection.
            const std::set<int> selected = m_selection;
            for (const int i : selected)
                OpenItem(i);
            return true;
        }
        case 2:
            RemoveSelected();
            return true;
        case 18:
            if (index >= 0) BeginRenameItem(index);
            return true;
        case 19:
            if (!path.empty() && !korv::ShellOpen({Hwnd(), L"properties", path}))
                korv::Log::Write(korv::Log::kWarn, L"Eigenschaften nicht anzeigbar: " + path);
            return true;
        case 20:
            if (!path.empty() && callbacks.newRuleFromItem) callbacks.newRuleFromItem(path);
            return true;
        case 21: {
            const std::vector<std::wstring> paths = SelectedPaths();
            if (paths.empty() || !callbacks.saveAsNote) return true;
            // A single path lends the note its file name as title; several give an empty title.
            // The text is the link list in both cases.
            callbacks.saveAsNote(paths.size() == 1 ? LastPathPart(paths[0]) : std::wstring(),
                                 korv::MarkdownLinkList(paths));
            return true;
        }
        case 65:
            DeleteDesktopFiles();
            return true;
        case 68:
            if (!path.empty() && callbacks.editScript) callbacks.editScript(path);
            return true;
        case 72:
            if (callbacks.forgetUsage) callbacks.forgetUsage(SelectedPaths());
            return true;
        case 73:
            if (!path.empty()) RememberArrangement(path);
            return true;
        case 74:
            // Writes an empty set of placements for the group, the counterpart of the command
            // above that remembers them.
            if (!path.empty()) korv::SaveGroupPlacements(path, {});
            return true;
        default:
            return false;
    }
}

bool CAreaWnd::RunTabCommand(UINT id) {
    const int tab = m_menuTarget.tab;
    switch (id) {
        case 3:
            RefreshPortal();
            return true;
        case 4: {
            const std::optional<std::wstring> folder =
                fw::ShowFolderDialog(Hwnd(), L"", m_cfg.ActiveTabOrEmpty().portal);
            // A cancelled dialog and an empty choice both leave the tab as it was, and nothing is
            // reported as changed.
            if (!folder || folder->empty()) return true;
            m_cfg.ActiveTab().portal = *folder;
            ReadPortal();
            StartPortalWatch();
            if (callbacks.areaChanged) callbacks.areaChanged(m_cfg);
            return true;
        }
        case 5:
            m_cfg.AddTab(L"", L"");
            ReadPortal();
            StartPortalWatch();
            SaveAndRepaint();
            return true;
        case 6: {
            const std::optional<std::wstring> folder = fw::ShowFolderDialog(Hwnd(), L"", L"");
            if (!folder || folder->empty()) return true;
            // The new tab takes the folder's name as its title. Scroll position and selection
            // refer to the items shown before, so they are cleared before the portal is read and
            // the area painted.
            m_cfg.AddTab(korv::FileNameOf(*folder), *folder);
            m_scrollRow = 0;
            m_selection.clear();
            ReadPortal();
            StartPortalWatch();
            SaveAndRepaint();
            return true;
        }
        case 7:
            BeginRename(tab);
            return true;
        case 8: {
            // The index comes from the menu target and may name no tab, so it is checked before it
            // is used for the title in the question.
            if (tab < 0 || static_cast<size_t>(tab) >= m_cfg.tabs.size()) return true;
            const std::wstring question = fw::FormatText(korv::Tr(26), {m_cfg.tabs[static_cast<size_t>(tab)].title});
            if (fw::ShowMessageBox(Hwnd(), question, m_cfg.title, MB_YESNO | MB_ICONQUESTION) != IDYES) return true;
            // DeleteTab can refuse; scroll position and selection are then left alone and nothing
            // is saved.
            if (!m_cfg.DeleteTab(tab)) return true;
            m_scrollRow = 0;
            m_selection.clear();
            ReadPortal();
            StartPortalWatch();
            SaveAndRepaint();
            return true;
        }
        case 67:
            if (callbacks.newLinkEntry) callbacks.newLinkEntry(m_cfg.id, tab);
            return true;
        case 69:
        case 70: {
            const wchar_t* portal = id == 69 ? L"::recent" : L"::frequent";
            // Choosing the list that is already shown neither rereads it nor reports a change.
            if (m_cfg.ActiveTabOrEmpty().portal == portal) return true;
            m_cfg.ActiveTab().portal = portal;
            m_scrollRow = 0;
            ReadPortal();
            if (callbacks.areaChanged) callbacks.areaChanged(m_cfg);
            return true;
        }
        case 71:
            if (fw::ShowMessageBox(Hwnd(), korv::Tr(339), korv::Tr(338), MB_YESNO | MB_ICONQUESTION) == IDYES &&
                callbacks.clearUsage)
                callbacks.clearUsage();
            return true;
        case 88:
            RemoveAllIcons(tab);
            return true;
        default:
            return false;
    }
}

// One dialog serves both colours. It opens on the stored colour, or on a default when the record
// holds 0, and a cancelled dialog changes nothing.
void CAreaWnd::ChooseAreaColor(bool tint) {
    const uint32_t current = tint ? m_cfg.tint : m_cfg.color;
    const COLORREF initial = current != 0 ? ToColorRef(current) : (tint ? kDefaultTint : kDefaultAreaColor);
    const std::optional<COLORREF> chosen = fw::ShowColorDialog(Hwnd(), initial);
    if (!chosen) return;
    const uint32_t rgb = ToRgb(*chosen);
    if (tint)
        m_cfg.tint = rgb | 1;
    else
        m_cfg.color = rgb == 0 ? kStoredBlack : rgb;
    SaveAndRepaint();
}

// A new size changes how many rows fit, so the view returns to the top, the portal is read again
// and the scroll position is clamped before the repaint.
void CAreaWnd::SetIconView(const std::wstring& size) {
    m_cfg.iconSize = size;
    m_scrollRow = 0;
    ReadPortal();
    ClampScroll();
    SaveAndRepaint();
}

bool CAreaWnd::RunLookCommand(UINT id) {
    switch (id) {
        case 9:
            BeginRename(-1);
            return true;
        case 10:
            ChooseAreaColor(false);
            return true;
        case 11:
            ChooseAreaColor(true);
            return true;
        case 12:
            m_cfg.tint = 0;
            SaveAndRepaint();
            return true;
        case 13:
            if (callbacks.deleteArea) callbacks.deleteArea(m_cfg.id);
            return true;
        case 14:
            SetIconView(L"small");
            return true;
        case 15:
            SetIconView(L"medium");
            return true;
        case 16:
            SetIconView(L"large");
            return true;
        case 17:
            m_cfg.listView = !m_cfg.listView;
            m_layout.dirty = true;
            // The size is set to itself, which is harmless for a wstring. The call is made for the
            // rest of SetIconView: the reread, the clamped scroll position, the save and the
            // repaint.
            SetIconView(m_cfg.iconSize);
            return true;
        case 23:
            ShowSettings();
            return true;
        case 24:
            ToggleOnTop();
            return true;
        case 62:
            m_cfg.color = 0;
            SaveAndRepaint();
            return true;
        case 63: {
            fw::FileDialogOptions options;
            options.filter = korv::Tr(180);
            options.fileMustExist = true;
            const std::vector<std::wstring> chosen = fw::ShowOpenFileDialog(Hwnd(), options);
            if (chosen.empty()) return true;
            m_cfg.bgImage = chosen.front();
            // The background held so far belongs to the previous path and has to go before the
            // repaint.
            m_background.reset();
            SaveAndRepaint();
            return true;
        }
        case 64:
            m_cfg.bgImage.clear();
            m_background.reset();
            SaveAndRepaint();
            return true;
        case 66:
            // Passes on the wanted state, the opposite of the current one; m_hoverReveal itself is
            // not changed here.
            if (callbacks.hoverReveal) callbacks.hoverReveal(!m_hoverReveal);
            return true;
        case 75:
        case 76:
        case 77:
            // The ids 75, 76 and 77 arrive at the callback as actions 1, 2 and 3.
            if (callbacks.areaAction) callbacks.areaAction(static_cast<int>(id) - 74, m_cfg.id);
            return true;
        case 86:
            if (callbacks.opacityDialog) callbacks.opacityDialog(m_cfg.kind == L"items");
            return true;
        case 87:
            ToggleAllConfigs();
            return true;
        default:
            return false;
    }
}

// The last handler in the chain. Row and snippet come from the menu target and are passed on
// unchecked, so the called methods receive whatever the menu recorded, including a value that
// names no row.
bool CAreaWnd::RunWidgetCommand(UINT id) {
    const int snippet = m_menuTarget.snippetRow;
    const int row = m_menuTarget.rssRow;
    switch (id) {
        case 22:
            SaveSnippetAsNote(snippet);
            return true;
        case 82:
            InsertSnippetItem(snippet);
            return true;
        case 83:
        case 85:
            // Unlike the timer and agenda commands, this one receives the menu id itself, so
            // renumbering the menu has to reach SnippetItemCommand too.
            SnippetItemCommand(snippet, static_cast<int>(id));
            return true;
        case 84:
            ShowSettings();
            return true;
        case 25:
            StartRssRefresh();
            return true;
        case 26:
            OpenRssItem(row);
            return true;
        case 30:
            HideRssItems({row});
            return true;
        case 31: {
            const std::wstring question = fw::FormatText(korv::Tr(127), {RssMatchingItemCount()});
            if (fw::ShowMessageBox(Hwnd(), question, m_cfg.title, MB_YESNO | MB_ICONQUESTION) != IDYES) return true;
            // The rows are gathered after the question has closed, so they match the list as it is
            // shown then. They are collected first and hidden in one call, since hiding them one
            // at a time could shift the rows still to come.
            std::vector<int> rows;
            for (int r = 0; r < RssShownRowCount(); ++r)
                rows.push_back(r);
            HideRssItems(rows);
            return true;
        }
        case 32:
            ClearRssDismissed();
            return true;
        case 33:
            ToggleRssRead(row);
            return true;
        case 34:
            ToggleRssStar(row);
            return true;
        case 35:
            CopyRssItemToClipboard(row);
            return true;
        case 36:
            MarkVisibleRssRead();
            return true;
        case 37:
            UndoRssHide();
            return true;
        case 38:
            ShowRssErrors();
            return true;
        case 27:
        case 28:
        case 29:
            // The ids 27 to 29 become timer commands 1 to 3.
            OnTimerWidgetCommand(static_cast<int>(id) - 26);
            return true;
        case 89:
            if (callbacks.newVirtualDesktop) callbacks.newVirtualDesktop();
            return true;
        case 78:
            CopySystemSummary();
            return true;
        case 79:
            korv::OpenSystemTool(L"taskmgr.exe");
            return true;
        case 80:
            korv::OpenSystemTool(L"resmon.exe");
            return true;
        case 81:
            korv::OpenSystemTool(L"msinfo32.exe");
            return true;
        case 57:
        case 58:
        case 59:
            OnAgendaViewCommand(static_cast<int>(id) - 56);
            return true;
        case 60:
            // Outside the pattern of the three ids above, which become 1 to 3: id 60 stands for
            // agenda command 5.
            OnAgendaViewCommand(5);
            return true;
        case 61:
            StartAgendaRefresh();
            return true;
        case 56:
            // Continues the numbers of the range 40 to 49 below, which ends at 10.
            MirrorCommand(11);
            return true;
        default:
            break;
    }
    // This range keeps its menu ids, while 40 to 49 are shifted to 1 to 10. Id 56 is already
    // handled in the switch and reaches neither.
    if (id >= 50 && id <= 55) {
        MirrorPairCommand(static_cast<int>(id));
        return true;
    }
    if (id >= 40 && id <= 49) {
        MirrorCommand(static_cast<int>(id) - 39);
        return true;
    }
    return false;
}
