// The window that receives a snippet: the last foreground window of another
// program that is not the desktop or the taskbar, followed by an event hook on
// foreground changes from the first snippets area shown on. UI thread only.
#pragma once

#include "fw/Win32.h"

namespace korv {

bool IsPasteTargetCandidate(HWND window);
// Installs the foreground event hook once per process; later calls return at once.
void EnsureForegroundHook();
void CALLBACK OnForegroundWinEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD thread,
                                   DWORD time) noexcept;
// The foreground window when it is a candidate, else the remembered one while
// it is visible and not minimised, else none.
HWND GetPasteTarget();

// Gives the target the foreground when it does not have it and waits for it,
// up to 25 times 20 ms; whether the target is the foreground window then.
// Only from the program's own windows, the desktop or the taskbar: another
// program in front keeps the foreground, and the result is false.
bool HandOverFocus(HWND target);

}  // namespace korv
