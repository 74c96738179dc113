// The files that new entries become in the links folder: a safe name from a
// program's or entry's name, the first free path for it, and shortcut files.
// Shared by the new-entry dialog and the starter shortcuts.
#pragma once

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

// Writes a ".lnk" file at a path where nothing exists yet; the target is a
// path, or with `shellName` a shell parsing name ("shell:AppsFolder\..."). A
// file target gets its folder as the working folder. False on any failed step.
bool CreateShortcutFile(const std::wstring& shortcutPath, const std::wstring& target, bool shellName);

}  // namespace korv
