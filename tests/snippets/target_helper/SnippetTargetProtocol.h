// What the helper program playing the other program and the tests that drive
// it agree on: the messages it takes and the window properties it keeps.
#pragma once

#include "fw/Win32.h"

namespace snippettarget {

// "holdafterpaste": closes the clipboard it holds.
constexpr UINT kLetGo = WM_APP + 1;
// Asks it to count up kIdleProp once its thread has next waited for input.
constexpr UINT kReportIdle = WM_APP + 2;
// The key presses that reached it.
constexpr wchar_t kKeyDownsProp[] = L"KorvKeyDowns";
// The waits for input reported after kReportIdle.
constexpr wchar_t kIdleProp[] = L"KorvIdle";

}  // namespace snippettarget
