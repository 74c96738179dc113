#include "area/CursorSeam.h"

#include <utility>

namespace korv {

namespace {

CursorSeam::Sources& Current() {
    static CursorSeam::Sources sources{
        [] {
            POINT p{};
            GetCursorPos(&p);
            return p;
        },
        [](POINT p) { return WindowFromPoint(p); },
        [] {
            // With swapped buttons the physical left button is the secondary one.
            const int key = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
            return (GetAsyncKeyState(key) & 0x8000) != 0;
        },
    };
    return sources;
}

}  // namespace

POINT CursorScreenPos() { return Current().position(); }
HWND WindowUnderCursor() { return Current().windowAt(CursorScreenPos()); }
bool LeftButtonDown() { return Current().leftButton(); }

CursorSeam::CursorSeam(Sources sources) : m_previous(Current()) {
    Sources& current = Current();
    if (sources.position) current.position = std::move(sources.position);
    if (sources.windowAt) current.windowAt = std::move(sources.windowAt);
    if (sources.leftButton) current.leftButton = std::move(sources.leftButton);
}

CursorSeam::~CursorSeam() { Current() = std::move(m_previous); }

}  // namespace korv
