// The countdown's settings step: the edited values of a dialog taken into the
// live record. A changed mode, duration or target starts the countdown anew.
#pragma once

#include "core/config/AreaCfg.h"

namespace korv {

// True when the countdown starts anew: its alarm goes too.
bool ApplyCountdownSettings(AreaCfg& live, const AreaCfg& edited);

}  // namespace korv
