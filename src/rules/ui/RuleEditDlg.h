// The rule editor: one rule, new or existing, in the simple form or as a
// condition tree, with its live match count and validation.
#pragma once

#include "fw/Dialog.h"
#include "fw/Win32.h"
#include "rules/ui/RuleUiEnv.h"

namespace korv {

class CRuleEditDlg : public fw::Dialog {
public:
    CRuleEditDlg(const RuleUiEnv& env, const RuleCfg& rule, bool isNew, HWND parent);

    // The edited rule after OK.
    const RuleCfg& Result() const;

private:
    RuleCfg m_rule;
};

namespace RulesUi {

// Offers to watch the source folders the stored rule names that no watched
// place covers; saves again when the user accepts.
void OfferSourceFoldersToInbox(const RuleUiEnv& env, const RuleCfg& stored, HWND parent);

}  // namespace RulesUi
}  // namespace korv
