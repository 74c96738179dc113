/*
 * Turns a found entry into a file in a folder, by writing a shell link through COM or by copying
 * an existing link file. CreateEntryFile picks the way and a free path, CreateShortcutFile builds
 * and saves the link, and SetTarget fills in where it points. Failures are passed up as false or
 * an empty path, and no step is tried again.
 */
#include "dialogs/main/EntryFiles.h"

#include "core/FileUtil.h"
#include "core/SafeFileName.h"
#include "fw/ComPtr.h"
#include "fw/ComScope.h"

#include <shlobj.h>
#include <shobjidl.h>

namespace korv {

namespace {

bool SetTarget(IShellLinkW& link, const std::wstring& target, bool shellName) {
    if (shellName) {
        PIDLIST_ABSOLUTE items = ParseShellName(target);
        if (!items) return false;
        const HRESULT hr = link.SetIDList(items);
        // Freed before the result is looked at, so the list does not leak when the link refuses
        // it.
        CoTaskMemFree(items);
        return SUCCEEDED(hr);
    }
    if (FAILED(link.SetPath(target.c_str()))) return false;
    const size_t slash = target.rfind(L'\\');
    const DWORD attributes = GetFileAttributesW(target.c_str());
    // Only an existing file gets a working folder: "C:\\Tools\\a.exe" gives "C:\\Tools". A folder,
    // a missing target or a name without a backslash gets none, and the shortcut is still created.
    if (slash != std::wstring::npos && attributes != INVALID_FILE_ATTRIBUTES &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        link.SetWorkingDirectory(target.substr(0, slash).c_str());
    return true;
}

// The extension of the file name, from its last "." on; empty without one.
std::wstring ExtensionOf(const std::wstring& path) {
    const size_t dot = path.rfind(L'.');
    const size_t slash = path.find_last_of(L"\\/");
    // A dot before the last separator belongs to a folder: "C:\\v1.2\\tool" has no extension.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
    return path.substr(dot);
}

}  // namespace

PIDLIST_ABSOLUTE ParseShellName(const std::wstring& name) {
    // A parser set in the seam replaces the system call entirely; its null result is final too.
    if (const ShellNameParser& parse = ShellNameSeam::Current()) return parse(name);
    PIDLIST_ABSOLUTE items = nullptr;
    if (FAILED(SHParseDisplayName(name.c_str(), nullptr, &items, 0, nullptr))) return nullptr;
    return items;
}

bool CreateShortcutFile(const std::wstring& shortcutPath, const std::wstring& target, bool shellName) {
    if (shortcutPath.empty() || PathExists(shortcutPath)) return false;
    // Declared before the COM pointers, so it is destroyed after them and they are released while
    // COM is still initialised.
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

bool NeedsOwnFile(const FoundEntry& entry, bool ownShortcut) {
    return !entry.isLinkFile || ownShortcut || entry.alwaysCopy;
}

std::wstring CreateEntryFile(const FoundEntry& entry, const std::wstring& folder) {
    if (!EnsureDirectory(folder)) return {};
    const std::wstring base = SanitizeFileName(entry.name);
    // Tested before isLinkFile, so an entry with a shell target becomes a new shortcut even if it
    // is marked as a link file as well.
    if (!entry.shellTarget.empty()) {
        const std::wstring path = UniqueLinkPath(folder, base, L".lnk");
        return !path.empty() && CreateShortcutFile(path, entry.shellTarget, true) ? path : std::wstring();
    }
    if (entry.isLinkFile) {
        const std::wstring path = UniqueLinkPath(folder, base, ExtensionOf(entry.path));
        // TRUE makes the copy fail instead of overwriting a file that has appeared at this path in
        // the meantime.
        return !path.empty() && CopyFileW(entry.path.c_str(), path.c_str(), TRUE) ? path : std::wstring();
    }
    const std::wstring path = UniqueLinkPath(folder, base, L".lnk");
    return !path.empty() && CreateShortcutFile(path, entry.path, false) ? path : std::wstring();
}

}  // namespace korv
