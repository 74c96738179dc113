/*
 * Removes entries for good or through the shell, and counts what lies below a folder without
 * changing it. The permanent way goes depth first: it lists a folder, calls itself for each child
 * and removes the folder once it is empty, while the recycling way hands the whole path to the
 * shell in one call. Both deletions return a bool and put the reason for a failure into an
 * optional code. The permanent deletion and the count treat a reparse point as a single entry and
 * do not descend into it.
 */
#include "mirror/engine/MirrorDelete.h"

#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"

#include "core/ShellFileOp.h"
#include "fw/Win32.h"

#include <vector>

namespace korv {

namespace {

constexpr size_t kRecycleMaxPath = 260;

bool Fail(uint32_t* error, uint32_t code) {
    if (error) *error = code;
    return false;
}

}  // namespace

bool DeleteTreePermanently(const std::wstring& path, MirrorControl* control, uint32_t* error) {
    const MirrorEntry e = MirrorFileInfo(path);
    // A failed lookup does not prove that the entry is gone, so it goes on to the delete calls
    // instead of counting as success.
    if (!e.exists && !e.failed) return true;
    const std::wstring longPath = LongPathForm(path);
    if (e.isFolder && !e.isReparse) {
        MirrorListing listing;
        uint32_t code = 0;
        if (!ScanMirrorFolder(path, listing, &code)) return Fail(error, code);
        bool childFailed = false;
        for (const auto& [key, named] : listing) {
            if (!WaitWhilePaused(control)) return Fail(error, ERROR_REQUEST_ABORTED);
            uint32_t childCode = 0;
            if (!DeleteTreePermanently(JoinMirrorPath(path, named.first), control, &childCode)) {
                // A stop ends the whole recursion at once; after other failures the siblings still
                // get their turn, and the last code is the one reported.
                if (childCode == ERROR_REQUEST_ABORTED) return Fail(error, childCode);
                childFailed = true;
                code = childCode;
            }
        }
        if (childFailed) return Fail(error, code);
        ClearReadOnlySystem(path);
        if (!RemoveDirectoryW(longPath.c_str())) return Fail(error, GetLastError());
        return true;
    }
    ClearReadOnlySystem(path);
    // A folder that gets here is a reparse point or failed its lookup; DeleteFileW cannot remove a
    // directory link, RemoveDirectoryW takes the link alone.
    const BOOL ok = e.isFolder ? RemoveDirectoryW(longPath.c_str()) : DeleteFileW(longPath.c_str());
    if (!ok) return Fail(error, GetLastError());
    return true;
}

bool DeleteToRecycleBin(const std::wstring& path, uint32_t* error) {
    if (path.size() < 3 || path[1] != L':' || GetDriveTypeW(path.substr(0, 3).c_str()) != DRIVE_FIXED)
        return Fail(error, ERROR_NOT_SUPPORTED);
    if (path.size() >= kRecycleMaxPath) return Fail(error, ERROR_FILENAME_EXCED_RANGE);
    // The shell reads pFrom as a list ended by two nulls. The operation keeps only the pointer, so
    // the list must live until the call returns.
    const std::wstring list = DoubleNullList({path});
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = list.c_str();
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;
    const int result = RecycleWithoutLoss(op);
    if (result != 0) return Fail(error, static_cast<uint32_t>(result));
    // The shell can return 0 although the operation was aborted, so this flag is checked as well.
    if (op.fAnyOperationsAborted) return Fail(error, ERROR_CANCELLED);
    return true;
}

uint64_t CountFilesBelow(const std::wstring& folder, uint64_t limit) {
    if (limit == 0) return 0;
    uint64_t count = 0;
    std::vector<std::wstring> pending{folder};
    MirrorListing listing;
    while (!pending.empty()) {
        const std::wstring current = std::move(pending.back());
        pending.pop_back();
        if (!ScanMirrorFolder(current, listing)) {
            // Only the starting folder makes the result 0; a subfolder that cannot be listed was
            // already counted as an entry of its parent.
            if (current == folder) return 0;
            continue;
        }
        for (const auto& [key, named] : listing) {
            if (++count >= limit) return limit;
            if (named.second.isFolder && !named.second.isReparse)
                pending.push_back(JoinMirrorPath(current, named.first));
        }
    }
    return count;
}

}  // namespace korv
