#include "app/DataDir.h"

#include "fw/Win32.h"

#include <knownfolders.h>
#include <shlobj.h>

namespace korv {

std::optional<std::wstring> ReadEnvironmentVariable(const wchar_t* name) {
    std::wstring value(64, L'\0');
    for (;;) {
        SetLastError(0);
        const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::wstring();
        }
        // Too small: n is the size needed, terminator included.
        if (n >= value.size()) {
            value.resize(n);
            continue;
        }
        value.resize(n);
        return value;
    }
}

std::wstring GetDataDir() {
    if (std::optional<std::wstring> dir = ReadEnvironmentVariable(L"KORV_DATA_DIR"); dir && !dir->empty()) return *dir;
    std::wstring roaming;
    PWSTR path = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path)) && path) roaming = path;
    CoTaskMemFree(path);
    return roaming + L"\\Korvala";
}

}  // namespace korv
