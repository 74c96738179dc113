// The commands of the context menu: items, tabs, the area's look and the
// widget commands, which the widgets carry out.
#include "area/AreaWnd.h"

#include "area/AreaWidgetHost.h"
#include "area/host/AreaCommandIds.h"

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

using namespace korv::area;

namespace {

constexpr COLORREF kDefaultAreaColor = RGB(0x3E, 0x46, 0x56);
constexpr COLORREF kDefaultTint = RGB(0xFF, 0xAA, 0x00);
// 0 means "no colour" in the record, so a chosen black is kept as the
// nearest colour that is not 0.
constexpr uint32_t kStoredBlack = 0x010101;

uint32_t ToRgb(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

COLORREF ToColorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

std::wstring LastPathPart(const std::wstring& path) {
    const size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

}  // namespace

void CAreaWnd::SaveAndRepaint() {
    Repaint(true);
    if (m_host.callbacks.areaChanged) m_host.callbacks.areaChanged(m_cfg);
}

void CAreaWnd::RunMenuCommand(UINT id) {
    if (id >= korv::area::kFirstLayoutCommand && id < korv::area::kFirstLayoutCommand + korv::LayoutCount()) {
        m_cfg.layout = korv::LayoutByIndex(id - korv::area::kFirstLayoutCommand).id;
        m_cfg.color = 0;
        SaveAndRepaint();
        return;
    }
    if (!RunItemCommand(id) && !RunTabCommand(id) && !RunLookCommand(id)) RunWidgetCommand(id);
}

bool CAreaWnd::RunItemCommand(UINT id) {
    int index = -1;
    for (size_t i = 0; i < m_items.size() && !m_menuTarget.itemPath.empty(); ++i)
        if (m_items[i].path == m_menuTarget.itemPath) {
            index = static_cast<int>(i);
            break;
        }
    const std::wstring path = index >= 0 ? m_menuTarget.itemPath : std::wstring();
    switch (id) {
        case kCmdOpen: {
            const std::set<int> selected = m_selection;
            for (const int i : selected)
                OpenItem(i);
            return true;
        }
        case kCmdRemove:
            RemoveSelected();
            return true;
        case kCmdRenameItem:
            if (index >= 0) BeginRenameItem(index);
            return true;
        case kCmdProperties:
            if (!path.empty() && !korv::ShellOpen({Hwnd(), L"properties", path}))
                korv::Log::Write(korv::Log::kWarn, L"Eigenschaften nicht anzeigbar: " + path);
            return true;
        case kCmdRuleFromItem:
            if (!path.empty() && m_host.callbacks.newRuleFromItem) m_host.callbacks.newRuleFromItem(path);
            return true;
        case kCmdSaveAsNote: {
            const std::vector<std::wstring> paths = SelectedPaths();
            if (paths.empty() || !m_host.callbacks.saveAsNote) return true;
            m_host.callbacks.saveAsNote(paths.size() == 1 ? LastPathPart(paths[0]) : std::wstring(),
                                 m_host.markdownLinkList ? m_host.markdownLinkList(paths) : std::wstring());
            return true;
        }
        case kCmdDeleteDesktopFiles:
            DeleteDesktopFiles();
            return true;
        case kCmdEditScript:
            if (!path.empty() && m_host.callbacks.editScript) m_host.callbacks.editScript(path);
            return true;
        case kCmdForgetUsage:
            if (m_host.callbacks.forgetUsage) m_host.callbacks.forgetUsage(SelectedPaths());
            return true;
        case kCmdRememberArrangement:
            if (!path.empty()) RememberArrangement(path);
            return true;
        case kCmdForgetArrangement:
            if (!path.empty()) korv::SaveGroupPlacements(path, {});
            return true;
        default:
            return false;
    }
}

bool CAreaWnd::RunTabCommand(UINT id) {
    const int tab = m_menuTarget.tab;
    switch (id) {
        case kCmdRefreshPortal:
            RefreshPortal();
            return true;
        case kCmdChoosePortalFolder: {
            const std::optional<std::wstring> folder =
                fw::ShowFolderDialog(Hwnd(), L"", m_cfg.ActiveTabOrEmpty().portal);
            if (!folder || folder->empty()) return true;
            m_cfg.ActiveTab().portal = *folder;
            ReadPortal();
            StartPortalWatch();
            if (m_host.callbacks.areaChanged) m_host.callbacks.areaChanged(m_cfg);
            return true;
        }
        case kCmdNewTab:
            m_cfg.AddTab(L"", L"");
            ReadPortal();
            StartPortalWatch();
            SaveAndRepaint();
            return true;
        case kCmdNewPortalTab: {
            const std::optional<std::wstring> folder = fw::ShowFolderDialog(Hwnd(), L"", L"");
            if (!folder || folder->empty()) return true;
            m_cfg.AddTab(korv::FileNameOf(*folder), *folder);
            m_scrollRow = 0;
            m_selection.clear();
            ReadPortal();
            StartPortalWatch();
            SaveAndRepaint();
            return true;
        }
        case kCmdRenameTab:
            BeginRename(tab);
            return true;
        case kCmdDeleteTab: {
            if (tab < 0 || static_cast<size_t>(tab) >= m_cfg.tabs.size()) return true;
            const std::wstring question = fw::FormatText(korv::Tr(26), {m_cfg.tabs[static_cast<size_t>(tab)].title});
            if (fw::ShowMessageBox(Hwnd(), question, m_cfg.title, MB_YESNO | MB_ICONQUESTION) != IDYES) return true;
            if (!m_cfg.DeleteTab(tab)) return true;
            m_scrollRow = 0;
            m_selection.clear();
            ReadPortal();
            StartPortalWatch();
            SaveAndRepaint();
            return true;
        }
        case kCmdNewEntry:
            if (m_host.callbacks.newLinkEntry) m_host.callbacks.newLinkEntry(m_cfg.id, tab);
            return true;
        case kCmdRecentPortal:
        case kCmdFrequentPortal: {
            const wchar_t* portal = id == 69 ? L"::recent" : L"::frequent";
            if (m_cfg.ActiveTabOrEmpty().portal == portal) return true;
            m_cfg.ActiveTab().portal = portal;
            m_scrollRow = 0;
            ReadPortal();
            if (m_host.callbacks.areaChanged) m_host.callbacks.areaChanged(m_cfg);
            return true;
        }
        case kCmdClearHistory:
            if (fw::ShowMessageBox(Hwnd(), korv::Tr(339), korv::Tr(338), MB_YESNO | MB_ICONQUESTION) == IDYES &&
                m_host.callbacks.clearUsage)
                m_host.callbacks.clearUsage();
            return true;
        case kCmdRemoveAllIcons:
            RemoveAllIcons(tab);
            return true;
        default:
            return false;
    }
}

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

void CAreaWnd::SetIconView(const std::wstring& size) {
    m_cfg.iconSize = size;
    m_scrollRow = 0;
    ReadPortal();
    ClampScroll();
    SaveAndRepaint();
}

bool CAreaWnd::RunLookCommand(UINT id) {
    switch (id) {
        case kCmdRenameArea:
            BeginRename(-1);
            return true;
        case kCmdAreaColor:
            ChooseAreaColor(false);
            return true;
        case kCmdIconTint:
            ChooseAreaColor(true);
            return true;
        case kCmdRemoveTint:
            m_cfg.tint = 0;
            SaveAndRepaint();
            return true;
        case kCmdDeleteArea:
            if (m_host.callbacks.deleteArea) m_host.callbacks.deleteArea(m_cfg.id);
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
            m_cfg.listView = !m_cfg.listView;
            m_layout.dirty = true;
            SetIconView(m_cfg.iconSize);
            return true;
        case kCmdSettings:
            ShowSettings();
            return true;
        case kCmdOnTop:
            ToggleOnTop();
            return true;
        case kCmdRemoveColor:
            m_cfg.color = 0;
            SaveAndRepaint();
            return true;
        case kCmdBackgroundImage: {
            fw::FileDialogOptions options;
            options.filter = korv::Tr(180);
            options.fileMustExist = true;
            const std::vector<std::wstring> chosen = fw::ShowOpenFileDialog(Hwnd(), options);
            if (chosen.empty()) return true;
            m_cfg.bgImage = chosen.front();
            m_background.reset();
            SaveAndRepaint();
            return true;
        }
        case kCmdRemoveBackgroundImage:
            m_cfg.bgImage.clear();
            m_background.reset();
            SaveAndRepaint();
            return true;
        case kCmdHoverReveal:
            if (m_host.callbacks.hoverReveal) m_host.callbacks.hoverReveal(!m_hoverReveal);
            return true;
        case kCmdDuplicate:
        case kCmdLookToSimilar:
        case kCmdLayoutAsDefault:
            if (m_host.callbacks.areaAction) m_host.callbacks.areaAction(static_cast<int>(id - kCmdAreaActionBase), m_cfg.id);
            return true;
        case kCmdOpacity:
            if (m_host.callbacks.opacityDialog) m_host.callbacks.opacityDialog(m_cfg.kind == L"items");
            return true;
        case kCmdAllConfigs:
            ToggleAllConfigs();
            return true;
        default:
            return false;
    }
}

bool CAreaWnd::RunWidgetCommand(UINT id) { return m_widgets->Widget().OnMenuCommand(id); }
