// The rule preview: what the rule would do to the files the rules see now,
// with nothing changed; from here the rule is switched on, and the ticked
// matches can be applied at once.
#pragma once

#include "fw/Controls.h"
#include "fw/Dialog.h"
#include "res/Resource.h"
#include "rules/RulePreview.h"
#include "rules/ui/RulePreviewRows.h"
#include "rules/ui/RuleUiEnv.h"

#include <string>
#include <vector>

namespace korv {

constexpr int kRulePreviewDialog = IDD_RULE_PREVIEW;
constexpr int kRulePreviewSummaryId = 2150;
constexpr int kRulePreviewListId = 2151;
constexpr int kRulePreviewNotesId = 2152;
constexpr int kRulePreviewActivateId = 2153;
constexpr int kRulePreviewApplyId = 2154;

class CRulePreviewDlg : public fw::Dialog {
public:
    // The result was computed for the rule as it stood in the configuration.
    CRulePreviewDlg(const RuleUiEnv& env, const RuleCfg& rule, const PreviewResult& result);

    // The configuration was changed from the dialog.
    bool Changed() const { return m_changed; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    void OnActivate();
    void OnApply();
    void ApplyRows(bool tickedOnly);
    void UpdateApplyButton();
    bool IsRemoveRule() const { return m_rule.action == RuleCfg::kRemove; }

    RuleUiEnv m_env;
    RuleCfg m_rule;
    PreviewResult m_result;
    std::vector<PreviewRow> m_rows;
    fw::ListView m_list;
    bool m_changed = false;
};

namespace RulesUi {

// Gathers the files, previews the rule and shows the dialog; true when the
// configuration changed. Nothing is shown for an unknown rule id.
bool OpenPreview(const RuleUiEnv& env, const std::wstring& ruleId, HWND parent);

}  // namespace RulesUi
}  // namespace korv
