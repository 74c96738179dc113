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

// Opens the folder that holds the path with the item selected in it.
inline constexpr wchar_t kShellVerbSelect[] = L"select";

struct ShellOpenRequest {
    HWND owner = nullptr;
    std::wstring verb;  // "open", "properties" or kShellVerbSelect
    std::wstring path;
};

// True when the shell reports success; on failure the thread's last error
// holds the reason (a Win32 code), as a Win32 function leaves it.
using ShellOpener = std::function<bool(const ShellOpenRequest&)>;

bool ShellOpen(const ShellOpenRequest& request);
// The opener in force now, for a worker thread to take along: seams are read
// on the UI thread only.
ShellOpener CurrentShellOpener();
// The system's own: ShellExecuteW for "open", the invoke-id-list form without
// error UI for "properties", and for kShellVerbSelect the shell's folder view
// with the item selected, or Explorer from the Windows folder when that fails.
bool SystemShellOpen(const ShellOpenRequest& request);

// The Win32 code of a ShellExecuteW result of 32 or less (its own SE_ERR_
// codes and the few Win32 codes it returns as they are).
DWORD ShellExecuteErrorCode(INT_PTR result);

// What the user reads when an open failed: text 986 with the item's label and
// the reason for the Win32 code (own texts for the common ones, else the
// system's message).
std::wstring OpenFailureText(const std::wstring& label, DWORD error);

// Explorer started to show a path selected in its folder: the program by its
// full path (a bare name would be looked up along a search path that may hold
// another program of that name) and its parameters.
struct ExplorerCommand {
    std::wstring program;
    std::wstring parameters;
};
ExplorerCommand ExplorerSelectCommand(const std::wstring& windowsFolder, const std::wstring& path);

using ShellOpenSeam = fw::Seam<ShellOpener, struct ShellOpenTag>;

}  // namespace korv
