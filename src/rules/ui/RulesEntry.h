// Where the rules dialogs are opened from the main window.
#pragma once

#include "fw/Win32.h"
#include "rules/ui/RuleUiEnv.h"

namespace korv::RulesUi {

// Runs the rules list modally over the parent; nothing without a
// configuration and an engine.
void OpenRulesDialog(RuleUiEnv env, HWND parent);

}  // namespace korv::RulesUi
