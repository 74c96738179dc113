/*
 * Collects index entries from folders on disk and from the shell's apps folder. ScanEntryRoots
 * walks the folder roots with one shared ScanState, which carries the depth limit, the stop test,
 * the paths already taken and the result; DedupSortEntries then drops repeated names, fills
 * searchText and sorts. ListAppsFolderEntries returns its items unsorted and with an empty
 * searchText, so they need a pass through DedupSortEntries before they can be found by words.
 */
#include "dialogs/main/EntryScan.h"

#include "core/FileUtil.h"
#include "core/KnownFolders.h"
#include "core/Texts.h"
#include "fw/ComPtr.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <algorithm>
#include <unordered_set>

#include <shlobj.h>

namespace korv {

namespace {

constexpr int kDesktopText = 317;
constexpr int kStartMenuText = 318;
constexpr wchar_t kAppsFolderPrefix[] = L"shell:AppsFolder\\";

// The length must equal the number of characters in text, because it decides where a name is cut.
// The text must be in lower case for EndsWithSuffix to match it.
struct Suffix {
    const wchar_t* text;
    size_t length;
};
constexpr Suffix kShortcutSuffixes[] = {{L".lnk", 4}, {L".url", 4}, {L".appref-ms", 10}};

// The size must exceed the suffix length, so a file called just ".lnk" does not count and
// stripping cannot leave an empty name.
bool EndsWithSuffix(const std::wstring& name, const Suffix& suffix) {
    return name.size() > suffix.length && ToLower(name.substr(name.size() - suffix.length)) == suffix.text;
}

// Holds the stop test by reference, so the caller's function must outlive the scan. The set seen
// contains full paths in lower case.
struct ScanState {
    int maxDepth = 0;
    const ScanStopped& stopped;
    std::unordered_set<std::wstring> seen;
    std::vector<FoundEntry> out;
    bool ended = false;

    // Asked until it says stop once; from then on the whole scan ends.
    bool Stopped() {
        // The function is tested before the call because calling an empty std::function throws; an
        // empty one means the scan runs to its end.
        if (!ended && stopped && stopped()) ended = true;
        return ended;
    }
};

// The root's own content is depth 0 and folders are entered while depth is below maxDepth, so a
// limit of 6 reaches content six levels below the root. A folder that cannot be opened adds
// nothing, and the scan goes on elsewhere.
void ScanEntryFolder(const EntryRoot& root, const std::wstring& folder, int depth, ScanState& scan) {
    WIN32_FIND_DATAW data{};
    fw::UniqueFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) return;
    do {
        // A stop noticed in a nested folder is seen again here at the parent's next entry, so the
        // levels unwind one by one and keep what was collected.
        if (scan.Stopped()) return;
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        if (ToLower(name) == L"desktop.ini") continue;
        // Skipping comes before the descent, so the content of a hidden or system folder is left
        // out as well.
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
        const std::wstring full = folder + L"\\" + name;
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        bool isLink = false;
        if (isFolder) {
            // A junction or folder link leads out of the place, maybe into a
            // large tree or back into itself: it is listed, never entered.
            const bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            if (root.recurse && depth < scan.maxDepth && !link) ScanEntryFolder(root, full, depth + 1, scan);
            if (root.shortcutsOnly) continue;
        } else {
            isLink = IsLinkFileName(name);
            if (root.shortcutsOnly && !isLink) continue;
        }
        // Catches the same path reached twice, for example through overlapping roots. Equal names
        // in different folders pass here and are reduced later by DedupSortEntries.
        if (!scan.seen.insert(ToLower(full)).second) continue;
        FoundEntry entry;
        entry.name = isLink ? StripShortcutExtension(name) : name;
        entry.path = full;
        entry.source = root.source;
        entry.isLinkFile = isLink;
        entry.isFolder = isFolder;
        entry.alwaysCopy = root.alwaysCopy;
        scan.out.push_back(std::move(entry));
    } while (FindNextFileW(find.Get(), &data));
}

// Returns an empty string on failure, which the caller takes as a reason to skip the item. The
// shell allocates the text, so it is freed here; CoTaskMemFree accepts null.
std::wstring DisplayNameOf(IShellItem* item, SIGDN form) {
    PWSTR raw = nullptr;
    std::wstring name;
    if (SUCCEEDED(item->GetDisplayName(form, &raw)) && raw) name = raw;
    CoTaskMemFree(raw);
    return name;
}

}  // namespace

// The order sets precedence: DedupSortEntries keeps the first entry of a name, so a desktop entry
// wins over a Start menu entry of the same name.
std::vector<EntryRoot> EntryRootFolders() {
    const std::wstring desktop = Tr(kDesktopText);
    const std::wstring startMenu = Tr(kStartMenuText);
    return {
        {KnownFolderPath(FOLDERID_Desktop), desktop, false, false, false},
        {KnownFolderPath(FOLDERID_PublicDesktop), desktop, false, false, false},
        {KnownFolderPath(FOLDERID_Programs), startMenu, true, true, true},
        {KnownFolderPath(FOLDERID_CommonPrograms), startMenu, true, true, true},
    };
}

std::vector<FoundEntry> ScanEntryRoots(const std::vector<EntryRoot>& roots, int maxDepth, const ScanStopped& stopped) {
    ScanState scan{maxDepth, stopped, {}, {}, false};
    // An empty folder must be skipped, since its search pattern would become "\*", the root of the
    // current drive.
    for (const EntryRoot& root : roots)
        if (!root.folder.empty()) ScanEntryFolder(root, root.folder, 0, scan);
    DedupSortEntries(scan.out);
    return std::move(scan.out);
}

std::vector<FoundEntry> ListAppsFolderEntries(const std::wstring& source) {
    std::vector<FoundEntry> entries;
    fw::ComPtr<IShellItem> folder;
    if (FAILED(SHGetKnownFolderItem(FOLDERID_AppsFolder, KF_FLAG_DEFAULT, nullptr, IID_IShellItem, folder.PutVoid())))
        return entries;
    fw::ComPtr<IEnumShellItems> items;
    if (FAILED(folder->BindToHandler(nullptr, BHID_EnumItems, IID_IEnumShellItems, items.PutVoid()))) return entries;
    for (;;) {
        fw::ComPtr<IShellItem> item;
        ULONG fetched = 0;
        // Both the end of the enumeration and an error leave the loop, keeping the items read so
        // far.
        if (items->Next(1, item.Put(), &fetched) != S_OK || fetched != 1 || !item) break;
        const std::wstring name = DisplayNameOf(item.Get(), SIGDN_NORMALDISPLAY);
        const std::wstring parsing = DisplayNameOf(item.Get(), SIGDN_DESKTOPABSOLUTEPARSING);
        if (name.empty() || parsing.empty()) continue;
        FoundEntry entry;
        entry.name = name;
        entry.path = kAppsFolderPrefix + parsing;
        // A filled shellTarget is what tells an apps-folder item from a file; the find page
        // chooses its icon lookup by it.
        entry.shellTarget = entry.path;
        entry.source = source;
        entry.alwaysCopy = true;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Returns a copy, so the worker's lister does not depend on the seam staying in scope.
AppsFolderLister CurrentAppsFolderLister() {
    const AppsFolderLister& seam = AppsFolderSeam::Current();
    return seam ? seam : AppsFolderLister(ListAppsFolderEntries);
}

void DedupSortEntries(std::vector<FoundEntry>& entries) {
    std::unordered_set<std::wstring> names;
    std::vector<FoundEntry> kept;
    kept.reserve(entries.size());
    for (FoundEntry& entry : entries) {
        entry.searchText = ToLower(entry.name);
        // The entry is moved only when its name is new, so input order decides which duplicate
        // survives: "Foo" followed by "foo" leaves "Foo".
        if (names.insert(entry.searchText).second) kept.push_back(std::move(entry));
    }
    std::stable_sort(kept.begin(), kept.end(), [](const FoundEntry& a, const FoundEntry& b) {
        return lstrcmpiW(a.name.c_str(), b.name.c_str()) < 0;
    });
    entries = std::move(kept);
}

bool IsLinkFileName(const std::wstring& name) {
    return std::any_of(std::begin(kShortcutSuffixes), std::end(kShortcutSuffixes),
                       [&name](const Suffix& s) { return EndsWithSuffix(name, s); });
}

std::wstring StripShortcutExtension(const std::wstring& name) {
    for (const Suffix& s : kShortcutSuffixes)
        if (EndsWithSuffix(name, s)) return name.substr(0, name.size() - s.length);
    return name;
}

}  // namespace korv
