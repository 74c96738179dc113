#include "fw/MessageWindow.h"

namespace fw {

bool MessageWindow::Create(const wchar_t* className, const wchar_t* title, Kind kind) {
    WindowClassSpec cls;
    cls.name = className;
    if (!RegisterWindowClass(cls)) return false;
    WindowSpec spec;
    spec.className = className;
    spec.title = title;
    if (kind == Kind::kMessageOnly) {
        spec.parent = HWND_MESSAGE;
    } else {
        // A tool window keeps the hidden window off the taskbar and Alt+Tab.
        spec.style = WS_POPUP;
        spec.exStyle = WS_EX_TOOLWINDOW;
    }
    return Window::Create(spec);
}

}  // namespace fw
