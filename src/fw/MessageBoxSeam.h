// Every message box of the program goes through ShowMessageBox, so that tests
// can answer it instead of blocking on a modal window: a MessageBoxSeam in
// scope receives the calls and returns the button (IDOK, IDYES, ...).
// UI thread only.
#pragma once

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <functional>
#include <string>

namespace fw {

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

using MessageBoxHandler =
    std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)>;

class MessageBoxSeam : public Seam<MessageBoxHandler, struct MessageBoxTag> {
public:
    using Handler = MessageBoxHandler;
    using Seam::Seam;
};

}  // namespace fw
