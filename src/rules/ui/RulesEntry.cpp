/*
 * Opens the rules list modally, or takes a file from a proposed rule through the editor to a
 * stored rule and an optional preview. That path ends at the rule limit, on a cancelled editor or
 * when the rule cannot be stored; saving comes before the follow-up questions.
 */
#include "rules/ui/RulesEntry.h"

#include "core/Texts.h"
#include "fw/MessageBoxSeam.h"
#include "rules/RuleProposal.h"
#include "rules/ui/RuleEditDlg.h"
#include "rules/ui/RulePreviewDlg.h"
#include "rules/ui/RulesDlg.h"
#include "rules/ui/RulesUi.h"

namespace korv::RulesUi {

void OpenRulesDialog(RuleUiEnv env, HWND parent) {
    if (!env.IsUsable()) return;
    CRulesDlg dialog(env);
    dialog.DoModal(parent);
}

void CreateRuleForItem(RuleUiEnv env, const FileInfo& file, HWND parent) {
    if (!env.IsUsable() || RefuseAtRuleLimit(*env.config, parent)) return;
    const RuleCfg proposed = ProposeRuleForFile(*env.config, file, L"", 0).rule;
    CRuleEditDlg editor(env, proposed, true, parent);
    if (editor.DoModal(parent) != IDOK) return;
    const RuleCfg result = editor.Result();
    if (!env.config->SaveRule(result)) return;
    if (env.save) env.save();
    if (const RuleCfg* stored = env.config->FindRule(result.id)) {
        // A copy, so that changes to the configuration's rules during the offer cannot leave the
        // reference dangling.
        const RuleCfg copy = *stored;
        OfferSourceFoldersToInbox(env, copy, parent);
    }
    if (fw::ShowMessageBox(parent, Tr(1135), Tr(1066), MB_YESNO | MB_ICONQUESTION) == IDYES)
        OpenPreview(env, result.id, parent);
}

}  // namespace korv::RulesUi
