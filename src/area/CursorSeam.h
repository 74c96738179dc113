// Where the mouse is, as the area's hover behaviour asks: the cursor's screen
// position, the window under it and the left button. A CursorSeam in scope
// replaces the system's answers (tests drive hover with it). UI thread only.
#pragma once

#include "fw/Win32.h"

#include <functional>

namespace korv {

POINT CursorScreenPos();
HWND WindowUnderCursor();
bool LeftButtonDown();

class CursorSeam {
public:
    struct Sources {
        std::function<POINT()> position;
        std::function<HWND(POINT)> windowAt;
        std::function<bool()> leftButton;
    };

    // Empty sources keep what was in place.
    explicit CursorSeam(Sources sources);
    ~CursorSeam();
    CursorSeam(const CursorSeam&) = delete;
    CursorSeam& operator=(const CursorSeam&) = delete;

private:
    Sources m_previous;
};

}  // namespace korv
