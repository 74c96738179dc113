// The rule log dialog: the engine's rule log newest first, filtered by rule
// and by a piece of the path, with its totals, the CSV export of the shown
// entries and clearing the whole log.
#pragma once

#include "fw/Controls.h"
#include "fw/Dialog.h"
#include "res/Resource.h"
#include "rules/RuleLog.h"

#include <string>
#include <vector>

namespace korv {

constexpr int kRuleLogDialog = IDD_RULE_LOG;
constexpr int kRuleLogRuleFilterId = 2180;
constexpr int kRuleLogSearchId = 2181;
constexpr int kRuleLogListId = 2182;
constexpr int kRuleLogTotalsId = 2183;
constexpr int kRuleLogExportId = 2184;
constexpr int kRuleLogClearId = 2185;

class CRuleLogDlg : public fw::Dialog {
public:
    // The log is the engine's own, shared with its writers through its mutex.
    explicit CRuleLogDlg(RuleLog& log);

    RuleLogFilter CurrentFilter() const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    void SetupColumns();
    void OnFilterChanged();
    void OnExport();
    void OnClear();

    RuleLog& m_log;
    fw::ListView m_list;
    fw::ComboBox m_ruleFilter;
    // Parallel to the combo's entries; entry 0 is the empty id, all rules.
    std::vector<std::wstring> m_ruleIds;
};

// Runs the dialog modally over the parent; the rules list's Log button.
void OpenRuleLogDialog(RuleLog& log, HWND parent);

}  // namespace korv
