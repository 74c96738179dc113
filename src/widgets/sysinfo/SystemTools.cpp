/*
 * Builds full paths into the system folder, and checks or opens the tools there. Without a path
 * nothing is found or opened.
 */
#include "widgets/sysinfo/SystemTools.h"

#include "fw/Win32.h"

#include <shellapi.h>

namespace korv {

std::wstring SystemToolPath(const std::wstring& name) {
    wchar_t folder[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    // A buffer that is too small returns the needed size instead of the length, hence the upper
    // test.
    if (n == 0 || n >= MAX_PATH) return {};
    return std::wstring(folder, n) + L"\\" + name;
}

bool SystemToolExists(const std::wstring& name) {
    const std::wstring path = SystemToolPath(name);
    return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void OpenSystemTool(const std::wstring& name) {
    const std::wstring path = SystemToolPath(name);
    if (path.empty()) return;
    if (SystemToolSeam::Current()) {
        SystemToolSeam::Current()(path);
        return;
    }
    ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace korv
