#include "core/ShellOpen.h"

#include <shellapi.h>

namespace korv {

bool SystemShellOpen(const ShellOpenRequest& request) {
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
