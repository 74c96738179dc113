// Which values of an edited copy of an area's record the settings dialog's
// OK carries into the live area. Position, size, roll-up, tabs, list view,
// visibility and kind stay the area's own, and so does what the widgets keep
// for themselves (feed read and starred lists, stopwatch and countdown run
// state, note panel view state).
#pragma once

#include "core/config/AreaCfg.h"

namespace korv {

struct CarriedSettings {
    bool iconSizeChanged = false;
    bool onTopChanged = false;
};

CarriedSettings CarryBackSettings(AreaCfg& live, const AreaCfg& edited);

}  // namespace korv
