// The item list of the active tab: its own paths, a folder portal or one of
// the virtual portals, and the directory watch that keeps portals current.
#include "area/AreaWnd.h"

#include "area/PortalListing.h"
#include "core/FileUtil.h"
#include "core/GroupFile.h"
#include "core/KnownFolders.h"
#include "core/Log.h"
#include "core/Texts.h"

namespace {

// The usage portals show this many of the history's entries at most.
constexpr size_t kMaxUsageItems = 30;
// A burst of changes is read once, this long after its first change.
constexpr UINT kPortalRefreshDelayMs = 200;

DWORD AttributesOf(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

bool HasShortcutExtension(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0) return false;
    const std::wstring ext = korv::ToLower(name.substr(dot));
    return ext == L".lnk" || ext == L".url";
}

std::wstring MemberLabel(const korv::AreaTab& tab, const std::wstring& path, bool web) {
    std::wstring label = tab.DisplayName(path);
    if (!label.empty()) return label;
    if (web) return korv::UrlDisplayText(path);
    label = korv::FileNameOf(path);
    if (HasShortcutExtension(label)) label.resize(label.rfind(L'.'));
    return label;
}

}  // namespace

void CAreaWnd::ReadPortal() {
    std::set<std::wstring> selected;
    for (const int index : m_selection)
        if (index >= 0 && static_cast<size_t>(index) < m_items.size())
            selected.insert(m_items[static_cast<size_t>(index)].path);
    ClearItems();
    m_selection.clear();
    m_focusIndex = -1;
    m_statusText.clear();
    m_layout.dirty = true;
    m_hoverItem = -1;
    m_hoverGroupItem = -1;
    m_hoverGroupMember = -1;
    m_hoverButton = 0;

    const korv::AreaTab& tab = m_cfg.ActiveTabOrEmpty();
    if (tab.IsUnsortedPortal()) {
        const std::set<std::wstring> placed =
            m_host.callbacks.placedItems ? m_host.callbacks.placedItems() : std::set<std::wstring>{};
        std::vector<korv::FolderEntry> entries;
        korv::UnsortedDesktopEntries(placed, entries);
        if (entries.empty()) m_statusText = korv::Tr(294);
        for (const korv::FolderEntry& entry : entries)
            AddItem(selected, entry.path, true, entry.folder);
    } else if (tab.IsUsagePortal()) {
        ReadUsagePortal(tab.IsFrequentPortal(), selected);
    } else if (!tab.portal.empty()) {
        ReadFolderPortal(tab.portal, selected);
    } else {
        ReadPlainTab(tab, selected);
    }

    if (!Hwnd()) return;
    ClampScroll();
    InvalidateRect(Hwnd(), nullptr, TRUE);
}

void CAreaWnd::ReadUsagePortal(bool frequent, const std::set<std::wstring>& selected) {
    const std::vector<std::wstring> paths =
        m_host.callbacks.usageHistory ? m_host.callbacks.usageHistory(frequent) : std::vector<std::wstring>{};
    for (const std::wstring& path : paths) {
        if (m_items.size() >= kMaxUsageItems) break;
        const DWORD attributes = AttributesOf(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) continue;
        AddItem(selected, path, true, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    }
    if (m_items.empty()) m_statusText = korv::Tr(335);
}

void CAreaWnd::ReadFolderPortal(const std::wstring& folder, const std::set<std::wstring>& selected) {
    std::vector<korv::FolderEntry> entries;
    const DWORD r = korv::ListPortalFolder(folder, entries);
    if (r == ERROR_ACCESS_DENIED)
        m_statusText = korv::Tr(23);
    else if (r != 0)
        m_statusText = korv::Tr(24);
    else if (entries.empty())
        m_statusText = korv::Tr(25);
    for (const korv::FolderEntry& entry : entries)
        AddItem(selected, entry.path, true, entry.folder);
    korv::Log::Write(korv::Log::kDebug, L"Portal gelesen: " + folder + L" (" + std::to_wstring(entries.size()) +
                                            L" Einträge, Fehler " + std::to_wstring(r) + L")");
}

void CAreaWnd::ReadPlainTab(const korv::AreaTab& tab, const std::set<std::wstring>& selected) {
    m_items.reserve(tab.items.size());
    for (const std::wstring& path : tab.items) {
        const DWORD attributes = AttributesOf(path);
        const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
        AddItem(selected, path, exists, exists && (attributes & FILE_ATTRIBUTE_DIRECTORY));
        korv::AreaItem& item = m_items.back();
        if (!item.group) continue;
        for (const std::wstring& line : korv::ReadGroupItems(path)) {
            const bool web = korv::IsWebUrl(line);
            item.members.push_back(korv::GroupMember{line, MemberLabel(tab, line, web),
                                                     web || AttributesOf(line) != INVALID_FILE_ATTRIBUTES});
        }
    }
}

void CAreaWnd::AddItem(const std::set<std::wstring>& selected, const std::wstring& path, bool exists, bool folder) {
    const korv::AreaTab& tab = m_cfg.ActiveTabOrEmpty();
    const bool plain = tab.portal.empty();
    korv::AreaItem item;
    item.path = path;
    item.customName = tab.DisplayName(path);
    item.exists = exists;
    item.folder = folder;
    item.group = plain && korv::IsGroupFile(path);
    item.script = plain && korv::IsScriptFile(path);
    if (!item.customName.empty())
        item.label = item.customName;
    else if (korv::IsGroupFile(path))
        item.label = korv::GroupDisplayName(path);
    else if (item.script)
        item.label = korv::ScriptDisplayName(path);
    else
        item.label = korv::FileNameOf(path);
    if (selected.count(path)) m_selection.insert(static_cast<int>(m_items.size()));
    m_items.push_back(std::move(item));
}

void CAreaWnd::RefreshPortal() {
    ReadPortal();
    if (!m_cfg.ActiveTabOrEmpty().portal.empty() && !m_portalWatcher) StartPortalWatch();
}

void CAreaWnd::StopPortalWatch() {
    m_portalWatcher.reset();
    m_publicDesktopWatcher.reset();
}

void CAreaWnd::StartPortalWatch() {
    StopPortalWatch();
    const korv::AreaTab& tab = m_cfg.ActiveTabOrEmpty();
    if (!Hwnd() || tab.portal.empty() || tab.IsUsagePortal()) return;
    const HWND window = Hwnd();
    // Runs on the watcher's thread: it may only post, never touch the area.
    const korv::FsWatcher::Callback post = [window](const korv::FsEvent&) {
        PostMessageW(window, korv::area::kMsgPortalChanged, 0, 0);
    };
    const auto start = [&post](const std::wstring& folder) {
        korv::FsWatcher::Ptr watcher = korv::FsWatcher::Create();
        if (folder.empty() || !watcher || !korv::FsWatcher::Start(watcher.get(), folder, post, false)) watcher.reset();
        return watcher;
    };
    if (tab.IsUnsortedPortal()) {
        m_portalWatcher = start(korv::KnownFolderPath(FOLDERID_Desktop));
        m_publicDesktopWatcher = start(korv::KnownFolderPath(FOLDERID_PublicDesktop));
    } else {
        m_portalWatcher = start(tab.portal);
    }
}

void CAreaWnd::OnPortalChanged() {
    if (m_portalRefreshPending) return;
    m_portalRefreshPending = true;
    Arm(korv::area::kTimerPortalRefresh, kPortalRefreshDelayMs);
}

void CAreaWnd::OnPortalTimer() {
    Disarm(korv::area::kTimerPortalRefresh);
    m_portalRefreshPending = false;
    ReadPortal();
    if (!m_portalWatcher) StartPortalWatch();
}
