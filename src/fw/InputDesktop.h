// What the session's input tells: whether the secure desktop has it (a locked
// workstation, the log-on screen or an elevation prompt) and when the user
// last gave any. A seam stands in for the secure desktop, which tests cannot
// bring up.
#pragma once

#include "fw/Seam.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace fw {

// True when the input desktop cannot be opened for switching: it belongs to
// the secure desktop.
bool InputDesktopIsSecure();
// The tick count (GetTickCount) of the session's last input; none when the
// system does not tell.
std::optional<uint32_t> LastInputTick();

struct SecureDesktopTag;
using SecureDesktopSeam = Seam<std::function<bool()>, SecureDesktopTag>;

}  // namespace fw
