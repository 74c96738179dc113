#include "rules/ui/RulesEntry.h"

namespace korv::RulesUi {

// The rules list dialog is not part of this program yet: this is its entry.
void OpenRulesDialog(RuleUiEnv env, HWND parent, int page) {
    if (!env.IsUsable()) return;
    (void)parent;
    (void)page;
}

}  // namespace korv::RulesUi
