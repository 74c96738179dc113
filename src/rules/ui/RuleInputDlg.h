// The watched places: the desktop and up to 20 further folders whose new
// files the rules look at. Works on its own copy; OK stores and saves it.
#pragma once

#include "fw/Controls.h"
#include "fw/Dialog.h"
#include "res/Resource.h"
#include "rules/model/RuleInput.h"
#include "rules/ui/RuleUiEnv.h"

#include <string>

namespace korv {

constexpr int kRuleInputDialog = IDD_RULE_INPUT;
constexpr int kRuleInputIntroId = 2160;
constexpr int kRuleInputDesktopId = 2161;
constexpr int kRuleInputListId = 2162;
constexpr int kRuleInputAddId = 2163;
constexpr int kRuleInputRemoveId = 2164;
constexpr int kRuleInputHintId = 2165;

// The warning under the list: empty unless nothing at all is watched.
std::wstring RuleInputHint(bool desktopTicked, size_t folderCount);
// The working record with one more folder, normalised: a duplicate or a
// 21st folder leaves it as it was.
RuleInput AddWatchedFolder(const RuleInput& input, const std::wstring& folder);

class CRuleInputDlg : public fw::Dialog {
public:
    CRuleInputDlg(const RuleUiEnv& env, const RuleInput& input);

    const RuleInput& Working() const { return m_input; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void RefreshList();
    void OnDesktop();
    void OnAdd();
    void OnRemove();

    RuleUiEnv m_env;
    RuleInput m_input;
    fw::ListView m_list;
};

}  // namespace korv
