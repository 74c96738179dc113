/*
 * Shows the executor's pending proposals in a list and carries the user's answer for the selected
 * rows back to it. A button click goes through OnCommand to Act, which turns rows into proposal
 * ids, has AnswerProposals settle them, calls the refresh callback and refills the list.
 * RefreshList rebuilds m_rowIds in step with the list, so a row index holds only until the next
 * refill. Selection changes arrive as WM_NOTIFY and merely update the buttons.
 */
#include "rules/ui/RuleSuggestDlg.h"

#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "rules/RuleText.h"
#include "rules/ui/RulesUi.h"

namespace korv {

namespace {

struct Column {
    // A text id for Tr, resolved when the dialog opens.
    int text;
    int width;  // at 96 dpi
};

constexpr Column kColumns[] = {{1016, 170}, {1017, 110}, {1019, 120}};

}  // namespace

std::wstring ProposalCountText(size_t count) {
    if (count == 0) return Tr(1110);
    if (count == 1) return Tr(1141);
    return RulesUi::FillPlaceholders(Tr(1009), {std::to_wstring(count)});
}

// The whole batch shares one timestamp, and each answer maps to its own executor call. Ignoring
// needs no configuration, the other two answers pass it on.
void AnswerProposals(RuleExecutor& executor, Config& config, const std::vector<int>& ids, ProposalAnswer answer,
                     int64_t now) {
    for (int id : ids) {
        switch (answer) {
            case ProposalAnswer::kAccept:
                executor.AcceptProposal(config, id, now);
                break;
            case ProposalAnswer::kIgnore:
                executor.RejectProposal(id, now);
                break;
            case ProposalAnswer::kAlways:
                executor.AcceptAllOfRule(config, id, now);
                break;
        }
    }
}

CRuleSuggestDlg::CRuleSuggestDlg(const RuleUiEnv& env)
    : fw::Dialog(fw::DialogTemplate::FromResource(kRuleSuggestDialog)), m_env(env) {}

bool CRuleSuggestDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), Tr(1109));
    SetDlgItemTextW(Hwnd(), kRuleSuggestHelpId, Tr(1139));
    SetDlgItemTextW(Hwnd(), kRuleSuggestAcceptId, Tr(1006));
    SetDlgItemTextW(Hwnd(), kRuleSuggestIgnoreId, Tr(1007));
    SetDlgItemTextW(Hwnd(), kRuleSuggestAlwaysId, Tr(1008));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(199));

    m_list.Attach(Hwnd(), kRuleSuggestListId);
    m_list.SetExtendedStyle(LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
    std::vector<ListColumn> columns;
    for (const Column& c : kColumns)
        columns.push_back({Tr(c.text), c.width});
    RulesUi::SetupListColumns(m_list.Hwnd(), columns, Hwnd());
    RefreshList();

    DialogThemeOptions theme;
    theme.mutedIds = {kRuleSuggestCountId, kRuleSuggestHelpId};
    ApplyDialogTheme(this, theme);
    return true;
}

void CRuleSuggestDlg::RefreshList() {
    m_list.Clear();
    m_rowIds.clear();
    for (const RuleProposal& p : m_env.host->executor.proposals) {
        const int at = m_list.AddItem(FileNameOf(p.file.path));
        // A proposal that gets no row gets no id either, so m_rowIds[n] stays the proposal behind
        // row n.
        if (at < 0) continue;
        m_list.SetItemText(at, 1, p.rule.name);
        m_list.SetItemText(at, 2, RuleTargetText(*m_env.config, p.rule));
        m_rowIds.push_back(p.id);
    }
    // Counts the rows really shown, not the executor's proposals.
    SetDlgItemTextW(Hwnd(), kRuleSuggestCountId, ProposalCountText(m_rowIds.size()).c_str());
    if (m_list.Count() > 0) m_list.Select(0);
    // An empty refill selects nothing, so the buttons have to be disabled by this direct call.
    UpdateButtons();
}

void CRuleSuggestDlg::UpdateButtons() {
    const BOOL any = m_list.Selected() >= 0 ? TRUE : FALSE;
    for (int id : {kRuleSuggestAcceptId, kRuleSuggestIgnoreId, kRuleSuggestAlwaysId})
        EnableWindow(Item(id), any);
}

void CRuleSuggestDlg::Act(ProposalAnswer answer) {
    // The ids are gathered before the first answer, because answering changes the proposals and
    // the refill then clears m_rowIds.
    std::vector<int> ids;
    for (int row : m_list.SelectedItems())
        if (row >= 0 && row < static_cast<int>(m_rowIds.size())) ids.push_back(m_rowIds[row]);
    if (ids.empty()) return;
    AnswerProposals(m_env.host->executor, *m_env.config, ids, answer, NowUnixSeconds());
    // Runs before the refill and after every kind of answer, so the area windows take their
    // records again even when proposals were only ignored.
    if (m_env.refresh) m_env.refresh();
    RefreshList();
}

bool CRuleSuggestDlg::OnCommand(int id, int code, HWND control) {
    if (code == BN_CLICKED) {
        switch (id) {
            case kRuleSuggestAcceptId:
                Act(ProposalAnswer::kAccept);
                return true;
            case kRuleSuggestIgnoreId:
                Act(ProposalAnswer::kIgnore);
                return true;
            case kRuleSuggestAlwaysId:
                Act(ProposalAnswer::kAlways);
                return true;
            default:
                break;
        }
    }
    return fw::Dialog::OnCommand(id, code, control);
}

INT_PTR CRuleSuggestDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && lp) {
        const auto* header = reinterpret_cast<const NMHDR*>(lp);
        if (header->idFrom == kRuleSuggestListId && header->code == LVN_ITEMCHANGED) {
            // A dialog procedure reports a notification's result separately; the TRUE below only
            // says that the message was handled.
            SetResult(0);
            UpdateButtons();
            return TRUE;
        }
    }
    return fw::Dialog::OnMessage(msg, wp, lp);
}

}  // namespace korv
