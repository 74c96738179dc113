/*
 * Installs a test's dialog handlers and a message-box seam together, answering an unhandled
 * message box with its cancelling button.
 */
#include "fw/DialogSeam.h"

#include <utility>

namespace fw {

namespace {

MessageBoxSeam::Handler AnswerOrCancel(const MessageBoxSeam::Handler& given) {
    if (given) return given;
    return [](HWND, const std::wstring&, const std::wstring&, UINT type) { return CancelAnswerForMessageBox(type); };
}

}  // namespace

int CancelAnswerForMessageBox(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OK:
            return IDOK;
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        case MB_YESNO:
            return IDNO;
        default:  // OK/Cancel, Yes/No/Cancel, Retry/Cancel, Cancel/Try/Continue
            return IDCANCEL;
    }
}

// Members initialise in declaration order, so m_handlers is complete when m_messageBoxes reads it;
// the base, built earlier, is given just its address.
DialogSeam::DialogSeam(Handlers handlers)
    : Seam(&m_handlers), m_handlers(std::move(handlers)), m_messageBoxes(AnswerOrCancel(m_handlers.messageBox)) {}

}  // namespace fw
