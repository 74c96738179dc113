// Where the mouse is, as the area's hover behaviour asks: the cursor's screen
// position, the window under it and the left button. A CursorSeam in scope
// replaces the system's answers (tests drive hover with it). UI thread only.
#pragma once

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <functional>
#include <utility>

namespace korv {

POINT CursorScreenPos();
HWND WindowUnderCursor();
bool LeftButtonDown();

struct CursorSources {
    std::function<POINT()> position;
    std::function<HWND(POINT)> windowAt;
    std::function<bool()> leftButton;
};

class CursorSeam : public fw::Seam<CursorSources, struct CursorTag> {
public:
    using Sources = CursorSources;

    // Empty sources keep what was in place.
    explicit CursorSeam(Sources sources)
        : Seam(std::move(sources), &Sources::position, &Sources::windowAt, &Sources::leftButton) {}
};

}  // namespace korv
