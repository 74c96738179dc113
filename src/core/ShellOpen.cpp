/*
 * Opens paths through the shell and turns its failures into Win32 codes and readable sentences.
 * ShellOpen and CurrentShellOpener prefer the opener installed in ShellOpenSeam and otherwise use
 * SystemShellOpen, which picks a shell call by verb. ShellExecuteW reports errors in its return
 * value, so those results pass through ShellExecuteErrorCode into the last error, where a caller
 * can fetch the code for OpenFailureText.
 */
#include "core/ShellOpen.h"

#include "core/ErrorText.h"
#include "core/Texts.h"
#include "fw/FormatText.h"

#include <shellapi.h>
#include <shlobj.h>

namespace korv {

namespace {

constexpr int kTextOpenFailed = 986;
constexpr int kTextNoAssociation = 1003;
constexpr int kTextNotFound = 1004;

// ShellExecuteW's result as a success, with the reason of a failure left as
// the last error.
bool ShellExecuteSucceeded(HINSTANCE result) {
    // The result is no real handle: values above 32 mean success, values up to 32 are error codes.
    const INT_PTR code = reinterpret_cast<INT_PTR>(result);
    if (code > 32) return true;
    SetLastError(ShellExecuteErrorCode(code));
    return false;
}

bool SelectInFolder(const ShellOpenRequest& request) {
    PIDLIST_ABSOLUTE item = nullptr;
    if (SUCCEEDED(SHParseDisplayName(request.path.c_str(), nullptr, &item, 0, nullptr)) && item) {
        // With no child items given, the absolute item itself is selected in its parent folder.
        // The call needs COM initialised on this thread; if it fails, Explorer is started instead.
        const HRESULT hr = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
        CoTaskMemFree(item);
        if (SUCCEEDED(hr)) return true;
    }
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    // A length of MAX_PATH or more is the size needed, and the buffer then holds no usable path.
    if (length == 0 || length >= MAX_PATH) return false;
    const ExplorerCommand command = ExplorerSelectCommand(windows, request.path);
    return ShellExecuteSucceeded(ShellExecuteW(request.owner, L"open", command.program.c_str(),
                                               command.parameters.c_str(), nullptr, SW_SHOWNORMAL));
}

}  // namespace

ExplorerCommand ExplorerSelectCommand(const std::wstring& windowsFolder, const std::wstring& path) {
    std::wstring folder = windowsFolder;
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    // Quotes keep blanks and commas of the path inside one argument: "C:\Windows\" and "D:\a,
    // b.txt" give C:\Windows\explorer.exe with /select,"D:\a, b.txt".
    return ExplorerCommand{folder + L"\\explorer.exe", L"/select,\"" + path + L"\""};
}

bool SystemShellOpen(const ShellOpenRequest& request) {
    if (request.verb == kShellVerbSelect) return SelectInFolder(request);
    if (request.verb == L"properties") {
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof(info);
        // The property sheet is a verb of the item's context menu, which ShellExecuteEx reaches
        // only through the item's id list.
        info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_FLAG_NO_UI;
        info.hwnd = request.owner;
        info.lpVerb = L"properties";
        info.lpFile = request.path.c_str();
        info.nShow = SW_SHOWNORMAL;
        return ShellExecuteExW(&info) != FALSE;
    }
    return ShellExecuteSucceeded(
        ShellExecuteW(request.owner, request.verb.c_str(), request.path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

DWORD ShellExecuteErrorCode(INT_PTR result) {
    switch (result) {
        // ShellExecuteW returns 0 when memory or resources run out. As a Win32 code, 0 would read
        // as success.
        case 0:
        case SE_ERR_OOM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case SE_ERR_SHARE:
            return ERROR_SHARING_VIOLATION;
        // The SE_ERR_ numbers mean other things as Win32 codes, so they are translated:
        // SE_ERR_NOASSOC is 31, while ERROR_NO_ASSOCIATION is 1155.
        case SE_ERR_ASSOCINCOMPLETE:
        case SE_ERR_NOASSOC:
            return ERROR_NO_ASSOCIATION;
        case SE_ERR_DDETIMEOUT:
        case SE_ERR_DDEFAIL:
        case SE_ERR_DDEBUSY:
            return ERROR_DDE_FAIL;
        case SE_ERR_DLLNOTFOUND:
            return ERROR_DLL_NOT_FOUND;
        default:
            // ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_BAD_FORMAT and
            // SE_ERR_ACCESSDENIED (ERROR_ACCESS_DENIED) are Win32 codes already.
            return static_cast<DWORD>(result);
    }
}

std::wstring OpenFailureText(const std::wstring& label, DWORD error) {
    std::wstring reason;
    if (error == ERROR_NO_ASSOCIATION)
        reason = Tr(kTextNoAssociation);
    else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        reason = Tr(kTextNotFound);
    else
        reason = Win32ErrorSentence(error);
    return fw::FormatText(Tr(kTextOpenFailed), {label, reason});
}

// Returns the opener by value, so a worker thread can call its copy without reading the seam.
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
