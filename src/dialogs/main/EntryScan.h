// Walking the places of the program-entry index: the desktops and Start menus
// by folder, the shell's apps folder by its items. The apps folder is a seam:
// under Wine it does not exist, and tests give its items themselves.
#pragma once

#include "dialogs/main/FoundEntry.h"
#include "fw/Seam.h"

#include <functional>
#include <string>
#include <vector>

namespace korv {

// The user's and the public desktop, the user's and the common Start menu
// programs, in this order, labelled in the current UI language.
std::vector<EntryRoot> EntryRootFolders();
// Asked before each directory entry; true ends the scan with what it has.
using ScanStopped = std::function<bool()>;
// De-duplicated and sorted; each root's folders down to maxDepth levels.
// Folders that are reparse points (junctions, links) are not entered.
std::vector<FoundEntry> ScanEntryRoots(const std::vector<EntryRoot>& roots, int maxDepth,
                                       const ScanStopped& stopped = {});

using AppsFolderLister = std::function<std::vector<FoundEntry>(const std::wstring& source)>;
using AppsFolderSeam = fw::Seam<AppsFolderLister, struct AppsFolderTag>;

// One entry per apps-folder item; on a failure the ones collected so far.
// Needs COM on the calling thread.
std::vector<FoundEntry> ListAppsFolderEntries(const std::wstring& source);
// The lister in force now, for a worker thread to take along: seams are read
// on the UI thread only.
AppsFolderLister CurrentAppsFolderLister();

// Keeps the first entry of each lower-case name, then sorts stably by name.
void DedupSortEntries(std::vector<FoundEntry>& entries);
// ".lnk", ".url" or ".appref-ms" (without regard to case), with a name before it.
bool IsLinkFileName(const std::wstring& name);
// Removes at most one of those extensions.
std::wstring StripShortcutExtension(const std::wstring& name);

}  // namespace korv
