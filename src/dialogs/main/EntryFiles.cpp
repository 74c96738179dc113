#include "dialogs/main/EntryFiles.h"

#include "core/FileUtil.h"
#include "core/SafeFileName.h"
#include "fw/ComPtr.h"
#include "fw/ComScope.h"
#include "fw/Win32.h"

#include <shlobj.h>
#include <shobjidl.h>

namespace korv {

namespace {

bool SetTarget(IShellLinkW& link, const std::wstring& target, bool shellName) {
    if (shellName) {
        PIDLIST_ABSOLUTE items = nullptr;
        if (FAILED(SHParseDisplayName(target.c_str(), nullptr, &items, 0, nullptr)) || !items) return false;
        const HRESULT hr = link.SetIDList(items);
        CoTaskMemFree(items);
        return SUCCEEDED(hr);
    }
    if (FAILED(link.SetPath(target.c_str()))) return false;
    const size_t slash = target.rfind(L'\\');
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (slash != std::wstring::npos && attributes != INVALID_FILE_ATTRIBUTES &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        link.SetWorkingDirectory(target.substr(0, slash).c_str());
    return true;
}

}  // namespace

std::wstring EntryFileName(const std::wstring& text) { return SanitizeFileName(text); }

std::wstring UniqueFilePath(const std::wstring& folder, const std::wstring& name, const std::wstring& extension) {
    const std::wstring path = UniqueLinkPath(folder, name, extension);
    return PathExists(path) ? std::wstring() : path;
}

bool CreateShortcutFile(const std::wstring& shortcutPath, const std::wstring& target, bool shellName) {
    if (shortcutPath.empty() || PathExists(shortcutPath)) return false;
    fw::ComScope com(COINIT_APARTMENTTHREADED);
    fw::ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid())) ||
        !link)
        return false;
    if (!SetTarget(*link.Get(), target, shellName)) return false;
    fw::ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid())) || !file) return false;
    return SUCCEEDED(file->Save(shortcutPath.c_str(), TRUE));
}

}  // namespace korv
