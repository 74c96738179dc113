// Real mouse input under Xvfb: xdotool generates it in the X server, so Wine
// sees it as hardware input (not injected). Wine starts a Unix program given
// by its Z: path; no process handle comes back, so tests wait for the effect.
#pragma once

#include "fw/Win32.h"
#include "support/HostProcess.h"

#include <string>

namespace fakeshell {

constexpr wchar_t kXdotool[] = L"Z:\\usr\\bin\\xdotool";

inline bool HaveXdotool() { return GetFileAttributesW(kXdotool) != INVALID_FILE_ATTRIBUTES; }

// xdotool with the given arguments, e.g. L"mousemove 400 300 click 1".
inline bool Xdotool(const std::wstring& args) {
    return korvtest::StartHostCommand(std::wstring(kXdotool) + L" " + args, kXdotool);
}

}  // namespace fakeshell
