// The commands of the area's context menu: items, tabs and the area's look;
// the widget's own commands go to the widget.
#include "area/AreaMenu.h"
#include "area/AreaReveal.h"
#include "area/AreaWidgetHost.h"
#include "area/AreaWnd.h"
#include "area/BackgroundImageCache.h"
#include "area/TabLookup.h"
#include "areahost/AreaCommandIds.h"
#include "core/FileUtil.h"
#include "core/GroupFile.h"
#include "core/Log.h"
#include "core/Looks.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "fw/CommonDialogs.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"

using namespace korv::area;

namespace {

// The colour dialog opens on this colour when the record holds 0 for the area, and on the one
// below for the icon tint. Neither reaches the record unless the user confirms the dialog.
constexpr COLORREF kDefaultAreaColor = RGB(0x3E, 0x46, 0x56);
constexpr COLORREF kDefaultTint = RGB(0xFF, 0xAA, 0x00);
// 0 means "no colour" in the record, so a chosen black is kept as the
// nearest colour that is not 0.
constexpr uint32_t kStoredBlack = 0x010101;

// The record keeps red in the high byte, a COLORREF keeps it in the low one, so a value must pass
// through here before it is stored. RGB(0x3E, 0x46, 0x56) is the COLORREF 0x0056463E and comes out
// as 0x3E4656.
uint32_t ToRgb(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// The way back from ToRgb; bits above the low 24 are dropped.
COLORREF ToColorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Cuts at whichever separator comes last, so "C:\Docs\a.txt" gives "a.txt". A path without a
// separator comes back whole, one that ends in a separator gives an empty string.
std::wstring LastPathPart(const std::wstring& path) {
    const size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

}  // namespace

// The last step of a command that changed m_cfg: the record must hold its new values before this
// runs. Commands that don't call it have to report their change themselves, as choosing a portal
// folder does.
void AreaMenu::SaveAndRepaint() {
    m_area.Repaint(true);
    m_area.ReportChange();
}

// The handlers are asked in turn until one knows the id. Their true means "this id is mine", not
// that anything was done: a cancelled dialog or an unset callback still gives true, which keeps
// the id from reaching the widget.
void AreaMenu::RunMenuCommand(UINT id) {
    // The layouts take a run of ids whose length is known only at run time, so they are tested as
    // a range and not as cases. The offset into the range is the layout's index:
    // kFirstLayoutCommand + 2 picks LayoutByIndex(2).
    if (id >= korv::area::kFirstLayoutCommand && id < korv::area::kFirstLayoutCommand + korv::LayoutCount()) {
        m_area.m_cfg.layout = korv::LayoutByIndex(id - korv::area::kFirstLayoutCommand).id;
        // 0 is "no colour", so a colour picked earlier does not outlast the choice of a new
        // layout.
        m_area.m_cfg.color = 0;
        SaveAndRepaint();
        return;
    }
    if (!RunItemCommand(id) && !RunTabCommand(id) && !RunLookCommand(id)) RunWidgetCommand(id);
}

// Works on two different things: the selection for opening, removing, notes and usage, and the
// item the menu was opened on for renaming, properties, rules, scripts and arrangements. The
// second is looked up by path, as its old index may point at another item by now.
bool AreaMenu::RunItemCommand(UINT id) {
    int index = -1;
    // An empty target path ends the loop at once, so a menu opened beside the items leaves the
    // index at -1. If a path occurs twice, the first one is taken.
    for (size_t i = 0; i < m_area.m_view.Items().size() && !m_menuTarget.itemPath.empty(); ++i)
        if (m_area.m_view.Items()[i].path == m_menuTarget.itemPath) {
            index = static_cast<int>(i);
            break;
        }
    // Emptied when the item has gone from the view, so the cases below need to test only the path.
    // If the portal was re-read and the file dropped out, these commands do nothing.
    const std::wstring path = index >= 0 ? m_menuTarget.itemPath : std::wstring();
    switch (id) {
        case kCmdOpen:
            m_area.OpenItemsByPath(m_area.SelectedPaths());
            return true;
        case kCmdRemove:
            m_area.RemoveSelected();
            return true;
        case kCmdRenameItem:
            if (index >= 0) m_area.BeginRenameItem(index);
            return true;
        case kCmdProperties:
            if (!path.empty() && !korv::ShellOpen({m_area.Hwnd(), L"properties", path}))
                korv::Log::Write(korv::Log::kWarn, L"Eigenschaften nicht anzeigbar: " + path);
            return true;
        case kCmdRuleFromItem:
            if (!path.empty() && m_area.m_host.callbacks.newRuleFromItem) m_area.m_host.callbacks.newRuleFromItem(path);
            return true;
        case kCmdSaveAsNote: {
            const std::vector<std::wstring> paths = m_area.SelectedPaths();
            // Still true: the id belongs here even when there is nothing to save or no one to save
            // it.
            if (paths.empty() || !m_area.m_host.callbacks.saveAsNote) return true;
            // A single path lends its file name as the first argument; with several it stays
            // empty. The link list is empty when the host has no function to make one.
            m_area.m_host.callbacks.saveAsNote(
                paths.size() == 1 ? LastPathPart(paths[0]) : std::wstring(),
                m_area.m_host.markdownLinkList ? m_area.m_host.markdownLinkList(paths) : std::wstring());
            return true;
        }
        case kCmdDeleteDesktopFiles:
            m_area.DeleteDesktopFiles();
            return true;
        case kCmdEditScript:
            if (!path.empty() && m_area.m_host.callbacks.editScript) m_area.m_host.callbacks.editScript(path);
            return true;
        case kCmdForgetUsage:
            if (m_area.m_host.callbacks.forgetUsage) m_area.m_host.callbacks.forgetUsage(m_area.SelectedPaths());
            return true;
        case kCmdRememberArrangement:
            if (!path.empty()) m_area.RememberArrangement(path);
            return true;
        case kCmdForgetArrangement:
            // Forgetting is saving an empty list of placements for the group.
            if (!path.empty()) korv::SaveGroupPlacements(path, {});
            return true;
        default:
            return false;
    }
}

// Mind which tab a case means. Renaming, deleting, adding an entry and removing all icons use the
// tab the menu was opened on; the portal commands use the active tab, which can be another one.
bool AreaMenu::RunTabCommand(UINT id) {
    const int tab = m_menuTarget.tab;
    switch (id) {
        case kCmdRefreshPortal:
            m_area.RefreshPortal();
            return true;
        case kCmdChoosePortalFolder: {
            const std::optional<std::wstring> folder =
                fw::ShowFolderDialog(m_area.Hwnd(), L"", m_area.m_cfg.ActiveTabOrEmpty().portal);
            if (!folder || folder->empty()) return true;
            // Neither of the next two calls is handed the folder, so the record must hold it
            // before they run.
            m_area.m_cfg.ActiveTab().portal = *folder;
            m_area.ReadPortal();
            m_area.StartPortalWatch();
            m_area.ReportChange();
            return true;
        }
        case kCmdNewTab:
            m_area.m_cfg.AddTab(L"", L"");
            m_area.ReadPortal();
            m_area.StartPortalWatch();
            SaveAndRepaint();
            return true;
        case kCmdNewPortalTab: {
            const std::optional<std::wstring> folder = fw::ShowFolderDialog(m_area.Hwnd(), L"", L"");
            if (!folder || folder->empty()) return true;
            m_area.m_cfg.AddTab(korv::FileNameOf(*folder), *folder);
            m_area.ShowActiveTabAnew();
            SaveAndRepaint();
            return true;
        }
        case kCmdRenameTab:
            m_area.BeginRename(tab);
            return true;
        case kCmdDeleteTab: {
            // The index was kept from when the menu opened and is used on the vector below, so it
            // is checked against the tabs of now.
            if (tab < 0 || static_cast<size_t>(tab) >= m_area.m_cfg.tabs.size()) return true;
            // Taken before the question is asked: the message box lets other messages run, and the
            // tabs can change meanwhile. After a Yes the tab is searched again by its old index
            // and this key, and nothing is repainted or reported when DeleteTab refuses.
            const korv::TabKey key = korv::KeyOfTab(m_area.m_cfg.tabs[static_cast<size_t>(tab)]);
            const std::wstring question = fw::FormatText(korv::Tr(26), {key.title});
            if (fw::ShowMessageBox(m_area.Hwnd(), question, m_area.m_cfg.title, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return true;
            if (!m_area.m_cfg.DeleteTab(korv::FindTabAgain(m_area.m_cfg.tabs, tab, key))) return true;
            m_area.ShowActiveTabAnew();
            SaveAndRepaint();
            return true;
        }
        case kCmdNewEntry:
            if (m_area.m_host.callbacks.newLinkEntry) m_area.m_host.callbacks.newLinkEntry(m_area.m_cfg.id, tab);
            return true;
        case kCmdRecentPortal:
        case kCmdFrequentPortal: {
            const wchar_t* portal = id == kCmdRecentPortal ? L"::recent" : L"::frequent";
            // Choosing the list already shown must not reset the scrolling or report a change.
            if (m_area.m_cfg.ActiveTabOrEmpty().portal == portal) return true;
            m_area.m_cfg.ActiveTab().portal = portal;
            // The scroll row belonged to the other list and has no meaning in the new one.
            m_area.m_view.SetScrollRow(0);
            m_area.ReadPortal();
            m_area.ReportChange();
            return true;
        }
        case kCmdClearHistory:
            if (fw::ShowMessageBox(m_area.Hwnd(), korv::Tr(339), korv::Tr(338), MB_YESNO | MB_ICONQUESTION) == IDYES &&
                m_area.m_host.callbacks.clearUsage)
                m_area.m_host.callbacks.clearUsage();
            return true;
        case kCmdRemoveAllIcons:
            m_area.RemoveAllIcons(tab);
            return true;
        default:
            return false;
    }
}

void AreaMenu::ChooseAreaColor(bool tint) {
    const uint32_t current = tint ? m_area.m_cfg.tint : m_area.m_cfg.color;
    // A stored colour is where the dialog starts; the default steps in only for 0.
    const COLORREF initial = current != 0 ? ToColorRef(current) : (tint ? kDefaultTint : kDefaultAreaColor);
    const std::optional<COLORREF> chosen = fw::ShowColorDialog(m_area.Hwnd(), initial);
    if (!chosen) return;
    const uint32_t rgb = ToRgb(*chosen);
    // Both branches keep 0 free for "no colour". The tint does it by setting the lowest bit of
    // blue, so 0xFFAA00 is stored as 0xFFAA01 and black as 0x000001; the area's colour is altered
    // only when it is black.
    if (tint)
        m_area.m_cfg.tint = rgb | 1;
    else
        m_area.m_cfg.color = rgb == 0 ? kStoredBlack : rgb;
    SaveAndRepaint();
}

// The scroll row counts rows of the old cell size, so it goes back to the top before the items are
// read and the scrolling is clamped. The list view switch comes through here too.
void AreaMenu::SetIconView(const std::wstring& size) {
    m_area.m_cfg.iconSize = size;
    m_area.m_view.SetScrollRow(0);
    m_area.ReadPortal();
    m_area.ClampScroll();
    SaveAndRepaint();
}

bool AreaMenu::RunLookCommand(UINT id) {
    switch (id) {
        case kCmdRenameArea:
            // -1 stands for the area's own title; RunTabCommand passes a tab index to the same
            // method.
            m_area.BeginRename(-1);
            return true;
        case kCmdAreaColor:
            ChooseAreaColor(false);
            return true;
        case kCmdIconTint:
            ChooseAreaColor(true);
            return true;
        case kCmdRemoveTint:
            m_area.m_cfg.tint = 0;
            SaveAndRepaint();
            return true;
        case kCmdDeleteArea:
            if (m_area.m_host.callbacks.deleteArea) m_area.m_host.callbacks.deleteArea(m_area.m_cfg.id);
            return true;
        case kCmdIconsSmall:
            SetIconView(L"small");
            return true;
        case kCmdIconsMedium:
            SetIconView(L"medium");
            return true;
        case kCmdIconsLarge:
            SetIconView(L"large");
            return true;
        case kCmdListView:
            m_area.m_cfg.listView = !m_area.m_cfg.listView;
            m_area.m_view.Invalidate();
            // The size stays as it is; the call is made for the scroll reset, the reading and the
            // saving. The argument refers to the very string it is assigned to, which std::wstring
            // allows.
            SetIconView(m_area.m_cfg.iconSize);
            return true;
        case kCmdSettings:
            m_area.ShowSettings();
            return true;
        case kCmdOnTop:
            m_area.ToggleOnTop();
            return true;
        case kCmdRemoveColor:
            m_area.m_cfg.color = 0;
            SaveAndRepaint();
            return true;
        case kCmdBackgroundImage: {
            fw::FileDialogOptions options;
            options.filter = korv::Tr(180);
            options.fileMustExist = true;
            const std::vector<std::wstring> chosen = fw::ShowOpenFileDialog(m_area.Hwnd(), options);
            // An empty list means the dialog was cancelled, and the present image stays.
            if (chosen.empty()) return true;
            m_area.m_cfg.bgImage = chosen.front();
            // Dropped before the repaint, so that what was held for the former image is not used
            // for the new path.
            m_area.m_background.reset();
            SaveAndRepaint();
            return true;
        }
        case kCmdRemoveBackgroundImage:
            m_area.m_cfg.bgImage.clear();
            m_area.m_background.reset();
            SaveAndRepaint();
            return true;
        case kCmdHoverReveal:
            // The callback is given the wanted state, the opposite of the present one; nothing is
            // switched here.
            if (m_area.m_host.callbacks.hoverReveal)
                m_area.m_host.callbacks.hoverReveal(!m_area.m_reveal->HoverRevealOn());
            return true;
        // These three reach the host as their distance from kCmdAreaActionBase. Their order in the
        // id list is therefore part of the agreement with the callback: renumbering them changes
        // which action runs.
        case kCmdDuplicate:
        case kCmdLookToSimilar:
        case kCmdLayoutAsDefault:
            if (m_area.m_host.callbacks.areaAction)
                m_area.m_host.callbacks.areaAction(static_cast<int>(id - kCmdAreaActionBase), m_area.m_cfg.id);
            return true;
        case kCmdOpacity:
            if (m_area.m_host.callbacks.opacityDialog)
                m_area.m_host.callbacks.opacityDialog(m_area.m_cfg.kind == L"items");
            return true;
        case kCmdAllConfigs:
            m_area.ToggleAllConfigs();
            return true;
        default:
            return false;
    }
}

// Comes last, for ids no other handler claimed. RunMenuCommand drops the result, so an id the
// widget does not know either has no effect.
bool AreaMenu::RunWidgetCommand(UINT id) { return m_area.m_widgets->Widget().OnMenuCommand(id); }
