#include "core/ShellOpen.h"

#include <shellapi.h>
#include <shlobj.h>

namespace korv {

namespace {

bool SelectInFolder(const ShellOpenRequest& request) {
    PIDLIST_ABSOLUTE item = nullptr;
    if (SUCCEEDED(SHParseDisplayName(request.path.c_str(), nullptr, &item, 0, nullptr)) && item) {
        const HRESULT hr = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
        CoTaskMemFree(item);
        if (SUCCEEDED(hr)) return true;
    }
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    const ExplorerCommand command = ExplorerSelectCommand(windows, request.path);
    const HINSTANCE result = ShellExecuteW(request.owner, L"open", command.program.c_str(), command.parameters.c_str(),
                                           nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace

ExplorerCommand ExplorerSelectCommand(const std::wstring& windowsFolder, const std::wstring& path) {
    std::wstring folder = windowsFolder;
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return ExplorerCommand{folder + L"\\explorer.exe", L"/select,\"" + path + L"\""};
}

bool SystemShellOpen(const ShellOpenRequest& request) {
    if (request.verb == kShellVerbSelect) return SelectInFolder(request);
    if (request.verb == L"properties") {
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_FLAG_NO_UI;
        info.hwnd = request.owner;
        info.lpVerb = L"properties";
        info.lpFile = request.path.c_str();
        info.nShow = SW_SHOWNORMAL;
        return ShellExecuteExW(&info) != FALSE;
    }
    const HINSTANCE result =
        ShellExecuteW(request.owner, request.verb.c_str(), request.path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

ShellOpener CurrentShellOpener() {
    const ShellOpener& seam = ShellOpenSeam::Current();
    if (seam) return seam;
    return &SystemShellOpen;
}

bool ShellOpen(const ShellOpenRequest& request) {
    const ShellOpener& seam = ShellOpenSeam::Current();
    return seam ? seam(request) : SystemShellOpen(request);
}

}  // namespace korv
