// Stand-ins for the rule editor and the preview dialog until they arrive: an
// empty dialog each, so that callers run them modally and tests answer them
// through the dialog seam. The editor's OK keeps the rule as it came.
#include "rules/ui/RuleEditDlg.h"
#include "rules/ui/RulePreviewDlg.h"

namespace korv {

namespace {

struct alignas(4) EmptyDialogTemplate {
    DLGTEMPLATE head{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 0, 200, 100};
    WORD menu = 0;
    WORD windowClass = 0;
    WORD title = 0;
};

const EmptyDialogTemplate kEmpty{};

}  // namespace

CRuleEditDlg::CRuleEditDlg(const RuleUiEnv&, const RuleCfg& rule, bool, HWND)
    : fw::Dialog(fw::DialogTemplate::FromMemory(&kEmpty)), m_rule(rule) {}

const RuleCfg& CRuleEditDlg::Result() const { return m_rule; }

CRulePreviewDlg::CRulePreviewDlg(const RuleUiEnv& env, const std::wstring& ruleId)
    : fw::Dialog(fw::DialogTemplate::FromMemory(&kEmpty)), m_env(env), m_ruleId(ruleId) {}

namespace RulesUi {

void OfferSourceFoldersToInbox(const RuleUiEnv&, const RuleCfg&, HWND) {}

bool OpenPreview(const RuleUiEnv& env, const std::wstring& ruleId, HWND parent) {
    if (!env.IsUsable() || !env.config->FindRule(ruleId)) return false;
    CRulePreviewDlg dialog(env, ruleId);
    dialog.DoModal(parent);
    return false;
}

}  // namespace RulesUi
}  // namespace korv
