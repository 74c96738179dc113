/*
 * Reads a folder with the system's find calls, drops hidden and system entries and sorts what is
 * left. ListPortalFolder puts a replaceable lister in front of that, and UnsortedDesktopEntries
 * goes through it too, so a replaced lister also feeds the desktop listing. Results come back in
 * the caller's vector, which the listings empty first.
 */
#include "area/PortalListing.h"

#include "core/FileUtil.h"
#include "core/KnownFolders.h"
#include "fw/UniqueHandle.h"

#include <algorithm>

namespace korv {

namespace {

bool IsDotEntry(const wchar_t* name) { return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0; }

}  // namespace

void SortFolderEntries(std::vector<FolderEntry>& entries) {
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        if (a.folder != b.folder) return a.folder;
        return lstrcmpiW(a.path.c_str(), b.path.c_str()) < 0;
    });
}

DWORD ListFolder(const std::wstring& folder, std::vector<FolderEntry>& out, size_t maxEntries) {
    out.clear();
    WIN32_FIND_DATAW data{};
    // Basic information only: short names cost a lookup per entry.
    HANDLE raw = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (raw == INVALID_HANDLE_VALUE) {
        // The root of an empty drive has no dot entries, so the search finds nothing at all there;
        // that counts as an empty folder.
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : error;
    }
    fw::UniqueFindHandle find(raw);
    do {
        if (IsDotEntry(data.cFileName)) continue;
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
        // Tested after the filters, so skipped entries do not use up the limit. Sorting comes
        // later: what a cut listing keeps is what the system returned first, not the first names.
        if (out.size() >= maxEntries) break;
        out.push_back(
            FolderEntry{folder + L"\\" + data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(find.Get(), &data));
    find.Reset();
    SortFolderEntries(out);
    return 0;
}

DWORD ListPortalFolder(const std::wstring& folder, std::vector<FolderEntry>& out) {
    const FolderLister& lister = FolderListingSeam::Current();
    return lister ? lister(folder, out) : ListFolder(folder, out);
}

void UnsortedDesktopEntries(const std::set<std::wstring>& placed, std::vector<FolderEntry>& out) {
    out.clear();
    for (const KNOWNFOLDERID* id : {&FOLDERID_Desktop, &FOLDERID_PublicDesktop}) {
        const std::wstring desktop = KnownFolderPath(*id);
        if (desktop.empty()) continue;
        std::vector<FolderEntry> entries;
        ListPortalFolder(desktop, entries);
        for (FolderEntry& entry : entries)
            if (!placed.count(ToLower(entry.path))) out.push_back(std::move(entry));
    }
    // Each desktop came sorted on its own; without this, the public desktop's folders would follow
    // the user's files.
    SortFolderEntries(out);
}

}  // namespace korv
