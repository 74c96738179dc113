// Where the rules dialogs are opened from: the main window's rules command
// and an area item's "create rule" entry.
#pragma once

#include "fw/Win32.h"
#include "rules/FileInfo.h"
#include "rules/ui/RuleUiEnv.h"

namespace korv::RulesUi {

// Runs the rules list modally over the parent; nothing without a
// configuration and an engine.
void OpenRulesDialog(RuleUiEnv env, HWND parent);
// The editor for a rule proposed for this file; on OK the rule is stored
// switched off and the preview is offered.
void CreateRuleForItem(RuleUiEnv env, const FileInfo& file, HWND parent);

}  // namespace korv::RulesUi
