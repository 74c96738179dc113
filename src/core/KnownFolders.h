// The shell's known folders of the current user. Tests install
// KnownFolderSeam so they never touch the real desktop or Start menu.
#pragma once

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <functional>
#include <string>
#include <utility>

#include <shlobj.h>

namespace korv {

// The folder's path for the current user; empty when the shell reports none.
std::wstring KnownFolderPath(const KNOWNFOLDERID& id);
// The path lies directly in the user's or the public desktop folder.
bool IsOnDesktop(const std::wstring& path);

using KnownFolderResolver = std::function<std::wstring(const KNOWNFOLDERID& id)>;
using KnownFolderSeam = fw::Seam<KnownFolderResolver, struct KnownFolderTag>;

}  // namespace korv
