// The program's dialogs stay in front of its other windows, also of those
// kept in front of everything (areas shown topmost): a modal dialog comes up
// topmost, and after a window of the program has gone topmost, the dialogs
// open at that moment are put back above it. UI thread only.
#pragma once

#include "fw/Win32.h"

namespace fw {

// Makes a dialog topmost without moving, sizing or activating it.
void PutDialogInFront(HWND dialog);

// The visible topmost dialogs of this process other than `window` go back to
// the top of the z-order in the order they had, so that `window`, which has
// just gone topmost, lies below them.
void KeepDialogsInFront(HWND window);

}  // namespace fw
