// Lets tests answer every modal window of the program without blocking:
// dialogs of the Dialog class, the common dialogs, task dialogs and message
// boxes. While a seam is in scope nothing waits for a user; a kind the seam
// has no handler for gets the answer of a user who cancels. Seams nest.
// UI thread only.
#pragma once

#include "fw/CommonDialogs.h"
#include "fw/MessageBoxSeam.h"
#include "fw/Seam.h"
#include "fw/Win32.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw {

struct DialogHandlers {
    // A modal Dialog after its initialisation, shown: set its controls,
    // click its buttons, read its pixels. A dialog still open when the
    // handler returns ends with IDCANCEL.
    std::function<void(HWND dialog)> modal;
    std::function<std::vector<std::wstring>(HWND owner, const FileDialogOptions&)> openFile;
    std::function<std::optional<std::wstring>(HWND owner, const FileDialogOptions&)> saveFile;
    std::function<std::optional<std::wstring>(HWND owner, const std::wstring& title, const std::wstring& folder)>
        folder;
    std::function<std::optional<COLORREF>(HWND owner, COLORREF initial)> color;
    std::function<std::optional<LOGFONTW>(HWND owner, const LOGFONTW& initial)> font;
    std::function<TaskDialogResult(HWND owner, const TaskDialogOptions&)> task;
    // Installed as the message-box seam for the seam's lifetime.
    MessageBoxSeam::Handler messageBox;
};

// The innermost seam's handlers are in force; none are merged with an outer
// seam's.
class DialogSeam : public Seam<const DialogHandlers*, struct DialogTag> {
public:
    using Handlers = DialogHandlers;

    explicit DialogSeam(Handlers handlers);

    // The innermost seam's handlers, or null when none is in scope.
    static const Handlers* Active() { return Current(); }

private:
    // Declared after the base: the slot points at it only while it lives.
    Handlers m_handlers;
    MessageBoxSeam m_messageBoxes;
};

// The button of a message box of this type that a cancelling user gives:
// IDCANCEL where there is one, else IDNO, IDABORT or IDOK.
int CancelAnswerForMessageBox(UINT type);

}  // namespace fw
