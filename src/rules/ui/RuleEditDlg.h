// The rule editor: one rule as a sentence, its condition through the simple
// form (an advanced condition is kept until "Set anew"), its action, effect,
// target and name, with a live match count and what is still wrong. It only
// returns the rule; the caller stores it.
#pragma once

#include "fw/Controls.h"
#include "fw/Dialog.h"
#include "res/Resource.h"
#include "rules/FileInfo.h"
#include "rules/RuleForm.h"
#include "rules/RuleProposal.h"
#include "rules/ui/RuleUiEnv.h"

#include <string>
#include <vector>

namespace korv {

constexpr int kRuleEditDialog = IDD_RULE_EDIT;
constexpr int kRuleEditNameLabelId = 2136;
constexpr int kRuleEditNameId = 2137;
constexpr int kRuleEditSentenceId = 2120;
constexpr int kRuleEditIfHeadingId = 2121;
constexpr int kRuleEditResetId = 2146;
constexpr int kRuleEditTypeLabelId = 2122;
constexpr int kRuleEditTypeId = 2123;
constexpr int kRuleEditContainsLabelId = 2124;
constexpr int kRuleEditContainsId = 2125;
constexpr int kRuleEditAgeLabelId = 2126;
constexpr int kRuleEditAgeId = 2127;
constexpr int kRuleEditOriginLabelId = 2128;
constexpr int kRuleEditOriginId = 2129;
constexpr int kRuleEditMatchId = 2130;
constexpr int kRuleEditThenHeadingId = 2131;
constexpr int kRuleEditActionLabelId = 2141;
constexpr int kRuleEditActionId = 2142;
constexpr int kRuleEditEffectLabelId = 2138;
constexpr int kRuleEditEffectId = 2139;
constexpr int kRuleEditAreaLabelId = 2132;
constexpr int kRuleEditAreaId = 2133;
constexpr int kRuleEditTabLabelId = 2134;
constexpr int kRuleEditTabId = 2135;
constexpr int kRuleEditFolderLabelId = 2143;
constexpr int kRuleEditFolderId = 2144;
constexpr int kRuleEditBrowseId = 2145;
constexpr int kRuleEditValidationId = 2140;

class CRuleEditDlg : public fw::Dialog {
public:
    // isNew: the rule is not in the configuration's list yet.
    CRuleEditDlg(const RuleUiEnv& env, const RuleCfg& rule, bool isNew, HWND parent);

    // The built rule after IDOK.
    const RuleCfg& Result() const { return m_result; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    void ReadForm();
    RuleCfg BuildRule() const;
    void FillAgeList();
    void FillTabList();
    void UpdateControls();
    void UpdateMatches();
    void OnFieldChanged();
    void OnAreaChanged();
    void OnActionChanged();
    void OnNameChanged();
    void OnBrowse();
    void OnReset();
    void FillCombo(const fw::ComboBox& combo, const std::vector<FormOption>& options, int selected) const;

    RuleUiEnv m_env;
    RuleCfg m_rule;
    RuleCfg m_result;
    bool m_isNew = false;
    HWND m_parent = nullptr;
    bool m_simple = true;
    bool m_initialising = false;
    bool m_autoName = false;
    SimpleRuleForm m_form;
    SimpleRuleForm m_initialForm;
    std::vector<FileInfo> m_inboxFiles;
    std::vector<std::wstring> m_scannedFolders;
    std::vector<std::wstring> m_inboxFolders;
    std::vector<std::wstring> m_unwatchedSources;
    // Looked up once: an advanced condition stays as it is while the dialog is open.
    bool m_complexityKnown = false;
    bool m_tooComplex = false;
    std::vector<FormOption> m_typeOptions;
    std::vector<FormOption> m_ageOptions;
    std::vector<FormOption> m_originOptions;
    std::vector<std::wstring> m_areaIds;
    std::vector<int> m_tabIndices;

    fw::ComboBox m_type;
    fw::ComboBox m_age;
    fw::ComboBox m_origin;
    fw::ComboBox m_action;
    fw::ComboBox m_effect;
    fw::ComboBox m_area;
    fw::ComboBox m_tab;
};

namespace RulesUi {

// After the caller stored the rule and saved: asks to watch the source
// folders of its condition that no watched place covers.
void OfferSourceFoldersToInbox(const RuleUiEnv& env, const RuleCfg& stored, HWND parent);

}  // namespace RulesUi
}  // namespace korv
