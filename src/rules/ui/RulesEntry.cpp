#include "rules/ui/RulesEntry.h"

namespace korv::RulesUi {

// The rules list dialog is not part of this program yet; this is its entry.
void OpenRulesDialog(RuleUiEnv env, HWND parent) {
    if (!env.IsUsable()) return;
    (void)parent;
}

}  // namespace korv::RulesUi
