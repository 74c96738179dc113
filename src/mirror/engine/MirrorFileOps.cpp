/*
 * Carries out planned mirror operations on the disk. ApplyMirrorOps goes through a list in two
 * rounds, checks an op with EntryStillAsPlanned where data could be lost, and passes it to
 * ExecuteMirrorOp, which picks the helper for its kind. PathsOf turns the op's direction into
 * concrete paths, so the helpers need not know which side they write to. Two results are kept
 * apart throughout: a returned false means the work must end, while a failed op goes through
 * RecordMirrorError into the counters and the work continues. Those counters also hold the retry
 * time used so far, which makes the waiting limit common to all ops sharing them.
 */
#include "mirror/engine/MirrorFileOps.h"

#include "mirror/engine/MirrorCopy.h"
#include "mirror/engine/MirrorDelete.h"
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorHash.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"
#include "mirror/engine/MirrorVersions.h"

#include "core/FileUtil.h"
#include "fw/ClockSeam.h"
#include "fw/Win32.h"

#include <aclapi.h>

#include <algorithm>

namespace korv {

namespace {

constexpr unsigned kRetryStepMs = 50;
constexpr size_t kRootCheckEvery = 25;

// Locks held by other programs and network trouble may pass by themselves. Anything else, such as
// a full disk or denied access, would fail again and is reported at once.
bool IsRetryableCopyError(uint32_t code) {
    switch (code) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_REM_NOT_LIST:
        case ERROR_NETWORK_BUSY:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_UNEXP_NET_ERR:
        case ERROR_NETNAME_DELETED:
        case ERROR_SEM_TIMEOUT:
        case ERROR_NETWORK_UNREACHABLE:
            return true;
        default:
            return false;
    }
}

// Keeps a failure without a code from being recorded as 0, which means success.
uint32_t OrAccessDenied(uint32_t code) { return code ? code : ERROR_ACCESS_DENIED; }

struct OpPaths {
    std::wstring fromRoot;
    std::wstring toRoot;
    std::wstring from;
    std::wstring to;
};

// With `toSource` the roots swap: "a\b.txt" is then read below the target root and written below
// the source root. A conflict name replaces the whole relative path, so it counts from the root,
// not from the file's folder.
OpPaths PathsOf(const std::wstring& sourceRoot, const std::wstring& targetRoot, const MirrorOp& op) {
    OpPaths p;
    p.fromRoot = op.toSource ? targetRoot : sourceRoot;
    p.toRoot = op.toSource ? sourceRoot : targetRoot;
    p.from = JoinMirrorPath(p.fromRoot, op.relPath);
    p.to = JoinMirrorPath(p.toRoot, op.conflictName.empty() ? op.relPath : op.conflictName);
    return p;
}

// Waits the options' retry time in short steps; false on a stop.
bool WaitForRetry(unsigned waitMs, MirrorControl* control) {
    // A wait of 120 ms becomes steps of 50, 50 and 20, so a stop is noticed between steps. With 0
    // there is no sleep, only the check for pause and stop.
    for (unsigned waited = 0; waited < waitMs; waited += kRetryStepMs) {
        if (!WaitWhilePaused(control)) return false;
        MirrorSleep(std::min(kRetryStepMs, waitMs - waited));
    }
    return WaitWhilePaused(control);
}

// The attempts of one copy into the partial file. 0 once a copy got through;
// ERROR_REQUEST_ABORTED on a stop; else the last code.
uint32_t CopyWithRetries(const OpPaths& p, const std::wstring& partial, const MirrorOp& op,
                         const MirrorOptions& options, MirrorControl* control, MirrorRunStats& stats) {
    // A negative setting would turn into a huge unsigned wait, so it counts as 0.
    const unsigned waitMs = static_cast<unsigned>(std::max(options.retryWaitMs, 0));
    for (int attempt = 0;; ++attempt) {
        const CopyPacing pacing{control, options.throttleBytesPerSec, fw::TickCount()};
        const uint32_t code = CopyFileChunked(p.from, partial, op.size, pacing);
        if (code == 0) return 0;
        // A stop wins over whatever code the copy ended with, so an interrupted copy is not listed
        // as an error.
        if (code == ERROR_REQUEST_ABORTED || StopRequested(control)) return ERROR_REQUEST_ABORTED;
        if (!IsRetryableCopyError(code)) return code;
        // Attempts count from 0, so a retry count of 3 allows four copies. The time limit is
        // shared by all files of the run: with waits of 5000 ms, 24 of them use up the 120000 ms
        // and a 25th is refused, so a dead network drive cannot hold up the run file by file.
        if (attempt >= options.retryCount || stats.retryWaitMs + waitMs > kRetryBudgetMs) return code;
        ++stats.retries;
        stats.retryWaitMs += waitMs;
        if (!WaitForRetry(waitMs, control)) return ERROR_REQUEST_ABORTED;
    }
}

// 0 when the copy matches its source; else the mismatch (23), the hash's
// failure or ERROR_REQUEST_ABORTED.
uint32_t VerifyCopy(const std::wstring& from, const std::wstring& copy, MirrorControl* control) {
    std::wstring a;
    std::wstring b;
    uint32_t code = 0;
    const bool hashedFrom = FileSha256(from, a, control, &code);
    const bool hashedCopy = hashedFrom && FileSha256(copy, b, control, &code);
    if (StopRequested(control)) return ERROR_REQUEST_ABORTED;
    // The caller reads ERROR_REQUEST_ABORTED as a stop. Without a stop request that code, or none
    // at all, becomes a checksum error, so the copy is rejected and recorded.
    if (!hashedFrom || !hashedCopy) return code && code != ERROR_REQUEST_ABORTED ? code : ERROR_CRC;
    return a == b ? 0 : ERROR_CRC;
}

bool SameEntry(const MirrorEntry& a, const MirrorEntry& b) {
    return a.exists == b.exists && a.failed == b.failed && a.isFolder == b.isFolder && a.size == b.size &&
           a.writeTime == b.writeTime;
}

// Returns false only for a stop; a recorded failure returns true. Until the rename at the end, the
// new content exists only in the partial file, so leaving early must remove that file.
bool CopyFileOp(const OpPaths& p, MirrorOp& op, const MirrorOptions& options, MirrorControl* control,
                MirrorRunStats& stats) {
    if (!EnsureMirrorFolder(ParentPath(p.to))) {
        RecordMirrorError(op, stats, GetLastError());
        return true;
    }
    // The state to compare with after the copy; it has to be taken before the copying starts.
    const MirrorEntry before = MirrorFileInfo(p.to);
    // A conflict copy may be the only copy of its version: it never replaces
    // a file.
    if (!op.conflictName.empty() && (before.exists || before.failed)) {
        RecordMirrorError(op, stats, before.exists ? kEntryAppearedError : ERROR_ACCESS_DENIED);
        return true;
    }
    const std::wstring partial = PartialCopyPath(p.to);
    uint32_t code = CopyWithRetries(p, partial, op, options, control, stats);
    if (code == 0 && options.verifyHash) code = VerifyCopy(p.from, partial, control);
    if (code == ERROR_REQUEST_ABORTED) {
        RemovePartialCopy(partial);
        return false;
    }
    // Arguments such as GetLastError() are evaluated before this body runs, so the clean-up cannot
    // overwrite the code.
    auto fail = [&](uint32_t why) {
        RemovePartialCopy(partial);
        RecordMirrorError(op, stats, why);
        return true;
    };
    if (code != 0) return fail(code);
    // A large copy takes long: what it replaces is looked at again, so that
    // a change made there meanwhile is never overwritten.
    const MirrorEntry now = MirrorFileInfo(p.to);
    if (!SameEntry(before, now)) return fail(before.exists ? kEntryChangedError : kEntryAppearedError);
    // The old file is moved away only now, when the new content is complete and checked. A failed
    // copy therefore leaves it in place.
    if (op.kind == MirrorOpKind::Changed && (options.deleteMode == kDeleteVersions || op.keepOldVersion)) {
        uint32_t versionCode = 0;
        if (MoveToVersionsFolder(p.toRoot, op.relPath, stats, &versionCode)) {
            ++stats.versioned;
        } else {
            // If the old file has vanished meanwhile, there is nothing left to keep and the copy
            // goes on. If it is still there or cannot be looked up, replacing it would lose the
            // version that was to be kept.
            const MirrorEntry still = MirrorFileInfo(p.to);
            if (still.exists || still.failed) return fail(OrAccessDenied(versionCode));
        }
    }
    // A read-only destination would make the replacement fail.
    ClearReadOnlySystem(p.to);
    if (!ReplaceByRename(LongPathForm(partial), LongPathForm(p.to))) return fail(GetLastError());
    // Comes after the rename because it works on the final name. Its failure is ignored, so the
    // file counts as copied either way.
    if (options.copyAcl) CopyFileSecurity(p.from, p.to);
    ++stats.copied;
    stats.bytes += op.size;
    return true;
}

void FolderOp(const OpPaths& p, MirrorOp& op, const MirrorOptions& options, MirrorRunStats& stats) {
    if (!EnsureMirrorFolder(p.to)) {
        RecordMirrorError(op, stats, GetLastError());
        return;
    }
    // Only a folder new on this side takes over attributes and access list; one that was already
    // there keeps its own.
    if (!options.copyAcl || op.kind != MirrorOpKind::New) return;
    const DWORD attributes = GetFileAttributesW(LongPathForm(p.from).c_str());
    constexpr DWORD kCarried = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    // The failure value has all bits set and would pass the mask test, hence the separate
    // comparison.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kCarried))
        SetFileAttributesW(LongPathForm(p.to).c_str(), (attributes & kCarried) | FILE_ATTRIBUTE_DIRECTORY);
    CopyFileSecurity(p.from, p.to);
}

bool DeleteOp(const OpPaths& p, MirrorOp& op, const MirrorOptions& options, MirrorControl* control,
              MirrorRunStats& stats) {
    // Counted as skipped, not as an error. ApplyMirrorOps never ends up here, because it switches
    // the option on.
    if (!options.deleteExtra) {
        ++stats.skipped;
        return true;
    }
    if (op.onlyIfEmpty && op.isFolder) {
        ClearReadOnlySystem(p.to);
        // RemoveDirectoryW refuses a folder with anything in it, so the test for emptiness and the
        // removal are one step, and a file that arrived a moment ago survives.
        if (RemoveDirectoryW(LongPathForm(p.to).c_str())) {
            ++stats.deleted;
            return true;
        }
        const DWORD code = GetLastError();
        // A folder that is in use again or already gone is no failure of the mirror.
        if (code == ERROR_DIR_NOT_EMPTY || code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            ++stats.skipped;
        } else {
            RecordMirrorError(op, stats, code);
        }
        return true;
    }
    const MirrorEntry e = MirrorFileInfo(p.to);
    // What is already gone counts as deleted, since the wanted result is there. A failed lookup is
    // not taken for a missing entry.
    if (!e.exists && !e.failed) {
        ++stats.deleted;
        return true;
    }
    uint32_t code = 0;
    bool done = false;
    if (options.deleteMode == kDeleteVersions) {
        done = MoveToVersionsFolder(p.toRoot, op.relPath, stats, &code);
        if (done) ++stats.versioned;
    } else if (options.deleteMode == kDeleteRecycle) {
        done = DeleteToRecycleBin(p.to, &code);
    } else {
        done = DeleteTreePermanently(p.to, control, &code);
    }
    if (done) {
        ++stats.deleted;
        return true;
    }
    // A deletion cut short by a stop is not recorded as an error.
    if (StopRequested(control)) return false;
    RecordMirrorError(op, stats, OrAccessDenied(code));
    return true;
}

// When a drive is unplugged, every entry below its root looks missing, and DeleteOp would count
// each one as deleted. Looking at the roots tells the two cases apart.
bool RootsStillThere(const std::wstring& sourceRoot, const std::wstring& targetRoot) {
    for (const std::wstring* root : {&sourceRoot, &targetRoot}) {
        const MirrorEntry e = MirrorFileInfo(*root);
        if (!e.exists || !e.isFolder) return false;
    }
    return true;
}

}  // namespace

void RecordMirrorError(MirrorOp& op, MirrorRunStats& stats, uint32_t code) {
    // Keeps the op marked as not carried out, so that the pair's state need not claim a result
    // that was not reached.
    op.recordInState = false;
    ++stats.errors;
    if (stats.firstErrorPath.empty()) {
        stats.firstErrorPath = op.relPath;
        stats.firstErrorCode = code;
    }
    // Only the list is capped; the error counter above goes on counting.
    if (stats.errorList.size() < kMaxMirrorErrorList)
        stats.errorList.emplace_back(static_cast<int32_t>(code), op.relPath);
}

void CopyFileSecurity(const std::wstring& from, const std::wstring& to) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring source = LongPathForm(from);
    if (GetNamedSecurityInfoW(source.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
        return;
    }
    std::wstring target = LongPathForm(to);
    SetNamedSecurityInfoW(target.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl, nullptr);
    // `dacl` points into this block, so it may be freed only after the access list has been set.
    LocalFree(descriptor);
}

bool IsFileCopy(const MirrorOp& op) {
    return (op.kind == MirrorOpKind::New || op.kind == MirrorOpKind::Changed) && !op.isFolder;
}

bool EntryStillAsPlanned(const std::wstring& sourceRoot, const std::wstring& targetRoot, const MirrorOp& op,
                         uint32_t& error, bool* replacedChanged) {
    const OpPaths p = PathsOf(sourceRoot, targetRoot, op);
    // Set first, so the early returns below all blame the entry to be overwritten. Only the check
    // of the copied file at the end turns it to false.
    if (replacedChanged) *replacedChanged = true;
    const bool isDelete = op.kind == MirrorOpKind::Delete;
    // A conflict copy goes to a name that was free when it was chosen.
    const bool planned = op.conflictName.empty() && (op.toSource ? op.hasSource : op.hasTarget);
    // The entry about to be written is the source's when the op runs towards the source, so its
    // expected size and time come from that side's fields.
    const uint64_t size = op.toSource ? op.sourceSize : op.targetSize;
    const uint64_t time = op.toSource ? op.sourceTime : op.targetTime;
    const MirrorEntry e = MirrorFileInfo(p.to);
    if (e.failed) {
        error = ERROR_ACCESS_DENIED;
        return false;
    }
    if (!e.exists) {
        // A missing entry is fine for a deletion and for a copy that expected nothing there. A
        // copy meant to replace a file has lost what the plan was based on.
        if (planned && !isDelete) {
            error = kEntryChangedError;
            return false;
        }
    } else if (!planned) {
        error = kEntryAppearedError;
        return false;
    } else {
        // A folder emptied by the deletions before it has a new time; any
        // other entry keeps the time the walk saw.
        const bool sameTime = (e.isFolder && op.onlyIfEmpty) || e.writeTime == time;
        // Size is compared for files only.
        if (e.isFolder != op.isFolder || (!e.isFolder && e.size != size) || !sameTime) {
            error = kEntryChangedError;
            return false;
        }
    }
    // Deletions and folders read no file on the other side, so they are done here.
    if (!IsFileCopy(op)) return true;
    // What is copied is what the walk saw, or it waits for the next pass.
    const MirrorEntry from = MirrorFileInfo(p.from);
    const bool fromPlanned = op.toSource ? op.hasTarget : op.hasSource;
    const uint64_t fromSize = op.toSource ? op.targetSize : op.sourceSize;
    const uint64_t fromTime = op.toSource ? op.targetTime : op.sourceTime;
    if (from.exists && !from.isFolder && fromPlanned && from.size == fromSize && from.writeTime == fromTime)
        return true;
    // The destination passed its check, so the change lies in the file to be copied.
    if (replacedChanged) *replacedChanged = false;
    error = from.failed ? ERROR_ACCESS_DENIED : kEntryChangedError;
    return false;
}

bool ExecuteMirrorOp(const std::wstring& sourceRoot, const std::wstring& targetRoot, MirrorOp& op,
                     const MirrorOptions& options, MirrorControl* control, MirrorRunStats& stats) {
    if (!WaitWhilePaused(control)) return false;
    const OpPaths p = PathsOf(sourceRoot, targetRoot, op);
    switch (op.kind) {
        case MirrorOpKind::KindClash:
            RecordMirrorError(op, stats, ERROR_DIRECTORY);
            return true;
        case MirrorOpKind::Unsyncable:
            RecordMirrorError(op, stats, ERROR_ACCESS_DENIED);
            return true;
        case MirrorOpKind::Rename:
            // Renames within the destination side, from `secondPath` to `relPath`. Without flags
            // the call neither replaces an existing entry nor copies to another volume.
            if (MoveFileExW(LongPathForm(JoinMirrorPath(p.toRoot, op.secondPath)).c_str(), LongPathForm(p.to).c_str(),
                            0)) {
                ++stats.renamed;
            } else {
                RecordMirrorError(op, stats, GetLastError());
            }
            return true;
        case MirrorOpKind::Delete:
            return DeleteOp(p, op, options, control, stats);
        case MirrorOpKind::New:
        case MirrorOpKind::Changed:
            if (op.isFolder) {
                FolderOp(p, op, options, stats);
                return true;
            }
            return CopyFileOp(p, op, options, control, stats);
    }
    return true;
}

bool ApplyMirrorOps(const std::wstring& sourceRoot, const std::wstring& targetRoot, std::vector<MirrorOp> ops,
                    const MirrorOptions& options, MirrorControl* control, MirrorRunStats& stats,
                    const std::function<void(uint64_t done)>& progress) {
    MirrorOptions chosen = options;
    // The list was chosen on purpose, so its deletions are carried out even where the options
    // would skip extra entries.
    chosen.deleteExtra = true;
    uint64_t done = 0;
    size_t deletions = 0;
    // The first round takes everything but deletions, the second only those. Within a round the
    // list's order is kept, so the contents of an `onlyIfEmpty` folder must stand before the
    // folder itself.
    for (const bool deletionPass : {false, true}) {
        for (MirrorOp& op : ops) {
            if ((op.kind == MirrorOpKind::Delete) != deletionPass) continue;
            if (!WaitWhilePaused(control)) return false;
            // The count starts at 0, so the roots are looked at before the 1st, 26th and 51st
            // deletion.
            if (deletionPass && deletions++ % kRootCheckEvery == 0 && !RootsStillThere(sourceRoot, targetRoot)) {
                RecordMirrorError(op, stats, ERROR_PATH_NOT_FOUND);
                return false;
            }
            // Making a folder or renaming replaces nothing, so those go ahead without this check.
            const bool overwritesOrDeletes = op.kind == MirrorOpKind::Delete || IsFileCopy(op);
            uint32_t code = 0;
            if (overwritesOrDeletes && !EntryStillAsPlanned(sourceRoot, targetRoot, op, code)) {
                RecordMirrorError(op, stats, code);
            } else if (!ExecuteMirrorOp(sourceRoot, targetRoot, op, chosen, control, stats)) {
                return false;
            }
            // Ops that failed count as handled too, so the number still reaches the length of the
            // list.
            if (progress) progress(++done);
        }
    }
    return true;
}

}  // namespace korv
