// The tray icon's menu, built anew for every opening in the current language.
#pragma once

#include "fw/PopupMenu.h"

#include <string>

namespace korv {

// With an undo label the menu offers to undo that step.
fw::PopupMenu BuildTrayMenu(const std::wstring* newestUndoLabel);

}  // namespace korv
