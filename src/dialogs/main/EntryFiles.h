// The files that new entries become in the links folder: shortcut files and
// the entry's own file, named with SanitizeFileName and UniqueLinkPath.
// Shared by the new-entry dialog and the starter shortcuts.
#pragma once

#include "dialogs/main/FoundEntry.h"
#include "fw/Seam.h"
#include "fw/Win32.h"

#include <shtypes.h>

#include <functional>
#include <string>

namespace korv {

// A shell parsing name ("shell:AppsFolder\...") as an item id list that the
// caller frees with CoTaskMemFree; null when the shell does not know it. A
// seam, since Wine has no apps folder.
using ShellNameParser = std::function<PIDLIST_ABSOLUTE(const std::wstring& name)>;
using ShellNameSeam = fw::Seam<ShellNameParser, struct ShellNameTag>;
PIDLIST_ABSOLUTE ParseShellName(const std::wstring& name);

// Writes a ".lnk" file at a path where nothing exists yet; the target is a
// path, or with `shellName` a shell parsing name ("shell:AppsFolder\..."). A
// file target gets its folder as the working folder. False on any failed step.
bool CreateShortcutFile(const std::wstring& shortcutPath, const std::wstring& target, bool shellName);

// Whether the entry goes into an area as a file of its own in the links
// folder rather than as itself: anything but a shortcut file, a shortcut the
// user wants copied, and every Start-menu and apps-folder entry.
bool NeedsOwnFile(const FoundEntry& entry, bool ownShortcut);
// That file, named after the entry and created with its folder: a shortcut to
// an apps-folder item or to a program, document or folder, or a copy of a
// shortcut file with its extension. The new path; empty when it failed.
std::wstring CreateEntryFile(const FoundEntry& entry, const std::wstring& folder);

}  // namespace korv
