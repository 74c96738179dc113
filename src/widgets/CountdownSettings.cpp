/*
 * Copies the countdown fields and clears its progress only when the timing changed; a new message
 * or sound leaves it running.
 */
#include "widgets/CountdownSettings.h"

namespace korv {

bool ApplyCountdownSettings(AreaCfg& live, const AreaCfg& edited) {
    // Compared before the copies make both sides equal.
    const bool reset =
        edited.cdMode != live.cdMode || edited.cdSeconds != live.cdSeconds || edited.cdTarget != live.cdTarget;
    live.cdMode = edited.cdMode;
    live.cdSeconds = edited.cdSeconds;
    live.cdTarget = edited.cdTarget;
    live.cdMessage = edited.cdMessage;
    live.cdSound = edited.cdSound;
    if (!reset) return false;
    live.cdRemainingMs = -1;
    live.cdEndsAt = 0;
    return true;
}

}  // namespace korv
