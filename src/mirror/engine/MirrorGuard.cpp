#include "mirror/engine/MirrorGuard.h"

#include <algorithm>

namespace korv {

namespace {

constexpr uint64_t kGuardMinFiles = 10;

}  // namespace

HoldReason DecideDeletionHold(const DeletionPlan& plan, const MirrorOptions& options) {
    const uint64_t count = plan.files;
    const uint64_t source = plan.seen.source;
    const uint64_t target = plan.seen.target;
    if (plan.fullRescan && count >= kGuardMinFiles &&
        ((source == 0 && target != 0) || (plan.twoWay && target == 0 && source != 0))) {
        return HoldReason::EmptySide;
    }
    if (plan.capReached || (options.guardMaxFiles > 0 && count > static_cast<uint64_t>(options.guardMaxFiles)))
        return HoldReason::MaxFiles;
    const uint64_t base = plan.twoWay ? std::max(source, target) : target;
    if (plan.fullRescan && options.guardPercent > 0 && count >= kGuardMinFiles &&
        count * 100 > static_cast<uint64_t>(options.guardPercent) * base) {
        return HoldReason::Percent;
    }
    return HoldReason::None;
}

}  // namespace korv
