// Listings behind portal tabs: a folder's visible entries and the desktop
// entries that no area holds. Pure file-system work, no windows.
#pragma once

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace korv {

struct FolderEntry {
    std::wstring path;  // folder + "\" + name
    bool folder = false;
};

// A listing stops here; the rest of a larger folder is not shown.
constexpr size_t kMaxFolderEntries = 20000;

// The visible entries of a folder (no hidden or system ones), folders first,
// then by path without regard to case. 0 on success, else the system error
// code; a folder without entries to find counts as empty. Entries beyond
// maxEntries are not listed.
DWORD ListFolder(const std::wstring& folder, std::vector<FolderEntry>& out, size_t maxEntries = kMaxFolderEntries);
void SortFolderEntries(std::vector<FolderEntry>& entries);

// The entries of the user's and the public desktop whose lower-cased paths are
// not among the placed paths, sorted together as one listing.
void UnsortedDesktopEntries(const std::set<std::wstring>& placed, std::vector<FolderEntry>& out);

// What portals list a folder with: ListFolder unless FolderListingSeam replaces it.
using FolderLister = std::function<DWORD(const std::wstring& folder, std::vector<FolderEntry>& out)>;
DWORD ListPortalFolder(const std::wstring& folder, std::vector<FolderEntry>& out);

using FolderListingSeam = fw::Seam<FolderLister, struct FolderListingTag>;

}  // namespace korv
