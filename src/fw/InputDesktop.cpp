/*
 * Asks Windows whether the input desktop can be opened and when input last came; a seam in scope
 * answers the first question instead.
 */
#include "fw/InputDesktop.h"

#include "fw/Win32.h"

namespace fw {

bool InputDesktopIsSecure() {
    if (const auto& seam = SecureDesktopSeam::Current()) return seam();
    HDESK desk = OpenInputDesktop(0, FALSE, DESKTOP_SWITCHDESKTOP);
    if (!desk) return true;
    CloseDesktop(desk);
    return false;
}

std::optional<uint32_t> LastInputTick() {
    LASTINPUTINFO info{sizeof(info), 0};
    if (!GetLastInputInfo(&info)) return std::nullopt;
    return static_cast<uint32_t>(info.dwTime);
}

}  // namespace fw
