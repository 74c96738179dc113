#include "fw/MessageBoxSeam.h"

#include "fw/ModalDepth.h"

namespace fw {

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    ModalDepth::Scope modal(ModalDepth::Program());
    // A copy: the handler may open a seam of its own while it runs.
    if (MessageBoxSeam::Handler handler = MessageBoxSeam::Current()) return handler(owner, text, caption, type);
    // In front of the areas that are kept in front of every window.
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type | MB_TOPMOST);
}

}  // namespace fw
