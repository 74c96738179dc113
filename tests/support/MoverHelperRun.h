// The safe mover in a process of its own (korv_mover_helper.exe, beside the
// test program), killed at a step of its move or undo, as a crash would.
#pragma once

#include <string>

namespace korvtest {

// Runs the helper with the arguments ("move ..." or "undo ...", ending with
// the step) until it stands at its step, then kills it there. False when it
// ended or never got there in time.
bool RunMoverHelperAndKill(const std::wstring& args);

}  // namespace korvtest
