// Every shell open of the program (area items, group members, the properties
// sheet, and what notes, snippets and dialogs open) goes through ShellOpen, so
// tests can record the calls instead of starting programs: a ShellOpenSeam in
// scope receives them.
#pragma once

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <functional>
#include <string>

namespace korv {

struct ShellOpenRequest {
    HWND owner = nullptr;
    std::wstring verb;  // "open" or "properties"
    std::wstring path;
};

// True when the shell reports success.
using ShellOpener = std::function<bool(const ShellOpenRequest&)>;

bool ShellOpen(const ShellOpenRequest& request);
// The opener in force now, for a worker thread to take along: seams are read
// on the UI thread only.
ShellOpener CurrentShellOpener();
// The system's own: ShellExecuteW for "open", the invoke-id-list form without
// error UI for "properties".
bool SystemShellOpen(const ShellOpenRequest& request);

using ShellOpenSeam = fw::Seam<ShellOpener, struct ShellOpenTag>;

}  // namespace korv
