/*
 * Shows the configuration's rules as a list with checkboxes and runs the commands for editing,
 * ordering, previewing, importing and exporting them. Commands that change rules work on the
 * shared Config, save through the callback and then call RefreshList, which rebuilds m_rows,
 * m_rowIds and the list together. Rows are matched to rules by id, since positions change with
 * each refill. Ticking a row does not activate its rule directly but leads to the preview, while
 * unticking disables it at once. m_refilling keeps changes made by the code itself from being
 * taken for the user's.
 */
#include "rules/ui/RulesDlg.h"

#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/CommonDialogs.h"
#include "fw/MessageBoxSeam.h"
#include "fw/PopupMenu.h"
#include "rules/RuleExecutor.h"
#include "rules/ui/RuleEditDlg.h"
#include "rules/ui/RuleInputDlg.h"
#include "rules/ui/RuleLogDlg.h"
#include "rules/ui/RulePreviewDlg.h"
#include "rules/ui/RuleSuggestDlg.h"
#include "rules/ui/RuleTemplates.h"
#include "rules/ui/RulesDocument.h"
#include "rules/ui/RulesUi.h"
#include "rules/ui/TextFileBom.h"

#include <algorithm>

namespace korv {

namespace {

struct Column {
    int text;
    int width;  // at 96 dpi
};

// In the order of the cells from RuleRowCells: name, sentence, mode, status and matches. A column
// added here needs its cell there at the same position.
constexpr Column kColumns[] = {{13, 120}, {1079, 235}, {1080, 95}, {1081, 85}, {1082, 70}};

struct ButtonText {
    int id;
    int text;
};

// The two move buttons are not listed because they get arrow symbols in OnInitDialog instead of
// translated texts.
constexpr ButtonText kButtonTexts[] = {
    {kRulesIntroId, 1067},     {kRulesNewId, 1068},    {kRulesEditId, 1069},
    {kRulesDuplicateId, 1070}, {kRulesDeleteId, 1071}, {kRulesPreviewId, 1072},
    {kRulesTemplatesId, 1073}, {kRulesInboxId, 1074},  {kRulesSuggestionsId, 1075},
    {kRulesLogId, 1076},       {kRulesExportId, 1077}, {kRulesImportId, 1078},
    {IDCANCEL, 199},
};

// These commands act on the selected rule, so UpdateRuleInfo disables them while none is selected.
constexpr int kNeedSelection[] = {kRulesEditId, kRulesDuplicateId, kRulesDeleteId,
                                  kRulesUpId,   kRulesDownId,      kRulesPreviewId};

// The refusal of a batch (templates, import) that would take the list past
// the limit the configuration keeps.
std::wstring TooManyRulesText() { return ReplaceIntPlaceholder(Tr(1054), static_cast<int>(kMaxRules)); }

// OnNew asks this before opening the editor; areas of another kind do not count.
bool HasItemsArea(const Config& config) {
    return std::any_of(config.areas.begin(), config.areas.end(), [](const AreaCfg& a) { return a.kind == L"items"; });
}

fw::FileDialogOptions RulesFileOptions() {
    fw::FileDialogOptions options;
    options.defaultExtension = L"json";
    options.filter = Tr(1119);
    return options;
}

}  // namespace

// An empty sentence becomes a dash so that the cell is not blank, and an overlap adds a warning
// sign to the status. The overlap's own text appears only in the info line, through RuleInfoText.
std::vector<std::wstring> RuleRowCells(const RuleRow& row) {
    return {row.name, row.sentence.empty() ? std::wstring(L"\u2014") : row.sentence, row.modeText,
            row.hasOverlap ? row.statusText + L" \u26A0" : row.statusText, std::to_wstring(row.matches)};
}

// The overlap goes on a second line, so a rule without one gives just its sentence.
std::wstring RuleInfoText(const RuleRow& row) {
    std::wstring text = row.sentence;
    if (row.hasOverlap) text += L"\r\n\u26A0 " + row.overlapText;
    return text;
}

// The list view keeps a checkbox as a state image number in bits 12 to 15: 1 is unticked, 2 is
// ticked and 0 means no image yet. Going from 0x1000 to 0x2000 gives 1 and 2, so kTicked; the
// reverse gives kUnticked. A change from 0 is a row getting its first checkbox, not a click, and
// counts as kNone.
RuleCheckChange ClassifyRuleCheck(UINT oldState, UINT newState) {
    const UINT oldImage = (oldState & LVIS_STATEIMAGEMASK) >> 12;
    const UINT newImage = (newState & LVIS_STATEIMAGEMASK) >> 12;
    if (oldImage == 0 || newImage == 0 || oldImage == newImage) return RuleCheckChange::kNone;
    if (newImage == 2) return RuleCheckChange::kTicked;
    if (newImage == 1) return RuleCheckChange::kUnticked;
    return RuleCheckChange::kNone;
}

CRulesDlg::CRulesDlg(const RuleUiEnv& env) : fw::Dialog(fw::DialogTemplate::FromResource(kRulesDialog)), m_env(env) {}

bool CRulesDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), Tr(1066));
    for (const ButtonText& b : kButtonTexts)
        SetDlgItemTextW(Hwnd(), b.id, Tr(b.text));
    SetDlgItemTextW(Hwnd(), kRulesUpId, L"\u25B2");
    SetDlgItemTextW(Hwnd(), kRulesDownId, L"\u25BC");

    m_list.Attach(Hwnd(), kRulesListId);
    m_list.SetExtendedStyle(LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    std::vector<ListColumn> columns;
    for (const Column& c : kColumns)
        columns.push_back({Tr(c.text), c.width});
    RulesUi::SetupListColumns(m_list.Hwnd(), columns, Hwnd());

    // Must come before RefreshList, which builds the rows from m_files.
    CollectFiles();
    RefreshList(L"");

    DialogThemeOptions theme;
    theme.mutedIds = {kRulesIntroId, kRulesInfoId, kRulesCountId};
    ApplyDialogTheme(this, theme);
    return true;
}

// Kept apart from RefreshList so that a refill after a move or an untick can reuse the files
// already collected.
void CRulesDlg::CollectFiles() { m_files = RulesUi::CollectRuleFiles(m_env, m_env.config->rules); }

void CRulesDlg::RefreshList(const std::wstring& selectId) {
    // Read before the list and m_rowIds are cleared, since the current selection can no longer be
    // looked up afterwards.
    const std::wstring wanted = selectId.empty() ? SelectedRuleId() : selectId;
    // Clearing, ticking and selecting below raise the same notifications as user input. Without
    // this flag, ticking the row of an active rule would look like a click and ask for its
    // preview.
    m_refilling = true;
    // One repaint for the whole refill, not one per row and cell.
    SendMessageW(m_list.Hwnd(), WM_SETREDRAW, FALSE, 0);
    m_list.Clear();
    m_rowIds.clear();
    m_rows = BuildRuleRows(*m_env.config, m_files, NowUnixSeconds());
    int chosen = -1;
    for (const RuleRow& row : m_rows) {
        const std::vector<std::wstring> cells = RuleRowCells(row);
        const int at = m_list.AddItem(cells[0]);
        // Skipping the id together with the row keeps m_rowIds aligned with the list.
        if (at < 0) continue;
        for (int c = 1; c < static_cast<int>(cells.size()); ++c)
            m_list.SetItemText(at, c, cells[c]);
        m_list.SetChecked(at, row.active);
        m_rowIds.push_back(row.id);
        if (chosen < 0 && row.id == wanted) chosen = at;
    }
    // When the wanted rule is gone, for example after a deletion, the first row is selected so
    // that the buttons stay usable.
    if (chosen < 0 && m_list.Count() > 0) chosen = 0;
    if (chosen >= 0) {
        m_list.Select(chosen);
        SendMessageW(m_list.Hwnd(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(chosen), FALSE);
    }
    SendMessageW(m_list.Hwnd(), WM_SETREDRAW, TRUE, 0);
    // Changes made while redrawing was off were not painted, so the whole list is invalidated
    // once.
    InvalidateRect(m_list.Hwnd(), nullptr, TRUE);
    m_refilling = false;
    SetDlgItemTextW(Hwnd(), kRulesCountId,
                    RulesUi::FillPlaceholders(Tr(1084), {std::to_wstring(m_env.config->rules.size())}).c_str());
    // Called directly because the selection notifications of the refill were ignored.
    UpdateRuleInfo();
}

// Gives an empty id when nothing is selected or the row has no id; callers treat that as no rule.
std::wstring CRulesDlg::SelectedRuleId() const {
    const int selected = m_list.Selected();
    if (selected < 0 || selected >= static_cast<int>(m_rowIds.size())) return {};
    return m_rowIds[selected];
}

void CRulesDlg::UpdateRuleInfo() {
    const std::wstring id = SelectedRuleId();
    // Searched by id, not by list position, because m_rows also holds rows that could not be
    // inserted into the list.
    const auto row = id.empty()
                         ? m_rows.end()
                         : std::find_if(m_rows.begin(), m_rows.end(), [&](const RuleRow& r) { return r.id == id; });
    const bool selected = row != m_rows.end();
    // The temporary text lives until the end of this full statement, so its pointer is valid for
    // the call.
    SetDlgItemTextW(Hwnd(), kRulesInfoId, selected ? RuleInfoText(*row).c_str() : L"");
    for (int button : kNeedSelection)
        EnableWindow(Item(button), selected ? TRUE : FALSE);
}

void CRulesDlg::OnItemChanged(const NMLISTVIEW& change) {
    // Drops the dialog's own changes and those that do not concern an item's state.
    if (m_refilling || !(change.uChanged & LVIF_STATE)) return;
    // Moving the selection reports the row losing it and the row gaining it, and both end here.
    // Such a change is never read as a tick.
    if ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) {
        UpdateRuleInfo();
        return;
    }
    const RuleCheckChange check = ClassifyRuleCheck(change.uOldState, change.uNewState);
    if (check == RuleCheckChange::kNone || change.iItem < 0 || change.iItem >= static_cast<int>(m_rowIds.size()))
        return;
    // A copy, because RefreshList clears m_rowIds.
    const std::wstring id = m_rowIds[change.iItem];
    if (check == RuleCheckChange::kTicked) {
        // Only the preview switches a rule on; it runs once this notification is over.
        m_refilling = true;
        // The tick is taken back under the flag; otherwise this change would come back as an
        // untick and disable the rule.
        m_list.SetChecked(change.iItem, false);
        m_refilling = false;
        // Posted, so it is handled only after the row has been selected below. OnPreview goes by
        // the selection and would otherwise open the rule selected before.
        PostMessageW(Hwnd(), WM_COMMAND, MAKEWPARAM(kRulesPreviewId, BN_CLICKED), 0);
        m_list.Select(change.iItem);
        return;
    }
    m_env.config->DisableRule(id);
    if (m_env.save) m_env.save();
    RefreshList(id);
}

// The question is a text id. Answering no leaves the rule as it was saved, and the list is
// refilled only when OpenPreview returns true.
void CRulesDlg::OfferPreview(int question, const std::wstring& id) {
    if (fw::ShowMessageBox(Hwnd(), Tr(question), Tr(1066), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (RulesUi::OpenPreview(m_env, id, Hwnd())) RefreshList(id);
}

void CRulesDlg::OnNew() {
    // Only a draft until SaveRule; cancelling the editor leaves the configuration's rules without
    // it.
    const RuleCfg fresh = m_env.config->NewRule();
    if (!HasItemsArea(*m_env.config)) {
        fw::ShowMessageBox(Hwnd(), Tr(1092), Tr(0), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (RulesUi::RefuseAtRuleLimit(*m_env.config, Hwnd())) return;
    CRuleEditDlg editor(m_env, fresh, true, Hwnd());
    if (editor.DoModal(Hwnd()) != IDOK) return;
    const RuleCfg result = editor.Result();
    // A refused save ends here, before anything is written to disk or offered.
    if (!m_env.config->SaveRule(result)) return;
    if (m_env.save) m_env.save();
    if (const RuleCfg* stored = m_env.config->FindRule(result.id)) {
        // The offer works on a copy because FindRule points into the configuration, whose rules
        // may move while a dialog is open.
        const RuleCfg copy = *stored;
        RulesUi::OfferSourceFoldersToInbox(m_env, copy, Hwnd());
    }
    // The files are collected again for the changed rules before the rows are rebuilt.
    CollectFiles();
    RefreshList(result.id);
    OfferPreview(1135, result.id);
}

void CRulesDlg::OnEdit() {
    const RuleCfg* found = m_env.config->FindRule(SelectedRuleId());
    if (!found) return;
    // Keeps the state from before the edit. The comparison at the end needs the old active flag,
    // which the stored rule no longer has after SaveRule.
    const RuleCfg rule = *found;
    CRuleEditDlg editor(m_env, rule, false, Hwnd());
    if (editor.DoModal(Hwnd()) != IDOK) return;
    const RuleCfg result = editor.Result();
    if (!m_env.config->SaveRule(result)) return;
    if (m_env.save) m_env.save();
    if (const RuleCfg* stored = m_env.config->FindRule(result.id)) {
        const RuleCfg copy = *stored;
        RulesUi::OfferSourceFoldersToInbox(m_env, copy, Hwnd());
    }
    CollectFiles();
    RefreshList(result.id);
    const RuleCfg* now = m_env.config->FindRule(result.id);
    // Only when the rule was active before and is inactive after saving does the user get the
    // offer to preview it. A rule that was already off is left alone.
    if (rule.active && now && !now->active) OfferPreview(1136, result.id);
}

// Confirming the dialog edits the selected rule and does not close the window.
void CRulesDlg::OnOK() { OnEdit(); }

void CRulesDlg::OnDuplicate() {
    // The selection is checked first, so the limit is not reported when there is nothing to
    // duplicate.
    if (!m_env.config->FindRule(SelectedRuleId()) || RulesUi::RefuseAtRuleLimit(*m_env.config, Hwnd())) return;
    std::wstring copyId;
    if (!m_env.config->DuplicateRule(SelectedRuleId(), &copyId)) return;
    if (m_env.save) m_env.save();
    RefreshList(copyId);
}

void CRulesDlg::OnDel() {
    const RuleCfg* found = m_env.config->FindRule(SelectedRuleId());
    if (!found) return;
    // Id and name are copied because the pointer must not be used once RemoveRule has changed the
    // list.
    const std::wstring id = found->id;
    const std::wstring name = found->name;
    if (fw::ShowMessageBox(Hwnd(), RulesUi::FillPlaceholders(Tr(1115), {name}), Tr(1066), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    RuleCfg removed;
    size_t index = 0;
    if (!m_env.config->RemoveRule(id, &removed, &index)) return;
    if (m_env.pushUndo) {
        Config* config = m_env.config;
        std::function<void()> save = m_env.save;
        // Captures copies and the configuration pointer but not this, because the undo can run
        // after the dialog is closed. The configuration outlives the dialog, and the index puts
        // the rule back where it was: one removed from position 2 is inserted at 2 again.
        m_env.pushUndo(RulesUi::FillPlaceholders(Tr(1116), {name}), [config, removed, index, save] {
            config->InsertRuleAt(removed, index);
            if (save) save();
        });
    }
    if (m_env.save) m_env.save();
    RefreshList(L"");
}

// A direction of -1 moves the rule up and +1 down. When MoveRule reports no move, nothing is saved
// or refilled.
void CRulesDlg::MoveSelected(int direction) {
    const std::wstring id = SelectedRuleId();
    if (id.empty() || !m_env.config->MoveRule(id, direction)) return;
    if (m_env.save) m_env.save();
    RefreshList(id);
}

// Serves the preview button as well as the command posted when a row is ticked.
void CRulesDlg::OnPreview() {
    const std::wstring id = SelectedRuleId();
    if (id.empty()) return;
    if (RulesUi::OpenPreview(m_env, id, Hwnd())) RefreshList(id);
}

// The second sentence appears only when some rules have no target. With 4 added and 1 without
// target, the message holds both numbers.
void CRulesDlg::ShowAddedMessage(int text, int added, int withoutTarget) {
    std::wstring message = RulesUi::FillPlaceholders(Tr(text), {std::to_wstring(added)});
    if (withoutTarget > 0) message += L" " + RulesUi::FillPlaceholders(Tr(1056), {std::to_wstring(withoutTarget)});
    fw::ShowMessageBox(Hwnd(), message, Tr(1066), MB_OK | MB_ICONINFORMATION);
}

void CRulesDlg::OnTemplates() {
    const std::vector<RuleTemplateInfo> templates = ListRuleTemplates();
    fw::PopupMenu menu;
    // The command is the base plus the position in templates, so base + 1 stands for templates[1].
    // The range check below relies on this before turning the command back into an index.
    for (size_t i = 0; i < templates.size(); ++i)
        menu.AddItem(kRuleTemplateCommandBase + static_cast<UINT>(i),
                     templates[i].name + L" \u2013 " + templates[i].description);
    RECT button{};
    // Gives screen coordinates, as popup menus need, so the menu opens at the button's lower left
    // corner.
    GetWindowRect(Item(kRulesTemplatesId), &button);
    const UINT command = menu.TrackCommand(Hwnd(), POINT{button.left, button.bottom}, TPM_LEFTALIGN | TPM_TOPALIGN);
    if (command < kRuleTemplateCommandBase || command >= kRuleTemplateCommandBase + templates.size()) return;
    int added = 0;
    RuleTemplateCounts counts;
    // A result other than 0 means the whole batch was refused, so there is nothing to save.
    if (ApplyRuleTemplate(*m_env.config, templates[command - kRuleTemplateCommandBase].id, added, counts) != 0) {
        fw::ShowMessageBox(Hwnd(), TooManyRulesText(), Tr(1066), MB_OK | MB_ICONWARNING);
        return;
    }
    if (m_env.save) m_env.save();
    RefreshList(L"");
    ShowAddedMessage(1120, added, counts.withoutTarget);
}

void CRulesDlg::OnInbox() {
    CRuleInputDlg dialog(m_env, m_env.config->ruleInput);
    dialog.DoModal(Hwnd());
    // Collected again however the dialog was closed, since the set of files the rules look at may
    // have changed.
    CollectFiles();
    RefreshList(L"");
}

void CRulesDlg::OnSuggestions() {
    CRuleSuggestDlg dialog(m_env);
    dialog.DoModal(Hwnd());
    // An answer there can switch a rule to automatic, so the rows are rebuilt in any case.
    RefreshList(L"");
}

void CRulesDlg::OnLog() { OpenRuleLogDialog(m_env.host->log, Hwnd()); }

void CRulesDlg::OnExport() {
    fw::FileDialogOptions options = RulesFileOptions();
    options.fileName = L"Regeln.json";
    options.overwritePrompt = true;
    const std::optional<std::wstring> path = fw::ShowSaveFileDialog(Hwnd(), options);
    // No path means the user cancelled, which needs no message.
    if (!path) return;
    if (WriteTextFileBom(*path, ExportRulesJson(*m_env.config), false))
        fw::ShowMessageBox(Hwnd(), RulesUi::FillPlaceholders(Tr(1118), {*path}), Tr(1066), MB_OK | MB_ICONINFORMATION);
    else
        fw::ShowMessageBox(Hwnd(), Tr(48), Tr(0), MB_OK | MB_ICONWARNING);
}

// Reads, interprets and adds in that order, and each step ends the import with its own message
// when it fails. The rules go into a local list first, so the configuration receives them only
// through AddRules, as one batch.
void CRulesDlg::OnImport() {
    fw::FileDialogOptions options = RulesFileOptions();
    options.fileMustExist = true;
    const std::vector<std::wstring> paths = fw::ShowOpenFileDialog(Hwnd(), options);
    if (paths.empty()) return;
    std::wstring text;
    FileReadReport report;
    if (!ReadUtf8File(paths.front(), text, &report, kMaxRulesDocumentBytes)) {
        // A file over the size limit gets the import's own message, any other read failure the
        // general one.
        if (report.tooLarge)
            fw::ShowMessageBox(Hwnd(), ImportErrorText({kImportTooLarge, 0}), Tr(1066), MB_OK | MB_ICONWARNING);
        else
            fw::ShowMessageBox(Hwnd(), Tr(49), Tr(0), MB_OK | MB_ICONWARNING);
        return;
    }
    std::vector<RuleCfg> rules;
    RuleImportCounts counts;
    const RuleImportResult result = ImportRulesJson(text, *m_env.config, rules, counts);
    if (result.code != kImportRead) {
        fw::ShowMessageBox(Hwnd(), ImportErrorText(result), Tr(1066), MB_OK | MB_ICONWARNING);
        return;
    }
    int added = 0;
    if (m_env.config->AddRules(rules, &added) != 0) {
        fw::ShowMessageBox(Hwnd(), TooManyRulesText(), Tr(1066), MB_OK | MB_ICONWARNING);
        return;
    }
    if (m_env.save) m_env.save();
    RefreshList(L"");
    ShowAddedMessage(1117, added, counts.withoutTarget);
}

bool CRulesDlg::OnCommand(int id, int code, HWND control) {
    // The command posted by OnItemChanged carries BN_CLICKED too and so takes the same path as a
    // real click.
    if (code != BN_CLICKED) return fw::Dialog::OnCommand(id, code, control);
    switch (id) {
        case kRulesNewId:
            OnNew();
            return true;
        case kRulesEditId:
            OnEdit();
            return true;
        case kRulesDuplicateId:
            OnDuplicate();
            return true;
        case kRulesDeleteId:
            OnDel();
            return true;
        case kRulesUpId:
            MoveSelected(-1);
            return true;
        case kRulesDownId:
            MoveSelected(+1);
            return true;
        case kRulesPreviewId:
            OnPreview();
            return true;
        case kRulesTemplatesId:
            OnTemplates();
            return true;
        case kRulesInboxId:
            OnInbox();
            return true;
        case kRulesSuggestionsId:
            OnSuggestions();
            return true;
        case kRulesLogId:
            OnLog();
            return true;
        case kRulesExportId:
            OnExport();
            return true;
        case kRulesImportId:
            OnImport();
            return true;
        default:
            // The close button has no case of its own and is left to the base class.
            return fw::Dialog::OnCommand(id, code, control);
    }
}

INT_PTR CRulesDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && lp) {
        const auto* header = reinterpret_cast<const NMHDR*>(lp);
        if (header->idFrom == kRulesListId && header->code == LVN_ITEMCHANGED) {
            // For this notification lp points to an NMLISTVIEW, which begins with the NMHDR
            // checked above, so the cast is valid.
            OnItemChanged(*reinterpret_cast<const NMLISTVIEW*>(lp));
            return SetResult(0);
        }
        if (header->idFrom == kRulesListId && header->code == NM_DBLCLK) {
            // OnEdit goes by the selection, not by the place that was clicked, and does nothing
            // when it finds no rule.
            OnEdit();
            return SetResult(0);
        }
    }
    return fw::Dialog::OnMessage(msg, wp, lp);
}

}  // namespace korv
