#include "mirror/engine/MirrorListing.h"

#include "mirror/engine/MirrorPath.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <cwchar>
#include <cwctype>

namespace korv {

namespace {

constexpr long kStatusDeletePending = static_cast<long>(0xC0000056);

// The thread's last NT status, which tells a pending deletion from a refusal.
long LastNtStatus() {
    using Fn = LONG(WINAPI*)();
    static const Fn fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetLastNtStatus")));
    return fn ? fn() : 0;
}

MirrorEntry EntryOf(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, const FILETIME& written) {
    MirrorEntry e;
    e.exists = true;
    e.isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.isReparse = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    e.size = e.isFolder ? 0 : (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
    e.writeTime = FileTimeToInt64(written);
    e.attributes = attributes;
    return e;
}

bool IsFolderThere(const std::wstring& folder) {
    const MirrorEntry e = MirrorFileInfo(folder);
    return e.exists && e.isFolder;
}

}  // namespace

bool IsMissingEntryError(uint32_t error, long ntStatus) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           (error == ERROR_ACCESS_DENIED && ntStatus == kStatusDeletePending);
}

MirrorEntry MirrorFileInfo(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(LongPathForm(path).c_str(), GetFileExInfoStandard, &data)) {
        return EntryOf(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
    }
    const DWORD error = GetLastError();
    MirrorEntry e;
    e.failed = !IsMissingEntryError(error, LastNtStatus());
    return e;
}

bool ScanMirrorFolder(const std::wstring& folder, MirrorListing& out, uint32_t* error) {
    out.clear();
    WIN32_FIND_DATAW fd{};
    fw::UniqueFindHandle find(FindFirstFileExW(LongPathForm(JoinMirrorPath(folder, L"*")).c_str(), FindExInfoBasic, &fd,
                                               FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) {
        const DWORD code = GetLastError();
        // A drive root has no "." and "..": when it is empty, nothing matches
        // "*", which is an empty listing, not an unreadable folder.
        if (code == ERROR_FILE_NOT_FOUND && IsFolderThere(folder)) return true;
        if (error) *error = code;
        return false;
    }
    do {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        MirrorEntry e = EntryOf(fd.dwFileAttributes, fd.nFileSizeHigh, fd.nFileSizeLow, fd.ftLastWriteTime);
        if (IsWin32AliasName(name)) e.nameIssue = MirrorNameIssue::Win32Alias;
        auto [at, added] = out.try_emplace(ToLower(name), name, e);
        if (!added) {
            // Two names differ only in letter case: the later one stays, marked,
            // so that neither is mirrored in place of the other.
            e.nameIssue = MirrorNameIssue::CaseClash;
            at->second = {name, e};
        }
    } while (FindNextFileW(find.Get(), &fd));
    // A listing cut short (a share gone mid-way) must not read as entries that
    // vanished: the walkers would plan their deletion on the other side.
    const DWORD code = GetLastError();
    if (code != ERROR_NO_MORE_FILES) {
        out.clear();
        if (error) *error = code;
        return false;
    }
    return true;
}

}  // namespace korv
