#include "area/CursorSeam.h"

namespace korv {

POINT CursorScreenPos() {
    if (const auto& position = CursorSeam::Current().position) return position();
    POINT p{};
    GetCursorPos(&p);
    return p;
}

HWND WindowUnderCursor() {
    const POINT p = CursorScreenPos();
    if (const auto& windowAt = CursorSeam::Current().windowAt) return windowAt(p);
    return WindowFromPoint(p);
}

bool LeftButtonDown() {
    if (const auto& leftButton = CursorSeam::Current().leftButton) return leftButton();
    // With swapped buttons the physical left button is the secondary one.
    const int key = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

}  // namespace korv
