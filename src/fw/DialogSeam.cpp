#include "fw/DialogSeam.h"

#include <utility>

namespace fw {

namespace {

const DialogSeam::Handlers* g_active = nullptr;

MessageBoxSeam::Handler MessageBoxHandler(const MessageBoxSeam::Handler& given) {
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

DialogSeam::DialogSeam(Handlers handlers)
    : m_handlers(std::move(handlers)), m_previous(g_active), m_messageBoxes(MessageBoxHandler(m_handlers.messageBox)) {
    g_active = &m_handlers;
}

DialogSeam::~DialogSeam() { g_active = m_previous; }

const DialogSeam::Handlers* DialogSeam::Active() { return g_active; }

}  // namespace fw
