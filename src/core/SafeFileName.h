// Names for files the program writes from foreign names (dropped objects,
// shortcuts, virtual files, exported notes and snippets): one safe file name,
// and a free numbered path in a folder.
#pragma once

#include <string>
#include <string_view>

namespace korv {

// A foreign name made safe as one file name: the nine reserved characters
// become "_", control characters go, trailing dots and blanks go, a device
// name (CON, NUL, COM1 ..., with any extension) gets a leading "_"; empty
// becomes "Eintrag".
std::wstring SanitizeFileName(const std::wstring& name);
// CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-9 and LPT1-9 (and the superscript
// ports) in any case, with any extension and blanks before it: Win32 opens the
// device wherever such a name stands.
bool IsDeviceName(std::wstring_view name);
// A name that Win32 reads as another file or as none: a device, a trailing dot
// or blank, a stream's ':', a wildcard or a character no name holds.
bool IsWin32AliasName(std::wstring_view name);
// folder + "\" + name + extension, numbered " (2)" to " (999)" while taken; the
// name is shortened so that even the " (999)" form stays below MAX_PATH.
std::wstring UniqueLinkPath(const std::wstring& folder, const std::wstring& name, const std::wstring& extension);

}  // namespace korv
