// A line of the compare dialog: a planned op and the action the user chose
// for it, with the rules for which actions it allows and how a chosen action
// becomes an op to apply.
#pragma once

#include "mirror/engine/MirrorOp.h"

#include <cstdint>
#include <string>

namespace korv {

enum class CompareAction : int32_t {
    Skip = 0,
    CopyToTarget = 1,
    CopyToSource = 2,
    DeleteInTarget = 3,
    DeleteInSource = 4,
    Rename = 5,
};

struct CompareRow {
    MirrorOp op;  // as the walker planned it
    int32_t pairIndex = 0;
    CompareAction action = CompareAction::Skip;
    CompareAction defaultAction = CompareAction::Skip;
    std::wstring lowerPath;  // op.relPath lower-cased

    // Skip always is.
    bool IsActionAllowed(CompareAction a) const;
    // `deletionsAllowed`: the pair's effective deleteExtra.
    CompareAction DefaultAction(bool deletionsAllowed) const;
    // The op that carries the action out; false for Skip and for an action
    // the row does not allow. A deletion chosen away becomes a copy back; a
    // changed file copied against its planned direction keeps the version it
    // overwrites.
    bool MakeOp(CompareAction a, MirrorOp& out) const;
    // The bytes the action would copy.
    uint64_t BytesForAction(CompareAction a) const;
};

}  // namespace korv
