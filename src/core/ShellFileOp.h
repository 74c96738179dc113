// The shell's file operation (SHFileOperationW) as the program uses it.
// Tests install ShellFileOpSeam: the real one would reach the Recycle Bin,
// which under Wine is the host's trash.
#pragma once

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <shellapi.h>

namespace korv {

// The paths as the shell's list: each followed by a NUL, the list by one more.
std::wstring DoubleNullList(const std::vector<std::wstring>& paths);
// The operation's result code; fAnyOperationsAborted tells whether the user cancelled.
int ShellFileOperation(SHFILEOPSTRUCTW& op);

// Moves the entries of op.pFrom into the Recycle Bin without asking and
// without a dialog: an entry the shell would delete for good instead (its
// drive keeps no bin, or it is too large for the bin) stays where it is, and
// the result is ERROR_NOT_SUPPORTED. A thread of any apartment may call it.
// ShellFileOpSeam answers in its place, as for ShellFileOperation.
int RecycleWithoutLoss(SHFILEOPSTRUCTW& op);

using ShellFileOpSeam = fw::Seam<std::function<int(SHFILEOPSTRUCTW& op)>, struct ShellFileOpTag>;

}  // namespace korv
