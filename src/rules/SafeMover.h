// Moves files into folders with the move journal written ahead, across drives
// by a flushed copy under a partial name; settles what a crash left
// unfinished and moves files back on request.
#pragma once

#include "fw/Seam.h"
#include "core/FileUtil.h"
#include "fw/Win32.h"
#include "rules/MoveJournal.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korv {

enum MoveCode : int {
    kMoved = 0,
    kMoveBusy = 1,
    kSourceGone = 2,
    kAlreadyThere = 3,
    kFolderAcross = 4,
    kMoveError = 5
};
enum UndoCode : int {
    kRestored = 0,
    kRestoredRenamed = 1,
    kOldPlaceTaken = 2,
    kTargetChanged = 3,
    kTargetGone = 4,
    kNotUndoable = 5,
    kTargetBusy = 6,
    kUndoFailed = 7
};

struct MoveResult {
    int code = kMoveError;
    std::wstring newPath;
    int64_t journalId = 0;
    int error = 0;
};

struct UndoMoveResult {
    int64_t journalId = 0;
    int code = kNotUndoable;
    std::wstring restoredPath;
};

struct RecoveryCounts {
    int done = 0;
    int reset = 0;
    int toCheck = 0;
    int partialsRemoved = 0;
};

struct PathStat {
    bool exists = false;
    bool folder = false;
    uint64_t size = 0;
    uint64_t mtime = 0;
};

struct UndoMovesFilter {
    std::wstring rule;
    int64_t since = 0;
};

MoveResult SafeMoveFile(MoveJournal& journal, const std::wstring& source, const std::wstring& targetFolder,
                        const std::wstring& ruleId, int64_t now);
DWORD MoveOrCopyFile(const std::wstring& source, const std::wstring& target, bool isFolder);
std::wstring UniqueTargetName(const std::wstring& folder, const std::wstring& name);
bool IsFileLocked(const std::wstring& path);
PathStat StatPath(const std::wstring& path);
std::wstring WindowsErrorText(DWORD code);
std::wstring MoveFolderKey(const std::wstring& path);
bool SameFolder(const std::wstring& a, const std::wstring& b);
RecoveryCounts RecoverMoves(MoveJournal& journal);
UndoMoveResult UndoMove(MoveJournal& journal, int64_t id, bool force);
std::vector<UndoMoveResult> UndoMoves(MoveJournal& journal, const UndoMovesFilter& filter, bool force);

// The points of a move that the crash tests stop at, in the order they pass.
enum class MoveStep : int {
    kBegun,        // the "begin" line is on disk
    kCopyStarted,  // across drives: the partial copy is about to be written
    kCopied,       // the partial copy holds the data
    kCopyFlushed,  // the partial copy is on disk
    kRenamed,      // the item carries its final name (a rename on one drive)
    kSourceDeleted,
    kStateWritten,  // the outcome is on disk
    kUndoneMarked,  // undo: the moved entry reads undone
};

// Lets tests stop a move at a step and stand in for failures that cannot be
// made for real (a delete refused while running as root, a volume out of
// reach). Nests; the mover runs on one thread.
struct MoverHooks {
    std::function<void(MoveStep step, const std::wstring& path)> step;
    // A Windows error for DeleteFileW to fail with, or 0 to delete.
    std::function<DWORD(const std::wstring& path)> deleteError;
    // A Windows error for reading a path's attributes, or 0 to read them.
    std::function<DWORD(const std::wstring& path)> statError;
};

class MoverSeam : public fw::Seam<MoverHooks, struct MoverTag> {
public:
    using Hooks = MoverHooks;
    using Seam::Seam;
};

}  // namespace korv
