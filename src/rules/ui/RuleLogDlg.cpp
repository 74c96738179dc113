/*
 * Shows log entries in a list narrowed by a rule combo and a search text, which CurrentFilter
 * turns into one RuleLogFilter. The list and the CSV export each query the log anew with that
 * filter. A new rule choice, an edited search text and clearing the log lead to OnFilterChanged,
 * which rebuilds the rows and the totals. The combo is filled once at opening, together with
 * m_ruleIds, which turns a combo position back into a rule id.
 */
#include "rules/ui/RuleLogDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "fw/CommonDialogs.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "rules/RuleLogRows.h"
#include "rules/ui/RulesUi.h"
#include "rules/ui/TextFileBom.h"

#include <algorithm>

namespace korv {

namespace {

struct Column {
    int text;
    int width;  // at 96 dpi
};

// The order must match the column numbers used in OnFilterChanged: the first entry heads the time,
// and the fifth, {1019, 110}, heads the target written to column 4.
constexpr Column kColumns[] = {{1015, 100}, {1016, 130}, {1017, 90}, {1018, 90}, {1019, 110}, {1020, 90}};

}  // namespace

CRuleLogDlg::CRuleLogDlg(RuleLog& log) : fw::Dialog(fw::DialogTemplate::FromResource(kRuleLogDialog)), m_log(log) {}

bool CRuleLogDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), Tr(1111));
    SetDlgItemTextW(Hwnd(), kRuleLogExportId, Tr(1077));
    SetDlgItemTextW(Hwnd(), kRuleLogClearId, Tr(1112));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(199));

    m_list.Attach(Hwnd(), kRuleLogListId);
    m_list.SetExtendedStyle(LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
    SetupColumns();

    // Each rule with entries once, under the name of its newest entry.
    m_ruleFilter.Attach(Hwnd(), kRuleLogRuleFilterId);
    m_ruleIds = {std::wstring()};
    m_ruleFilter.Add(Tr(1028));
    for (const RuleLogEntry& e : m_log.Query(RuleLogFilter())) {
        // An entry with an empty rule id is passed over as well, because the empty id already
        // stands at position 0. Ids and combo texts must be added in pairs, or a choice would
        // filter by the wrong rule.
        if (std::find(m_ruleIds.begin(), m_ruleIds.end(), e.rule) != m_ruleIds.end()) continue;
        m_ruleIds.push_back(e.rule);
        m_ruleFilter.Add(e.name);
    }
    m_ruleFilter.Select(0);

    fw::EditBox search(Hwnd(), kRuleLogSearchId);
    // Setting the text can raise EN_CHANGE and with it OnFilterChanged, so the list, its columns
    // and the combo are set up before this.
    search.SetText(L"");
    search.SetCueBanner(Tr(1114));

    OnFilterChanged();

    DialogThemeOptions theme;
    theme.mutedIds = {kRuleLogTotalsId};
    ApplyDialogTheme(this, theme);
    return true;
}

void CRuleLogDlg::SetupColumns() {
    std::vector<ListColumn> columns;
    for (const Column& c : kColumns)
        columns.push_back({Tr(c.text), c.width});
    RulesUi::SetupListColumns(m_list.Hwnd(), columns, Hwnd());
}

RuleLogFilter CRuleLogDlg::CurrentFilter() const {
    RuleLogFilter filter;
    const int selected = m_ruleFilter.Selected();
    // Position 0 and a missing selection leave filter.rule empty, which means all rules; position
    // 2 takes m_ruleIds[2], the second rule in the combo.
    if (selected > 0 && static_cast<size_t>(selected) < m_ruleIds.size()) filter.rule = m_ruleIds[selected];
    filter.search = fw::EditBox(Hwnd(), kRuleLogSearchId).Text();
    return filter;
}

void CRuleLogDlg::OnFilterChanged() {
    m_list.Clear();
    const std::vector<RuleLogEntry> entries = m_log.Query(CurrentFilter());
    const std::vector<RuleLogRow> rows = RuleLog::DisplayRows(entries, true, 0);
    for (const RuleLogRow& r : rows) {
        const int at = m_list.AddItem(r.time);
        if (at < 0) continue;
        m_list.SetItemText(at, 1, r.file);
        m_list.SetItemText(at, 2, r.ruleName);
        m_list.SetItemText(at, 3, r.action);
        m_list.SetItemText(at, 4, r.target);
        m_list.SetItemText(at, 5, r.result);
    }
    // The counts cover the whole log whatever the filter.
    const RuleLogSummary all = RuleLog::RuleSummary(m_log.Query(RuleLogFilter()));
    // Only the first number follows the filter: with 3 of 10 entries shown it is 3, while done,
    // undone and declined are counted over all 10.
    SetDlgItemTextW(Hwnd(), kRuleLogTotalsId,
                    fw::FormatText(Tr(1138), {std::to_wstring(rows.size()), std::to_wstring(all.done),
                                              std::to_wstring(all.undone), std::to_wstring(all.declined)})
                        .c_str());
}

void CRuleLogDlg::OnExport() {
    // Exactly what the list shows, newest first.
    const std::wstring csv = BuildRuleLogCsv(m_log.Query(CurrentFilter()), L';', true, 0);
    fw::FileDialogOptions options;
    options.defaultExtension = L"csv";
    options.fileName = L"Regelprotokoll.csv";
    options.filter = L"CSV (*.csv)|*.csv|*.*|*.*||";
    options.overwritePrompt = true;
    const std::optional<std::wstring> path = fw::ShowSaveFileDialog(Hwnd(), options);
    if (!path) return;
    if (!WriteTextFileBom(*path, csv, true)) fw::ShowMessageBox(Hwnd(), Tr(48), Tr(0), MB_OK | MB_ICONWARNING);
}

void CRuleLogDlg::OnClear() {
    // Any answer but Yes keeps the log. Asking matters because m_log is a reference to the
    // caller's log, not a copy.
    if (fw::ShowMessageBox(Hwnd(), Tr(1113), Tr(0), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_log.Clear();
    OnFilterChanged();
}

bool CRuleLogDlg::OnCommand(int id, int code, HWND control) {
    if ((id == kRuleLogRuleFilterId && code == CBN_SELCHANGE) || (id == kRuleLogSearchId && code == EN_CHANGE)) {
        OnFilterChanged();
        return true;
    }
    if (id == kRuleLogExportId && code == BN_CLICKED) {
        OnExport();
        return true;
    }
    if (id == kRuleLogClearId && code == BN_CLICKED) {
        OnClear();
        return true;
    }
    return fw::Dialog::OnCommand(id, code, control);
}

void OpenRuleLogDialog(RuleLog& log, HWND parent) {
    CRuleLogDlg dialog(log);
    dialog.DoModal(parent);
}

}  // namespace korv
