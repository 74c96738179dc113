// The pending proposals of the rules engine: accept, ignore or switch their
// rule to automatic, several at once. The list is read from the engine at
// every refill, so it shows what the engine kept after each answer.
#pragma once

#include "fw/Controls.h"
#include "fw/Dialog.h"
#include "res/Resource.h"
#include "rules/ui/RuleUiEnv.h"

#include <string>
#include <vector>

namespace korv {

constexpr int kRuleSuggestDialog = IDD_RULE_SUGGEST;
constexpr int kRuleSuggestListId = 2170;
constexpr int kRuleSuggestAcceptId = 2171;
constexpr int kRuleSuggestIgnoreId = 2172;
constexpr int kRuleSuggestAlwaysId = 2173;
constexpr int kRuleSuggestCountId = 2174;
constexpr int kRuleSuggestHelpId = 2175;

enum class ProposalAnswer : int { kAccept = 0, kIgnore = 1, kAlways = 2 };

// The count line for this many pending proposals.
std::wstring ProposalCountText(size_t count);
// Answers the proposals in the given order; their results are not shown.
void AnswerProposals(RuleExecutor& executor, Config& config, const std::vector<int>& ids, ProposalAnswer answer,
                     int64_t now);

class CRuleSuggestDlg : public fw::Dialog {
public:
    explicit CRuleSuggestDlg(const RuleUiEnv& env);

    const std::vector<int>& RowIds() const { return m_rowIds; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void RefreshList();
    void UpdateButtons();
    void Act(ProposalAnswer answer);

    RuleUiEnv m_env;
    fw::ListView m_list;
    std::vector<int> m_rowIds;
};

}  // namespace korv
