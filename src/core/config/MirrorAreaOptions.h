// The area-wide mirror options that an area's settings give; each pair's own
// options follow from them (EffectivePairOptions).
#pragma once

#include "core/config/MirrorSettings.h"
#include "mirror/engine/MirrorOptions.h"

namespace korv {

// Sizes in MB become bytes, the retry wait in seconds milliseconds, the
// pattern texts lists. The settle time, the throttle and the state folder keep
// the defaults of a new options record.
MirrorOptions AreaMirrorOptions(const MirrorSettings& settings);

}  // namespace korv
