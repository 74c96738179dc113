// The desktop host's functions in the shape the area windows take them.
#pragma once

#include "areahost/DesktopPort.h"

namespace korv::dhost {

DesktopPort AreaDesktopPort();

}  // namespace korv::dhost
