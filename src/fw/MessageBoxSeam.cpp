#include "fw/MessageBoxSeam.h"

#include <utility>

namespace fw {

namespace {

MessageBoxSeam::Handler& CurrentHandler() {
    static MessageBoxSeam::Handler handler;
    return handler;
}

}  // namespace

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    // A copy: the handler may open a seam of its own while it runs.
    if (MessageBoxSeam::Handler handler = CurrentHandler()) return handler(owner, text, caption, type);
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

MessageBoxSeam::MessageBoxSeam(Handler handler) : m_previous(std::exchange(CurrentHandler(), std::move(handler))) {}

MessageBoxSeam::~MessageBoxSeam() { CurrentHandler() = std::move(m_previous); }

}  // namespace fw
