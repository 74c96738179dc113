/*
 * Previews one rule as a list of matches and changes the configuration in two ways, by switching
 * the rule on and by applying matches. OpenPreview gathers the files, computes the result and runs
 * the dialog, which keeps its own copies of the rule and the result. Each row points into
 * m_result.matches by index, so that vector must stay as it is while the dialog is open. Both
 * buttons can lead to ApplyRows, and m_changed tells the caller afterwards whether anything was
 * done.
 */
#include "rules/ui/RulePreviewDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "fw/MessageBoxSeam.h"
#include "rules/Inbox.h"
#include "rules/RuleExecutor.h"
#include "rules/RuleOps.h"
#include "rules/ui/RulesUi.h"

namespace korv {

CRulePreviewDlg::CRulePreviewDlg(const RuleUiEnv& env, const RuleCfg& rule, const PreviewResult& result)
    : fw::Dialog(fw::DialogTemplate::FromResource(kRulePreviewDialog)), m_env(env), m_rule(rule), m_result(result) {}

bool CRulePreviewDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), (std::wstring(Tr(1093)) + L": " + m_rule.name).c_str());
    SetDlgItemTextW(Hwnd(), kRulePreviewActivateId, Tr(1095));
    SetDlgItemTextW(Hwnd(), kRulePreviewApplyId, Tr(IsRemoveRule() ? 1159 : 1096));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(199));

    m_list.Attach(Hwnd(), kRulePreviewListId);
    m_list.SetExtendedStyle(LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    RulesUi::SetupListColumns(m_list.Hwnd(), {{Tr(1016), 170}, {Tr(1019), 150}, {Tr(1081), 120}}, Hwnd());

    static const Config kNoConfig;
    // Without a configuration the rows are built against an empty one; it is static so that the
    // reference stays valid.
    const Config& config = m_env.config ? *m_env.config : kNoConfig;
    m_rows = BuildPreviewRows(config, m_result, m_rule.id);
    for (const PreviewRow& row : m_rows) {
        // ApplyRows uses the index in m_rows as the list row, so rows are added in that order and
        // the list must not be sorted on its own.
        const int at = m_list.AddItem(row.file);
        if (at < 0) continue;
        m_list.SetItemText(at, 1, row.target);
        m_list.SetItemText(at, 2, row.status);
        m_list.SetChecked(at, row.ticked);
    }
    SetDlgItemTextW(Hwnd(), kRulePreviewSummaryId,
                    PreviewSummaryText(IsRemoveRule(), m_rows.size(), m_result.examined).c_str());
    SetDlgItemTextW(Hwnd(), kRulePreviewNotesId, PreviewNotesText(IsRemoveRule(), m_result, m_rule.id).c_str());

    fw::Control(Hwnd(), kRulePreviewActivateId).Enable(!m_rule.active);
    UpdateApplyButton();

    DialogThemeOptions theme;
    theme.mutedIds = {kRulePreviewNotesId};
    theme.accentButtonIds = {kRulePreviewActivateId};
    ApplyDialogTheme(this, theme);
    return true;
}

void CRulePreviewDlg::OnActivate() {
    if (!m_env.config) return;
    // On any other outcome the dialog stays open, and this path neither saves nor sets m_changed.
    if (m_env.config->ActivateRuleFromPreview(m_rule.id, m_result) != kActivated) {
        fw::ShowMessageBox(Hwnd(), Tr(1103), Tr(1093), MB_OK | MB_ICONWARNING);
        return;
    }
    m_changed = true;
    if (m_env.save) m_env.save();
    // Every row still open counts, ticked or not.
    int open = 0;
    for (const PreviewRow& row : m_rows)
        if (IsApplicableRow(row, m_result)) ++open;
    // With five rows, two applied earlier and one kPlaced, open is 2. Answering No leaves those
    // two alone, but the rule stays switched on and the dialog still closes.
    if (open > 0) {
        const std::wstring question =
            RulesUi::FillPlaceholders(Tr(IsRemoveRule() ? 1160 : 1145), {std::to_wstring(open)});
        if (fw::ShowMessageBox(Hwnd(), question, Tr(1093), MB_YESNO | MB_ICONQUESTION) == IDYES) ApplyRows(false);
    } else {
        fw::ShowMessageBox(Hwnd(), Tr(IsRemoveRule() ? 1161 : 1144), Tr(1093), MB_OK | MB_ICONINFORMATION);
    }
    End(IDOK);
}

void CRulePreviewDlg::OnApply() { ApplyRows(true); }

// Collects two parallel lists, match indices for the configuration and list rows for the display.
// If only row 1 is taken and it points to match 4, matches is {4}, taken is {1}, and the outcome
// is read from counts.outcomes[4], not from position 0.
void CRulePreviewDlg::ApplyRows(bool tickedOnly) {
    if (!m_env.config) return;
    std::vector<size_t> matches;
    std::vector<int> taken;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int row = static_cast<int>(i);
        if (tickedOnly && !m_list.IsChecked(row)) continue;
        if (!IsApplicableRow(m_rows[i], m_result)) continue;
        matches.push_back(m_rows[i].match);
        taken.push_back(row);
    }
    // With nothing to apply, the configuration, m_changed and the refresh callback are left alone.
    if (taken.empty()) return;
    const PreviewApplyCounts counts = m_env.config->ApplyPreviewMatches(m_result.matches, &matches);
    m_changed = true;
    if (m_env.refresh) m_env.refresh();
    for (int row : taken) {
        PreviewRow& r = m_rows[static_cast<size_t>(row)];
        const int outcome = r.match < counts.outcomes.size() ? counts.outcomes[r.match] : kApplyFailed;
        const AppliedRowState state = AppliedRowStateOf(outcome);
        r.status = state.status;
        m_list.SetItemText(row, 2, r.status);
        // A row that failed keeps its tick and stays applicable, so it can be tried again. For the
        // others r.applied is what stops a second run, because the status in m_result doesn't
        // change.
        if (!state.applied) continue;
        r.applied = true;
        m_list.SetChecked(row, false);
    }
    UpdateApplyButton();
    const fw::Control activate(Hwnd(), kRulePreviewActivateId);
    // The Apply button may just have been disabled while holding the focus, which would leave the
    // keyboard without a target.
    if (activate.IsEnabled()) activate.Focus();
}

// Looks at applicable rows, not at ticks, so the button can be enabled with no row ticked;
// ApplyRows then returns early.
void CRulePreviewDlg::UpdateApplyButton() {
    bool any = false;
    for (const PreviewRow& row : m_rows)
        if (IsApplicableRow(row, m_result)) any = true;
    fw::Control(Hwnd(), kRulePreviewApplyId).Enable(any);
}

bool CRulePreviewDlg::OnCommand(int id, int code, HWND control) {
    if (id == kRulePreviewActivateId && code == BN_CLICKED) {
        OnActivate();
        return true;
    }
    if (id == kRulePreviewApplyId && code == BN_CLICKED) {
        OnApply();
        return true;
    }
    return fw::Dialog::OnCommand(id, code, control);
}

namespace RulesUi {

bool OpenPreview(const RuleUiEnv& env, const std::wstring& ruleId, HWND parent) {
    if (!env.config) return false;
    const RuleCfg* found = env.config->FindRule(ruleId);
    if (!found) return false;
    const RuleCfg rule = *found;
    // A remove rule is previewed on the files of its target tab, the other actions on the files
    // collected for this one rule.
    const std::vector<FileInfo> files = rule.action == RuleCfg::kRemove
                                            ? ListTargetTabFiles(*env.config, rule, StatFileInfo)
                                            : CollectRuleFiles(env, {rule});
    const PreviewResult result = PreviewRule(*env.config, rule, files, NowUnixSeconds());
    CRulePreviewDlg dialog(env, rule, result);
    // The modal result is ignored, because matches may have been applied before the user left with
    // Cancel.
    dialog.DoModal(parent);
    return dialog.Changed();
}

}  // namespace RulesUi
}  // namespace korv
