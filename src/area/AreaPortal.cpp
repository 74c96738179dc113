/*
 * Fills an area's item view from its active tab and watches the folders behind a portal. Read
 * notes the selection, empties the view and picks one source by the kind of tab; the sources pass
 * their entries through AddItem, which sets flags and label and hands the old selection on.
 * StartWatch replaces earlier watchers, whose callbacks just post a message to the window. Changed
 * and Refreshing share one flag that folds a burst of such messages into a single refresh.
 */
#include "area/AreaPortal.h"

#include "area/AreaItemView.h"
#include "area/PortalListing.h"
#include "areahost/AreaMessages.h"
#include "core/FileUtil.h"
#include "core/GroupFile.h"
#include "core/KnownFolders.h"
#include "core/Log.h"
#include "core/Texts.h"

namespace korv {

namespace {

// The usage portals show this many of the history's entries at most.
constexpr size_t kMaxUsageItems = 30;

DWORD AttributesOf(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

bool HasShortcutExtension(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    // A dot at position 0 is part of the name, so a file called ".lnk" keeps its label instead of
    // ending up with an empty one.
    if (dot == std::wstring::npos || dot == 0) return false;
    const std::wstring ext = ToLower(name.substr(dot));
    return ext == L".lnk" || ext == L".url";
}

// A custom name wins, then the display form of a web address, then the file name. Shortcut
// extensions are cut off at the last dot: "Editor.lnk" gives "Editor", while "notes.txt" stays
// whole.
std::wstring MemberLabel(const AreaTab& tab, const std::wstring& path, bool web) {
    std::wstring label = tab.DisplayName(path);
    if (!label.empty()) return label;
    if (web) return UrlDisplayText(path);
    label = FileNameOf(path);
    if (HasShortcutExtension(label)) label.resize(label.rfind(L'.'));
    return label;
}

}  // namespace

void AreaPortal::Read(const AreaCfg& record, const AreaCallbacks& callbacks, AreaItemView& view) const {
    const std::set<std::wstring> selected = view.SelectedPathSet();
    view.Reset();
    const AreaTab& tab = record.ActiveTabOrEmpty();
    // The virtual portals are tested before the folder case, which asks just for a non-empty
    // portal and would try to list their marker as a path.
    if (tab.IsUnsortedPortal()) {
        const std::set<std::wstring> placed =
            callbacks.placedItems ? callbacks.placedItems() : std::set<std::wstring>{};
        std::vector<FolderEntry> entries;
        UnsortedDesktopEntries(placed, entries);
        if (entries.empty()) view.SetStatusText(Tr(294));
        for (const FolderEntry& entry : entries)
            AddItem(tab, selected, entry.path, true, entry.folder, view);
    } else if (tab.IsUsagePortal()) {
        ReadUsagePortal(tab, callbacks, selected, view);
    } else if (!tab.portal.empty()) {
        ReadFolderPortal(tab, selected, view);
    } else {
        ReadPlainTab(tab, selected, view);
    }
}

void AreaPortal::ReadUsagePortal(const AreaTab& tab, const AreaCallbacks& callbacks,
                                 const std::set<std::wstring>& selected, AreaItemView& view) const {
    const std::vector<std::wstring> paths =
        callbacks.usageHistory ? callbacks.usageHistory(tab.IsFrequentPortal()) : std::vector<std::wstring>{};
    for (const std::wstring& path : paths) {
        // Counts the items shown, not the paths read, so vanished entries use up no place: of 40
        // paths with the first 12 gone, the other 28 all appear.
        if (view.Items().size() >= kMaxUsageItems) break;
        const DWORD attributes = AttributesOf(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) continue;
        AddItem(tab, selected, path, true, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, view);
    }
    if (view.Items().empty()) view.SetStatusText(Tr(335));
}

void AreaPortal::ReadFolderPortal(const AreaTab& tab, const std::set<std::wstring>& selected,
                                  AreaItemView& view) const {
    const std::wstring& folder = tab.portal;
    std::vector<FolderEntry> entries;
    // The three status texts exclude one another, and an error goes before the empty folder.
    // Entries gathered before an error are still added below.
    const DWORD r = ListPortalFolder(folder, entries);
    if (r == ERROR_ACCESS_DENIED)
        view.SetStatusText(Tr(23));
    else if (r != 0)
        view.SetStatusText(Tr(24));
    else if (entries.empty())
        view.SetStatusText(Tr(25));
    for (const FolderEntry& entry : entries)
        AddItem(tab, selected, entry.path, true, entry.folder, view);
    Log::Write(Log::kDebug, L"Portal gelesen: " + folder + L" (" + std::to_wstring(entries.size()) +
                                L" Einträge, Fehler " + std::to_wstring(r) + L")");
}

void AreaPortal::ReadPlainTab(const AreaTab& tab, const std::set<std::wstring>& selected, AreaItemView& view) const {
    view.Reserve(tab.items.size());
    for (const std::wstring& path : tab.items) {
        const DWORD attributes = AttributesOf(path);
        const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
        AddItem(tab, selected, path, exists, exists && (attributes & FILE_ATTRIBUTE_DIRECTORY), view);
        // AddItem has moved its item into the view, so the members are filled in on the stored
        // one.
        AreaItem& item = view.Last();
        if (!item.group) continue;
        for (const std::wstring& line : ReadGroupItems(path)) {
            const bool web = IsWebUrl(line);
            // Web addresses count as existing without a look at the disk, where GetFileAttributesW
            // would fail for them.
            item.members.push_back(
                GroupMember{line, MemberLabel(tab, line, web), web || AttributesOf(line) != INVALID_FILE_ATTRIBUTES});
        }
    }
}

void AreaPortal::AddItem(const AreaTab& tab, const std::set<std::wstring>& selected, const std::wstring& path,
                         bool exists, bool folder, AreaItemView& view) {
    // Groups and scripts act as such in plain tabs alone. In a portal a group file still gets its
    // group name as label, but item.group stays false and its members aren't read; a script there
    // shows its plain file name.
    const bool plain = tab.portal.empty();
    AreaItem item;
    item.path = path;
    item.customName = tab.DisplayName(path);
    item.exists = exists;
    item.folder = folder;
    item.group = plain && IsGroupFile(path);
    item.script = plain && IsScriptFile(path);
    if (!item.customName.empty())
        item.label = item.customName;
    else if (IsGroupFile(path))
        item.label = GroupDisplayName(path);
    else if (item.script)
        item.label = ScriptDisplayName(path);
    else
        item.label = FileNameOf(path);
    view.Add(std::move(item), selected);
}

void AreaPortal::StopWatch() {
    m_watcher.reset();
    m_publicDesktopWatcher.reset();
}

// Stops the old watch before the checks, so a call with a null window or a tab that needs no watch
// also serves to end watching.
void AreaPortal::StartWatch(HWND window, const AreaTab& tab) {
    StopWatch();
    if (!window || tab.portal.empty() || tab.IsUsagePortal()) return;
    // Runs on the watcher's thread: it may only post, never touch the area.
    const FsWatcher::Callback post = [window](const FsEvent&) { PostMessageW(window, area::kMsgPortalChanged, 0, 0); };
    const auto start = [&post](const std::wstring& folder) {
        FsWatcher::Ptr watcher = FsWatcher::Create();
        // A folder that can't be resolved or watched yields a null watcher. The portal then still
        // lists its items but gets no change messages from that folder.
        if (folder.empty() || !watcher || !FsWatcher::Start(watcher.get(), folder, post, false)) watcher.reset();
        return watcher;
    };
    if (tab.IsUnsortedPortal()) {
        // The desktop is made up of the user's folder and the public one, and either watch may
        // fail by itself. IsWatching looks at the first alone.
        m_watcher = start(KnownFolderPath(FOLDERID_Desktop));
        m_publicDesktopWatcher = start(KnownFolderPath(FOLDERID_PublicDesktop));
    } else {
        m_watcher = start(tab.portal);
    }
}

// Three changes in a row give true, false, false. The caller that gets true must see to it that
// Refreshing runs later, because until then further changes are swallowed.
bool AreaPortal::Changed() {
    if (m_refreshPending) return false;
    m_refreshPending = true;
    return true;
}

}  // namespace korv
