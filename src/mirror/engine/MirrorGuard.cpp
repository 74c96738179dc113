/*
 * Weighs the deletions a pass collected before any of them runs. The caller first asks
 * ConfirmationCovers about an earlier confirmation; failing that, DecideDeletionHold picks the
 * rule that holds them, and HeldFrom records the plan for a later confirmation. No state is kept
 * here, so the caller carries HeldDeletions between passes.
 */
#include "mirror/engine/MirrorGuard.h"

#include "core/FileUtil.h"

#include <algorithm>

namespace korv {

namespace {

constexpr uint64_t kGuardMinFiles = 10;

bool EmptySide(const DeletionPlan& plan) {
    const uint64_t source = plan.seen.source;
    const uint64_t target = plan.seen.target;
    return plan.fullRescan && plan.files >= kGuardMinFiles &&
           ((source == 0 && target != 0) || (plan.twoWay && target == 0 && source != 0));
}

}  // namespace

HoldReason DecideDeletionHold(const DeletionPlan& plan, const MirrorOptions& options) {
    const uint64_t count = plan.files;
    const uint64_t source = plan.seen.source;
    const uint64_t target = plan.seen.target;
    if (EmptySide(plan)) return HoldReason::EmptySide;
    // A reached cap holds even with guardMaxFiles at 0, which only turns the count limit off.
    if (plan.capReached || (options.guardMaxFiles > 0 && count > static_cast<uint64_t>(options.guardMaxFiles)))
        return HoldReason::MaxFiles;
    const uint64_t base = plan.twoWay ? std::max(source, target) : target;
    // Multiplying avoids rounding: at 50 percent of 40 entries, 20 deletions pass (2000 > 2000 is
    // false) and 21 are held.
    if (plan.fullRescan && options.guardPercent > 0 && count >= kGuardMinFiles &&
        count * 100 > static_cast<uint64_t>(options.guardPercent) * base) {
        return HoldReason::Percent;
    }
    return HoldReason::None;
}

std::wstring DeletionKey(const MirrorOp& op) { return (op.toSource ? L"<" : L">") + ToLower(op.relPath); }

HeldDeletions HeldFrom(HoldReason reason, const DeletionPlan& plan, const std::vector<MirrorOp>& deferred) {
    HeldDeletions held;
    held.reason = reason;
    held.files = plan.files;
    held.keysKnown = !plan.capReached;
    if (held.keysKnown)
        for (const MirrorOp& op : deferred)
            held.keys.insert(DeletionKey(op));
    return held;
}

bool ConfirmationCovers(const HeldDeletions& confirmed, const DeletionPlan& plan,
                        const std::vector<MirrorOp>& deferred) {
    // An empty side the user saw and confirmed is what they asked for; one
    // that came since is weighed anew.
    if ((EmptySide(plan) && confirmed.reason != HoldReason::EmptySide) || plan.files > confirmed.files) return false;
    // Without recorded keys, the file count compared above is the only bound.
    if (!confirmed.keysKnown) return true;
    return std::all_of(deferred.begin(), deferred.end(),
                       [&](const MirrorOp& op) { return confirmed.keys.count(DeletionKey(op)) > 0; });
}

}  // namespace korv
