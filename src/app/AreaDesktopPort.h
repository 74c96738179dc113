// The desktop host's functions in the shape the area windows take them.
#pragma once

#include "area/host/DesktopPort.h"

namespace korv::dhost {

DesktopPort AreaDesktopPort();

}  // namespace korv::dhost
