// Icons and display names from the shell, for file items.
#pragma once

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <commctrl.h>

#include <functional>
#include <string>

namespace fw {

struct ShellIcon {
    HICON icon = nullptr;  // owned by the caller (DestroyIcon)
    std::wstring displayName;
};

// The shell's icon and display name of a path. For a path that does not exist
// only its attributes count (no file access). `extraLarge` takes the 48-px icon
// of the system's extra-large image list, drawn with transparency; otherwise
// the standard icon is returned.
ShellIcon LoadShellIcon(const std::wstring& path, bool exists, bool folder, bool extraLarge);

// The shell's display name alone, without an icon handle; empty when unknown.
std::wstring LoadShellDisplayName(const std::wstring& path, bool exists, bool folder);

// An icon file loaded at size x size; null when it cannot be loaded.
HICON LoadIconFile(const std::wstring& path, int size);

// The system's list of small icons, shared by the whole process: a list view
// that shows it must not own it.
HIMAGELIST SmallSystemImageList();
// The path's icon in that list, -1 when the shell gives none; through the
// seam when one is in scope.
int SmallSystemIconIndex(const std::wstring& path);
using SystemIconIndexSeam = Seam<std::function<int(const std::wstring& path)>, struct SystemIconIndexTag>;

}  // namespace fw
