// What the mirror engine asks of the system besides files: whether the
// computer runs on battery, and the background mode of its worker thread.
// Tests put functions of their own in place before the engine starts.
#pragma once

#include "fw/Seam.h"

#include <functional>

namespace korv {

// True when the power line is offline (GetSystemPowerStatus).
bool RunsOnBattery();
using MirrorPowerSeam = fw::Seam<std::function<bool()>, struct MirrorPowerTag>;

// The calling thread enters background mode (its input and output and its
// priority lowered), or leaves it for normal priority.
void SetBackgroundMode(bool background);
using MirrorThreadModeSeam = fw::Seam<std::function<void(bool background)>, struct MirrorThreadModeTag>;

}  // namespace korv
