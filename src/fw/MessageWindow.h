// A window that only receives messages: never shown, no cursor, brush or icon.
// A message-only window is invisible to other processes' window searches and
// to broadcasts; a hidden top-level window gets broadcasts (such as the
// taskbar's restart message) and can be found by its title.
#pragma once

#include "fw/Window.h"

namespace fw {

class MessageWindow : public Window {
public:
    enum class Kind { kMessageOnly, kHiddenTopLevel };

    // Registers the class (style 0) when needed and creates the window.
    bool Create(const wchar_t* className, const wchar_t* title, Kind kind);
};

}  // namespace fw
