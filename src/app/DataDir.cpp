/*
 * Works out the data folder's path afresh on each call, without creating the folder.
 */
#include "app/DataDir.h"

#include "core/FileUtil.h"

#include "fw/Win32.h"

#include <knownfolders.h>
#include <shlobj.h>

namespace korv {

std::wstring GetDataDir() {
    if (std::optional<std::wstring> dir = ReadEnvironmentVariable(L"KORV_DATA_DIR"); dir && !dir->empty()) return *dir;
    std::wstring roaming;
    PWSTR path = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path)) && path) roaming = path;
    // The shell allocates the path for the caller to free; freeing null does nothing.
    CoTaskMemFree(path);
    return roaming + L"\\Korvala";
}

}  // namespace korv
