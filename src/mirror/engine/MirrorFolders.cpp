/*
 * Creates folders for the mirror, clears attributes that block changes, and tells whether a pair's
 * roots can be reached. FoldersReachable builds on the other two folder functions and names the
 * side at fault as "src" or "dst".
 */
#include "mirror/engine/MirrorFolders.h"

#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"

#include "core/PortablePath.h"
#include "fw/Win32.h"

namespace korv {

namespace {

constexpr DWORD kBlockingAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM;

bool Refuse(std::wstring* side, const wchar_t* which) {
    if (side) *side = which;
    return false;
}

}  // namespace

bool EnsureMirrorFolder(const std::wstring& path) {
    if (path.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    const MirrorEntry e = MirrorFileInfo(path);
    if (e.exists) {
        if (e.isFolder) return true;
        // No failing call says why; the mirror's code for a file meeting a folder.
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    const std::wstring parent = ParentPath(path);
    // The parent's result is not needed: if it could not be made, creating this folder fails and
    // leaves the code. The recursion ends where a path has no parent or is its own.
    if (!parent.empty() && parent != path) EnsureMirrorFolder(parent);
    if (CreateDirectoryW(LongPathForm(path).c_str(), nullptr)) return true;
    // Another thread may have made the folder since the lookup.
    return GetLastError() == ERROR_ALREADY_EXISTS;
}

void ClearReadOnlySystem(const std::wstring& path) {
    const std::wstring longPath = LongPathForm(path);
    const DWORD attributes = GetFileAttributesW(longPath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & kBlockingAttributes)) return;
    const DWORD rest = attributes & ~kBlockingAttributes;
    // A file that was only read-only is left with 0, which is set as NORMAL instead.
    SetFileAttributesW(longPath.c_str(), rest ? rest : FILE_ATTRIBUTE_NORMAL);
}

bool FolderReachable(const std::wstring& path) {
    if (!IsFullFolderPath(path)) return false;
    const MirrorEntry e = MirrorFileInfo(path);
    return e.exists && e.isFolder;
}

bool FoldersReachable(const std::wstring& source, const std::wstring& target, bool mayCreateTarget,
                      std::wstring* side) {
    if (!FolderReachable(source)) return Refuse(side, L"src");
    if (!IsFullFolderPath(target)) return Refuse(side, L"dst");
    const MirrorEntry t = MirrorFileInfo(target);
    if (t.exists && t.isFolder) return true;
    // A lookup that failed does not prove the target missing, so nothing is created then.
    if (!t.exists && !t.failed && mayCreateTarget) {
        EnsureMirrorFolder(target);
        if (FolderReachable(target)) return true;
    }
    return Refuse(side, L"dst");
}

}  // namespace korv
