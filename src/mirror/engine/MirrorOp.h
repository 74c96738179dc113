// One planned file operation of a pair, and the sink that walkers hand it to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace korv {

enum class MirrorOpKind : int32_t {
    New = 0,         // create the folder, or copy the file to the other side
    Changed = 1,     // copy the file over the older one on the other side
    Delete = 2,      // delete the entry; skipped when deleteExtra is off
    KindClash = 3,   // a file on one side meets a folder on the other (error 267)
    Unsyncable = 4,  // an entry that cannot be read or is a special entry (error 5)
    Rename = 5,      // rename secondPath to relPath on the destination side
};

struct MirrorOp {
    MirrorOpKind kind = MirrorOpKind::New;
    std::wstring relPath;  // relative to the pair roots, '\' separated, no leading separator
    bool isFolder = false;
    uint64_t size = 0;        // of the file copied or the entry deleted; 0 for folders
    std::wstring secondPath;  // Rename: the old relative path
    uint64_t fileCount = 1;   // a folder's deletion: 1 plus the files below it
    bool toSource = false;    // works from the target side towards the source side
    bool keepOldVersion = false;
    bool onlyIfEmpty = false;   // Delete of a folder: only when it is empty
    bool conflict = false;      // settles a two-way conflict
    std::wstring conflictName;  // when set, the destination's relative path instead of relPath
    bool recordInState = true;  // cleared when the operation fails
    // Set by a sink that runs the op: the file it would replace changed since
    // the walk saw it, so nothing was done; a two-way walk settles the path
    // again as a conflict.
    bool destinationChanged = false;
    // What the walk saw of both sides; the run compares them with the disk.
    bool hasSource = false;
    bool hasTarget = false;
    uint64_t sourceSize = 0;
    uint64_t targetSize = 0;
    uint64_t sourceTime = 0;  // FILETIME
    uint64_t targetTime = 0;

    bool operator==(const MirrorOp&) const = default;
};

// Takes each planned op; false stops the walk. The op is the sink's to change:
// an execution that fails clears its recordInState for the walker to see.
using MirrorOpSink = std::function<bool(MirrorOp& op)>;

}  // namespace korv
