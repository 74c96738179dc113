/*
 * Gets icons, display names and icon indexes from the shell, mostly through SHGetFileInfoW, whose
 * flags decide both what it fills in and what its return value means. Single icons are handed to
 * the caller to destroy, while the small-icon list stays the system's, and an index is good only
 * together with that list.
 */
#include "fw/ShellIcon.h"

#include <unknwn.h>
#include <commctrl.h>
#include <shellapi.h>

namespace fw {

namespace {

// IImageList, which SHGetImageList hands out; the list doubles as an HIMAGELIST.
constexpr IID kImageListIid = {0x46EB5926, 0x582E, 0x4017, {0x9F, 0xDF, 0xE8, 0x99, 0x8D, 0xAA, 0x09, 0x50}};

}  // namespace

ShellIcon LoadShellIcon(const std::wstring& path, bool exists, bool folder, bool extraLarge) {
    ShellIcon result;
    SHFILEINFOW info{};
    // SHGFI_ICON creates a handle that someone must destroy, so the extra-large path asks for the
    // index alone.
    UINT flags = SHGFI_DISPLAYNAME | (extraLarge ? SHGFI_SYSICONINDEX : SHGFI_ICON);
    // With this flag the shell goes by the name and the attributes passed in, so a missing folder
    // still gets a folder's icon; without it the attributes are ignored.
    if (!exists) flags |= SHGFI_USEFILEATTRIBUTES;
    const DWORD attributes = folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (!SHGetFileInfoW(path.c_str(), attributes, &info, sizeof(info), flags)) return result;
    result.displayName = info.szDisplayName;
    if (!extraLarge) {
        result.icon = info.hIcon;
        return result;
    }
    void* list = nullptr;
    if (SUCCEEDED(SHGetImageList(SHIL_EXTRALARGE, kImageListIid, &list)) && list) {
        // This makes a separate icon, which stays valid after the list is released. If the list
        // cannot be had, the display name is still returned, with a null icon.
        result.icon = ImageList_GetIcon(static_cast<HIMAGELIST>(list), info.iIcon, ILD_TRANSPARENT);
        static_cast<IUnknown*>(list)->Release();
    }
    return result;
}

std::wstring LoadShellDisplayName(const std::wstring& path, bool exists, bool folder) {
    SHFILEINFOW info{};
    UINT flags = SHGFI_DISPLAYNAME;
    if (!exists) flags |= SHGFI_USEFILEATTRIBUTES;
    const DWORD attributes = folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (!SHGetFileInfoW(path.c_str(), attributes, &info, sizeof(info), flags)) return std::wstring();
    return info.szDisplayName;
}

HICON LoadIconFile(const std::wstring& path, int size) {
    return static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
}

HIMAGELIST SmallSystemImageList() {
    SHFILEINFOW info{};
    return reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(L"C:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}

int SmallSystemIconIndex(const std::wstring& path) {
    if (const auto& seam = SystemIconIndexSeam::Current()) return seam(path);
    SHFILEINFOW info{};
    // Index 0 is a real icon, so failure has to be -1.
    if (!SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON)) return -1;
    return info.iIcon;
}

}  // namespace fw
