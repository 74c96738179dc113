/*
 * Sorts program entries by category into the first three areas and appends an item for them to the
 * area's first tab. An entry is filtered, classified and checked against the limit before
 * StarterItem makes a file, so skipped entries leave nothing in the links folder. The areas change
 * in memory only.
 */
#include "dialogs/main/StarterShortcuts.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "dialogs/main/EntryFiles.h"
#include "dialogs/main/EntryMatch.h"

namespace korv {

namespace {

constexpr size_t kStarterAreaCount = 3;

// The extension of the file name, from its last "." on; empty without one.
std::wstring ExtensionOf(const std::wstring& path) {
    // A dot before the last slash belongs to a folder: "C:\a.b\tool" gives an empty extension,
    // "C:\a.b\tool.lnk" gives ".lnk".
    const size_t dot = path.rfind(L'.');
    const size_t slash = path.find_last_of(L"\\/");
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
    return path.substr(dot);
}

// The item that stands for the entry in an area: its own shortcut or copy in
// the links folder, or a desktop shortcut itself; empty when none could be made.
std::wstring StarterItem(const FoundEntry& entry, const std::wstring& linksFolder) {
    if (entry.isLinkFile && !entry.alwaysCopy) return entry.path;
    if (!EnsureDirectory(linksFolder)) return {};
    const std::wstring base = EntryFileName(entry.name);
    if (!entry.shellTarget.empty()) {
        const std::wstring item = UniqueFilePath(linksFolder, base, L".lnk");
        return !item.empty() && CreateShortcutFile(item, entry.shellTarget, true) ? item : std::wstring();
    }
    // AddStarterShortcuts skips entries that are neither link files nor have a shell target, so
    // its calls get here only for a link file with alwaysCopy set. TRUE makes the copy fail rather
    // than overwrite a file that took the name meanwhile.
    const std::wstring item = UniqueFilePath(linksFolder, base, ExtensionOf(entry.path));
    return !item.empty() && CopyFileW(entry.path.c_str(), item.c_str(), TRUE) ? item : std::wstring();
}

}  // namespace

void AddStarterShortcuts(std::vector<AreaCfg>& areas, const std::wstring& linksFolder, const EntryList& entries) {
    if (areas.size() < kStarterAreaCount) return;
    for (const FoundEntry& entry : entries) {
        if (!entry.isLinkFile && entry.shellTarget.empty()) continue;
        const int category = ClassifyEntry(entry.name, entry.path);
        if (category < kEntryOffice || category > kEntryWindowsTool) continue;
        // The category's distance from kEntryOffice is the area index, so the order of the
        // category constants decides which area is filled.
        AreaCfg& area = areas[static_cast<size_t>(category - kEntryOffice)];
        area.EnsureTab();
        std::vector<std::wstring>& items = area.tabs.front().items;
        // A full area does not end the loop, since later entries may belong to another one.
        if (items.size() >= kStarterShortcutLimit) continue;
        const std::wstring item = StarterItem(entry, linksFolder);
        // A failed entry takes no slot, so a later one can still fill it.
        if (item.empty()) {
            Log::Write(Log::kWarn, L"Startkonfiguration: Verknüpfung nicht anlegbar: " + entry.path);
            continue;
        }
        items.push_back(item);
    }
}

void CreateStarterShortcuts(std::vector<AreaCfg>& areas, const std::wstring& linksFolder) {
    CreateStarterShortcuts(areas, linksFolder, EntryIndex::Instance());
}

void CreateStarterShortcuts(std::vector<AreaCfg>& areas, const std::wstring& linksFolder, EntryIndex& index) {
    if (areas.size() < kStarterAreaCount) return;
    index.StartRebuild();
    const std::shared_ptr<const EntryList> entries = index.Snapshot();
    AddStarterShortcuts(areas, linksFolder, *entries);
}

}  // namespace korv
