// The preview of one rule: the files it would take now, applying them and
// switching the rule on.
#pragma once

#include "fw/Dialog.h"
#include "fw/Win32.h"
#include "rules/ui/RuleUiEnv.h"

#include <string>

namespace korv {

class CRulePreviewDlg : public fw::Dialog {
public:
    CRulePreviewDlg(const RuleUiEnv& env, const std::wstring& ruleId);

private:
    RuleUiEnv m_env;
    std::wstring m_ruleId;
};

namespace RulesUi {

// False when no rule has the id; otherwise true when the user switched the
// rule on or applied matches.
bool OpenPreview(const RuleUiEnv& env, const std::wstring& ruleId, HWND parent);

}  // namespace RulesUi
}  // namespace korv
