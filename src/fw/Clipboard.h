// Reading what the clipboard and file drops hold: text bounded by its memory
// block, since another program may leave it without its terminator, and file
// lists with every path read whole.
#pragma once

#include "fw/Win32.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace fw {

// The Unicode text of the clipboard, which the caller has opened; empty when none.
std::wstring OpenClipboardText();
// Every path of a file list, each asked for its length first so that a long
// path arrives whole; empty entries are skipped.
std::vector<std::wstring> DroppedFilePaths(HDROP drop);
// Opens the clipboard for the owner and reads its text or, when it has none,
// the paths of its file list. False when the clipboard cannot be opened.
bool ReadClipboardTextOrFiles(HWND owner, std::wstring& text, std::vector<std::wstring>& files);

}  // namespace fw
