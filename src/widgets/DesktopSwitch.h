// The switch to another virtual desktop that the desktops and windows
// widgets share: through the shell's service, else by Ctrl+Win+arrow
// presses; a switch neither carries out is logged (text 926), never shown.
#pragma once

#include "areahost/DesktopPort.h"

namespace korv {

bool SwitchVirtualDesktop(const DesktopPort& port, int index, int steps);

}  // namespace korv
