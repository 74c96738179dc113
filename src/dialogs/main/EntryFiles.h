// The files that new entries become in the links folder: a safe name from a
// program's or entry's name, the first free path for it, and shortcut files.
// Shared by the new-entry dialog and the starter shortcuts.
#pragma once

#include "dialogs/main/FoundEntry.h"
#include "fw/Seam.h"
#include "fw/Win32.h"

#include <shtypes.h>

#include <functional>
#include <string>

namespace korv {

// A name from the index or the user made safe as one file name: reserved
// characters become "_", control characters, trailing dots and blanks go, a
// device name gets a leading "_", and an empty name becomes "Eintrag".
std::wstring EntryFileName(const std::wstring& text);

// folder + "\" + name + extension, or with " (2)" to " (999)" before the
// extension, whichever is free first (no file or folder there); empty when
// all of them are taken, so that no caller ever writes over a file.
std::wstring UniqueFilePath(const std::wstring& folder, const std::wstring& name, const std::wstring& extension);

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
