// The commands of the context menu: items, tabs, the area's look and the
// widget commands, which the widgets carry out.
#include "area/AreaWnd.h"

#include "area/AreaHandOffs.h"
#include "area/BackgroundImageCache.h"
#include "area/ShellOpen.h"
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
    if (callbacks.areaChanged) callbacks.areaChanged(m_cfg);
}

void CAreaWnd::RunMenuCommand(UINT id) {
    if (id >= korv::kFirstLayoutCommand && id < korv::kFirstLayoutCommand + korv::LayoutCount()) {
        m_cfg.layout = korv::LayoutByIndex(id - korv::kFirstLayoutCommand).id;
        m_cfg.color = 0;
        SaveAndRepaint();
        return;
    }
    switch (id) {
        case 1: case 2: case 18: case 19: case 20: case 21: case 65: case 68: case 72: case 73: case 74:
            RunItemCommand(id);
            break;
        case 3: case 4: case 5: case 6: case 7: case 8: case 67: case 69: case 70: case 71: case 88:
            RunTabCommand(id);
            break;
        case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 23: case 24: case 62:
        case 63: case 64: case 66: case 75: case 76: case 77: case 86: case 87:
            RunLookCommand(id);
            break;
        default:
            RunWidgetCommand(id);
            break;
    }
}

void CAreaWnd::RunItemCommand(UINT id) {
    const int index = m_menuTarget.item;
    const std::wstring path =
        index >= 0 && static_cast<size_t>(index) < m_items.size() ? m_items[static_cast<size_t>(index)].path : L"";
    switch (id) {
        case 1: {
            const std::set<int> selected = m_selection;
            for (const int i : selected)
                OpenItem(i);
            break;
        }
        case 2:
            RemoveSelected();
            break;
        case 18:
            BeginRenameItem(index);
            break;
        case 19:
            if (!path.empty() && !korv::ShellOpen({Hwnd(), L"properties", path}))
                korv::Log::Write(korv::Log::kWarn, L"Eigenschaften nicht anzeigbar: " + path);
            break;
        case 20:
            if (!path.empty() && callbacks.newRuleFromItem) callbacks.newRuleFromItem(path);
            break;
        case 21: {
            const std::vector<std::wstring> paths = SelectedPaths();
            if (paths.empty() || !callbacks.saveAsNote) break;
            callbacks.saveAsNote(paths.size() == 1 ? LastPathPart(paths[0]) : std::wstring(),
                                 korv::MarkdownLinkList(paths));
            break;
        }
        case 65:
            DeleteDesktopFiles();
            break;
        case 68:
            if (!path.empty() && callbacks.editScript) callbacks.editScript(path);
            break;
        case 72:
            if (callbacks.forgetUsage) callbacks.forgetUsage(SelectedPaths());
            break;
        case 73:
            if (!path.empty()) RememberArrangement(path);
            break;
        case 74:
            if (!path.empty()) korv::SaveGroupPlacements(path, {});
            break;
    }
}

void CAreaWnd::RunTabCommand(UINT id) {
    const int tab = m_menuTarget.tab;
    switch (id) {
        case 3:
            RefreshPortal();
            break;
        case 4: {
            const std::optional<std::wstring> folder =
                fw::ShowFolderDialog(Hwnd(), L"", m_cfg.ActiveTabOrEmpty().portal);
            if (!folder || folder->empty()) break;
            m_cfg.ActiveTab().portal = *folder;
            ReadPortal();
            StartPortalWatch();
            if (callbacks.areaChanged) callbacks.areaChanged(m_cfg);
            break;
        }
        case 5:
            m_cfg.AddTab(L"", L"");
            ReadPortal();
            StartPortalWatch();
            SaveAndRepaint();
            break;
        case 6: {
            const std::optional<std::wstring> folder = fw::ShowFolderDialog(Hwnd(), L"", L"");
            if (!folder || folder->empty()) break;
            m_cfg.AddTab(korv::FileNameOf(*folder), *folder);
            m_scrollRow = 0;
            m_selection.clear();
            ReadPortal();
            StartPortalWatch();
            SaveAndRepaint();
            break;
        }
        case 7:
            BeginRename(tab);
            break;
        case 8: {
            if (tab < 0 || static_cast<size_t>(tab) >= m_cfg.tabs.size()) break;
            const std::wstring question =
                fw::FormatText(korv::Tr(26), {m_cfg.tabs[static_cast<size_t>(tab)].title});
            if (fw::ShowMessageBox(Hwnd(), question, m_cfg.title, MB_YESNO | MB_ICONQUESTION) != IDYES) break;
            if (!m_cfg.DeleteTab(tab)) break;
            m_scrollRow = 0;
            m_selection.clear();
            ReadPortal();
            StartPortalWatch();
            SaveAndRepaint();
            break;
        }
        case 67:
            if (callbacks.newLinkEntry) callbacks.newLinkEntry(m_cfg.id, tab);
            break;
        case 69:
        case 70: {
            const wchar_t* portal = id == 69 ? L"::recent" : L"::frequent";
            if (m_cfg.ActiveTabOrEmpty().portal == portal) break;
            m_cfg.ActiveTab().portal = portal;
            m_scrollRow = 0;
            ReadPortal();
            if (callbacks.areaChanged) callbacks.areaChanged(m_cfg);
            break;
        }
        case 71:
            if (fw::ShowMessageBox(Hwnd(), korv::Tr(339), korv::Tr(338), MB_YESNO | MB_ICONQUESTION) == IDYES &&
                callbacks.clearUsage)
                callbacks.clearUsage();
            break;
        case 88:
            RemoveAllIcons(tab);
            break;
    }
}

void CAreaWnd::ChooseColor(bool tint) {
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

void CAreaWnd::RunLookCommand(UINT id) {
    switch (id) {
        case 9:
            BeginRename(-1);
            break;
        case 10:
            ChooseColor(false);
            break;
        case 11:
            ChooseColor(true);
            break;
        case 12:
            m_cfg.tint = 0;
            SaveAndRepaint();
            break;
        case 13:
            if (callbacks.deleteArea) callbacks.deleteArea(m_cfg.id);
            break;
        case 14:
            SetIconView(L"small");
            break;
        case 15:
            SetIconView(L"medium");
            break;
        case 16:
            SetIconView(L"large");
            break;
        case 17:
            m_cfg.listView = !m_cfg.listView;
            m_layout.dirty = true;
            SetIconView(m_cfg.iconSize);
            break;
        case 23:
            ShowSettings();
            break;
        case 24:
            ToggleOnTop();
            break;
        case 62:
            m_cfg.color = 0;
            SaveAndRepaint();
            break;
        case 63: {
            fw::FileDialogOptions options;
            options.filter = korv::Tr(180);
            options.fileMustExist = true;
            const std::vector<std::wstring> chosen = fw::ShowOpenFileDialog(Hwnd(), options);
            if (chosen.empty()) break;
            m_cfg.bgImage = chosen.front();
            m_background.reset();
            SaveAndRepaint();
            break;
        }
        case 64:
            m_cfg.bgImage.clear();
            m_background.reset();
            SaveAndRepaint();
            break;
        case 66:
            if (callbacks.hoverReveal) callbacks.hoverReveal(!m_hoverReveal);
            break;
        case 75:
        case 76:
        case 77:
            if (callbacks.areaAction) callbacks.areaAction(static_cast<int>(id) - 74, m_cfg.id);
            break;
        case 86:
            if (callbacks.opacityDialog) callbacks.opacityDialog(m_cfg.kind == L"items");
            break;
        case 87:
            ToggleAllConfigs();
            break;
    }
}

void CAreaWnd::RunWidgetCommand(UINT id) {
    const int snippet = m_menuTarget.snippetRow;
    const int row = m_menuTarget.rssRow;
    switch (id) {
        case 22:
            SaveSnippetAsNote(snippet);
            break;
        case 82:
            InsertSnippetItem(snippet);
            break;
        case 83:
        case 85:
            SnippetItemCommand(snippet, static_cast<int>(id));
            break;
        case 84:
            ShowSettings();
            break;
        case 25:
            StartRssRefresh();
            break;
        case 26:
            OpenRssItem(row);
            break;
        case 30:
            HideRssItems({row});
            break;
        case 31: {
            const std::wstring question = fw::FormatText(korv::Tr(127), {RssMatchingItemCount()});
            if (fw::ShowMessageBox(Hwnd(), question, m_cfg.title, MB_YESNO | MB_ICONQUESTION) != IDYES) break;
            std::vector<int> rows;
            for (int r = 0; r < RssShownRowCount(); ++r)
                rows.push_back(r);
            HideRssItems(rows);
            break;
        }
        case 32:
            ClearRssDismissed();
            break;
        case 33:
            ToggleRssRead(row);
            break;
        case 34:
            ToggleRssStar(row);
            break;
        case 35:
            CopyRssItemToClipboard(row);
            break;
        case 36:
            MarkVisibleRssRead();
            break;
        case 37:
            UndoRssHide();
            break;
        case 38:
            ShowRssErrors();
            break;
        case 27:
        case 28:
        case 29:
            OnTimerWidgetCommand(static_cast<int>(id) - 26);
            break;
        case 89:
            if (callbacks.newVirtualDesktop) callbacks.newVirtualDesktop();
            break;
        case 78:
            CopySystemSummary();
            break;
        case 79:
            korv::OpenSystemTool(L"taskmgr.exe");
            break;
        case 80:
            korv::OpenSystemTool(L"resmon.exe");
            break;
        case 81:
            korv::OpenSystemTool(L"msinfo32.exe");
            break;
        case 57:
        case 58:
        case 59:
            OnAgendaViewCommand(static_cast<int>(id) - 56);
            break;
        case 60:
            OnAgendaViewCommand(5);
            break;
        case 61:
            StartAgendaRefresh();
            break;
        case 50: case 51: case 52: case 53: case 54: case 55:
            MirrorPairCommand(static_cast<int>(id));
            break;
        case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47: case 48: case 49:
            MirrorCommand(static_cast<int>(id) - 39);
            break;
        case 56:
            MirrorCommand(11);
            break;
    }
}
