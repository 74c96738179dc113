// What the test programs and the stand-in shell (korv_fakeshell.exe) agree
// on: the command line, the geometry of the stand-in desktop and the
// commands its control window answers (sent with SendMessageTimeoutW).
#pragma once

#include "fw/Win32.h"

namespace fakeshell {

// korv_fakeshell.exe --ready <event name> [--workerw] [--layered-icons]
//                    [--hold-hotkey <modifiers> <virtual key>]...
//   plays the desktop shell until its control window gets WM_CLOSE; each
//   --hold-hotkey registers that global hotkey first, as another program would.
// korv_fakeshell.exe --crash-client <ready event name> <go event name>
//   embeds a window of its own into the desktop host, disables the host,
//   dims the icon view, signals ready, waits for go and then crashes.
constexpr wchar_t kReadyOption[] = L"--ready";
constexpr wchar_t kWorkerOption[] = L"--workerw";
constexpr wchar_t kLayeredOption[] = L"--layered-icons";
constexpr wchar_t kCrashClientOption[] = L"--crash-client";
constexpr wchar_t kHoldHotkeyOption[] = L"--hold-hotkey";

constexpr wchar_t kControlClass[] = L"KorvFakeShellControl";

// The host in screen coordinates; its icon view in the host's client
// coordinates and the icon list in the icon view's. Each leaves a strip at
// the bottom where only its parent is hit. All of it, the owned popup too,
// fits on a screen of 800 x 600: points off the screen hit no window.
constexpr RECT kHostRect{40, 30, 740, 530};
constexpr RECT kIconViewRect{0, 0, 700, 460};
constexpr RECT kIconListRect{0, 0, 700, 420};
// The empty "WorkerW" of the worker arrangement, clear of the host.
constexpr RECT kEmptyWorkerRect{750, 30, 790, 200};
constexpr BYTE kInitialIconAlpha = 255;

// Commands to the control window; results in the message's answer.
constexpr UINT kShowOwnedPopup = WM_APP + 1;   // 1 when a visible popup owned by the host exists
constexpr UINT kCloseOwnedPopup = WM_APP + 2;  // 1
constexpr UINT kIconAlpha = WM_APP + 3;        // the icon view's layered alpha, or -1
constexpr UINT kIconClicks = WM_APP + 4;       // left presses the icon list received

// The icon alpha the crash client sets before it crashes.
constexpr int kCrashClientAlpha = 100;

}  // namespace fakeshell
