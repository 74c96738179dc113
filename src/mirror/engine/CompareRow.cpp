/*
 * Decides which actions a planned op may be turned into and builds the op for the action picked.
 * MakeOp asks IsActionAllowed first and then rewrites a copy of the row's op; BytesForAction sizes
 * what MakeOp produced, so a refused action counts as 0 bytes. The methods leave the row as it is
 * and take the action as an argument instead of reading the stored one.
 */
#include "mirror/engine/CompareRow.h"

namespace korv {

bool CompareRow::IsActionAllowed(CompareAction a) const {
    if (a == CompareAction::Skip) return true;
    switch (op.kind) {
        case MirrorOpKind::New:
            if (op.isFolder) return false;
            return a == (op.toSource ? CompareAction::CopyToSource : CompareAction::CopyToTarget);
        case MirrorOpKind::Changed:
            return !op.isFolder && (a == CompareAction::CopyToTarget || a == CompareAction::CopyToSource);
        case MirrorOpKind::Delete: {
            const CompareAction del = op.toSource ? CompareAction::DeleteInSource : CompareAction::DeleteInTarget;
            if (a == del) return true;
            // Only a whole file can be copied back instead.
            const CompareAction back = op.toSource ? CompareAction::CopyToTarget : CompareAction::CopyToSource;
            return !op.isFolder && !op.onlyIfEmpty && a == back;
        }
        case MirrorOpKind::Rename:
            return a == CompareAction::Rename;
        case MirrorOpKind::KindClash:
        case MirrorOpKind::Unsyncable:
            return false;
    }
    return false;
}

CompareAction CompareRow::DefaultAction(bool deletionsAllowed) const {
    switch (op.kind) {
        case MirrorOpKind::New:
        case MirrorOpKind::Changed:
            return op.toSource ? CompareAction::CopyToSource : CompareAction::CopyToTarget;
        case MirrorOpKind::Delete:
            // The row merely starts as Skip here; IsActionAllowed does not look at this flag and
            // still accepts the deletion when it is picked.
            if (!deletionsAllowed) return CompareAction::Skip;
            return op.toSource ? CompareAction::DeleteInSource : CompareAction::DeleteInTarget;
        case MirrorOpKind::Rename:
            return CompareAction::Rename;
        case MirrorOpKind::KindClash:
        case MirrorOpKind::Unsyncable:
            return CompareAction::Skip;
    }
    return CompareAction::Skip;
}

bool CompareRow::MakeOp(CompareAction a, MirrorOp& out) const {
    if (a == CompareAction::Skip || !IsActionAllowed(a)) return false;
    out = op;
    out.recordInState = true;
    switch (a) {
        case CompareAction::CopyToTarget:
        case CompareAction::CopyToSource: {
            const bool toSource = a == CompareAction::CopyToSource;
            // The copy back is a New op in the opposite direction: a Delete with toSource false,
            // answered with CopyToSource, becomes New with toSource true. IsActionAllowed has let
            // only a whole file get here, hence the count of 1.
            if (op.kind == MirrorOpKind::Delete) {
                out.kind = MirrorOpKind::New;
                out.onlyIfEmpty = false;
                out.fileCount = 1;
            } else if (op.kind == MirrorOpKind::Changed && toSource != op.toSource) {
                out.keepOldVersion = true;
            }
            // The size of the side copied from.
            if (op.hasSource && op.hasTarget) out.size = toSource ? op.targetSize : op.sourceSize;
            out.toSource = toSource;
            break;
        }
        case CompareAction::DeleteInTarget:
        case CompareAction::DeleteInSource:
            out.kind = MirrorOpKind::Delete;
            out.toSource = a == CompareAction::DeleteInSource;
            break;
        default:
            break;
    }
    return true;
}

uint64_t CompareRow::BytesForAction(CompareAction a) const {
    MirrorOp made;
    if (!MakeOp(a, made)) return 0;
    // Deletions and renames move no file data, so they add nothing to the total.
    if ((made.kind == MirrorOpKind::New || made.kind == MirrorOpKind::Changed) && !made.isFolder) return made.size;
    return 0;
}

}  // namespace korv
