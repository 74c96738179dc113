// What the program's low-level input hooks share: the mark on the key events
// the program injects itself, and the start of a hook thread that logs why it
// failed.
#pragma once

#include "fw/HookThread.h"
#include "fw/Win32.h"

namespace korv {

// The extra information of every key event that KeyboardHook::Inject sends.
constexpr ULONG_PTR kInjectionMark = 0x4B6F7276;  // "Korv"

// HookThread::Start, with the failure in the log.
bool StartHookThread(fw::HookThread& thread, int hookType, HOOKPROC proc);

}  // namespace korv
