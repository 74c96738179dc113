// The timers the start of an area's widget arms, by kind, with their periods
// from the area's settings. The host arms them before the widget starts and,
// on a second start after the settings dialog, arms them again: a running
// timer takes the new period, a timer whose setting is off is killed. Pure.
#pragma once

#include "core/config/AreaCfg.h"
#include "fw/Win32.h"

#include <vector>

namespace korv {

struct WidgetTimer {
    UINT_PTR id = 0;
    UINT ms = 0;  // 0: killed
};

std::vector<WidgetTimer> StartTimersOf(const AreaCfg& area);

}  // namespace korv
