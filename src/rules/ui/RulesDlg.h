// The rules list: every rule with its sentence, mode, status and matches, and
// the hub to the editor, the preview, the watched places, the proposals, the
// log, the templates and the rules document. Every change goes through the
// configuration and is saved at once; the rows are rebuilt after each.
#pragma once

#include "fw/Controls.h"
#include "fw/Dialog.h"
#include "res/Resource.h"
#include "rules/FileInfo.h"
#include "rules/RuleText.h"
#include "rules/ui/RuleUiEnv.h"

#include <string>
#include <vector>

namespace korv {

constexpr int kRulesDialog = IDD_RULES;
constexpr int kRulesIntroId = 2100;
constexpr int kRulesListId = 2101;
constexpr int kRulesNewId = 2102;
constexpr int kRulesEditId = 2103;
constexpr int kRulesDuplicateId = 2104;
constexpr int kRulesDeleteId = 2105;
constexpr int kRulesUpId = 2106;
constexpr int kRulesDownId = 2107;
constexpr int kRulesPreviewId = 2108;
constexpr int kRulesInfoId = 2109;
constexpr int kRulesTemplatesId = 2110;
constexpr int kRulesInboxId = 2111;
constexpr int kRulesSuggestionsId = 2112;
constexpr int kRulesLogId = 2113;
constexpr int kRulesExportId = 2114;
constexpr int kRulesImportId = 2115;
constexpr int kRulesCountId = 2116;
constexpr UINT kRuleTemplateCommandBase = 5000;

// The five cells of a rule's row: name, sentence ("—" when empty), mode,
// status (" ⚠" after it with an overlap) and matches.
std::vector<std::wstring> RuleRowCells(const RuleRow& row);
// The info line below the list for the selected row.
std::wstring RuleInfoText(const RuleRow& row);

enum class RuleCheckChange { kNone, kTicked, kUnticked };
// A check-box change of a list row from its old and new item state; the
// first state image after inserting a row (old image 0) does not count.
RuleCheckChange ClassifyRuleCheck(UINT oldState, UINT newState);

class CRulesDlg : public fw::Dialog {
public:
    explicit CRulesDlg(const RuleUiEnv& env);

    // The rule ids of the list rows in row order.
    const std::vector<std::wstring>& RowIds() const { return m_rowIds; }
    const std::vector<RuleRow>& Rows() const { return m_rows; }
    const std::vector<FileInfo>& Files() const { return m_files; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void RefreshList(const std::wstring& selectId);
    void UpdateRuleInfo();
    std::wstring SelectedRuleId() const;
    void CollectFiles();
    void OnItemChanged(const NMLISTVIEW& change);
    void OnNew();
    void OnEdit();
    void OnDuplicate();
    void OnDel();
    void MoveSelected(int direction);
    void OnPreview();
    void OnTemplates();
    void OnInbox();
    void OnSuggestions();
    void OnLog();
    void OnExport();
    void OnImport();
    // Question 1135 or 1136; Yes opens the preview and refills on a change.
    void OfferPreview(int question, const std::wstring& id);
    void ShowAddedMessage(int text, int added, int withoutTarget);

    RuleUiEnv m_env;
    fw::ListView m_list;
    std::vector<std::wstring> m_rowIds;
    std::vector<RuleRow> m_rows;
    std::vector<FileInfo> m_files;
    bool m_refilling = false;
};

}  // namespace korv
