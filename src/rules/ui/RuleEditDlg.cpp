/*
 * Fills the rule editor's controls from a rule, refreshes the sentence, match and validation lines
 * as the user edits, and on OK leaves the edited copy in m_result. OnCommand passes notifications
 * to handlers that end in UpdateMatches, which reads the controls into m_form, builds a rule from
 * them and writes the lines. Option lists, area ids and tab indices run parallel to the combo
 * entries and turn selections into values. While m_initialising is up, the change handlers ignore
 * what the code itself writes. OfferSourceFoldersToInbox stands apart: it changes the
 * configuration, which the dialog only reads.
 */
#include "rules/ui/RuleEditDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "fw/CommonDialogs.h"
#include "fw/MessageBoxSeam.h"
#include "rules/Inbox.h"
#include "rules/RuleExecutor.h"
#include "rules/RuleOps.h"
#include "rules/model/RuleInput.h"
#include "rules/ui/RuleEditChoices.h"
#include "rules/ui/RulesUi.h"

namespace korv {

namespace {

// The limit handed to ScanFolderFiles. The scan runs inside a change handler, so the dialog does
// not respond until it ends.
constexpr size_t kMaxFolderListing = 5000;

struct StaticText {
    int id;
    int text;
};

constexpr StaticText kTexts[] = {
    {kRuleEditNameLabelId, 1090},
    {kRuleEditIfHeadingId, 1086},
    {kRuleEditResetId, 1134},
    {kRuleEditTypeLabelId, 987},
    {kRuleEditContainsLabelId, 990},
    {kRuleEditAgeLabelId, 991},
    {kRuleEditOriginLabelId, 995},
    {kRuleEditThenHeadingId, 1087},
    {kRuleEditActionLabelId, 1124},
    {kRuleEditEffectLabelId, 1091},
    {kRuleEditAreaLabelId, 1088},
    {kRuleEditTabLabelId, 1089},
    {kRuleEditFolderLabelId, 1127},
    {kRuleEditBrowseId, 1128},
    {IDOK, 11},
    {IDCANCEL, 12},
};

// The sign is tested before the cast, which would turn -1 into a huge size_t.
bool ValidIndex(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// Raises a flag for one scope and puts back what it was.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag), m_was(flag) { flag = true; }
    // Putting back the old value instead of false lets scopes nest: an inner one ends without
    // lowering the flag for the outer one.
    ~FlagScope() { m_flag = m_was; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

}  // namespace

CRuleEditDlg::CRuleEditDlg(const RuleUiEnv& env, const RuleCfg& rule, bool isNew, HWND parent)
    : fw::Dialog(fw::DialogTemplate::FromResource(kRuleEditDialog)),
      m_env(env),
      m_rule(rule),
      m_isNew(isNew),
      m_parent(parent) {}

// Entries are added in list order because ReadForm uses the combo's position as the index into the
// same list.
void CRuleEditDlg::FillCombo(const fw::ComboBox& combo, const std::vector<FormOption>& options, int selected) const {
    combo.Clear();
    for (const FormOption& o : options)
        combo.Add(o.text);
    if (!options.empty()) combo.Select(selected);
}

bool CRuleEditDlg::OnInitDialog() {
    // Setting an edit's text sends EN_CHANGE. Unsuppressed, that would make UpdateMatches read
    // half-filled controls and OnNameChanged switch off automatic naming.
    m_initialising = true;
    SetWindowTextW(Hwnd(), Tr(1085));
    for (const StaticText& t : kTexts)
        SetDlgItemTextW(Hwnd(), t.id, Tr(t.text));
    m_type.Attach(Hwnd(), kRuleEditTypeId);
    m_age.Attach(Hwnd(), kRuleEditAgeId);
    m_origin.Attach(Hwnd(), kRuleEditOriginId);
    m_action.Attach(Hwnd(), kRuleEditActionId);
    m_effect.Attach(Hwnd(), kRuleEditEffectId);
    m_area.Attach(Hwnd(), kRuleEditAreaId);
    m_tab.Attach(Hwnd(), kRuleEditTabId);

    // Taken once: the counts do not follow the folders while the dialog is open.
    if (m_env.host && m_env.config) {
        m_inboxFiles = m_env.host->ListInboxFiles(*m_env.config);
        m_inboxFolders = m_env.host->InboxFolders(*m_env.config);
    }
    // The inbox files are already in m_inboxFiles, so their folders count as scanned; otherwise
    // UpdateMatches could list the same files twice.
    m_scannedFolders = m_inboxFolders;

    m_simple = FormFromRule(m_rule, m_form);
    if (!m_simple && m_rule.when.children.empty() && !IsValidCondition(m_rule.when)) {
        // A new rule's empty group or one broken leaf: nothing to keep.
        m_simple = true;
        m_form = SimpleRuleForm();
    }

    const EditChoice type = TypeChoice(m_form);
    m_typeOptions = type.options;
    FillCombo(m_type, m_typeOptions, type.selected);
    SetDlgItemTextW(Hwnd(), kRuleEditContainsId, m_form.nameContains.c_str());
    // ReadForm takes the custom age from this copy, so it must be made before any control is read
    // back into m_form.
    m_initialForm = m_form;
    FillAgeList();

    const EditChoice origin = OriginChoice(m_inboxFolders, m_form.sourceFolder);
    m_originOptions = origin.options;
    FillCombo(m_origin, m_originOptions, origin.selected);

    // The order fixes the action numbers 0 assign, 1 move and 2 remove that BuildEditedRule and
    // UpdateControls test.
    for (int text : {1125, 1126, 1156})
        m_action.Add(Tr(text));
    m_action.Select(m_rule.action == RuleCfg::kMove ? 1 : m_rule.action == RuleCfg::kRemove ? 2 : 0);
    m_effect.Add(Tr(1132));
    m_effect.Add(Tr(1133));
    m_effect.Select(m_rule.mode == RuleCfg::kAuto ? 1 : 0);

    int areaAt = -1;
    if (m_env.config)
        for (const AreaCfg& area : m_env.config->areas) {
            if (area.kind != L"items") continue;
            // The size before the push is the position this area is about to get. Skipped kinds
            // take no position: with kinds items, other, items the third area is combo entry 1.
            if (area.id == m_rule.targetArea) areaAt = static_cast<int>(m_areaIds.size());
            m_areaIds.push_back(area.id);
            m_area.Add(area.title.empty() ? area.id : area.title);
        }
    if (!m_areaIds.empty()) m_area.Select(areaAt >= 0 ? areaAt : 0);
    // Reads the area selection, so it must follow the Select above.
    FillTabList();

    SetDlgItemTextW(Hwnd(), kRuleEditFolderId, m_rule.moveTo.c_str());
    // The name follows the form only for a new simple rule that still has the default or the
    // generated name; a name of the user's own is left alone.
    m_autoName = m_isNew && m_simple && (m_rule.name == Tr(971) || m_rule.name == AutoRuleName(m_form));
    const std::wstring name = m_autoName ? AutoRuleName(m_form) : m_rule.name;
    // The limit holds for typing only; a longer name set by the program is still shown whole.
    SendDlgItemMessageW(Hwnd(), kRuleEditNameId, EM_SETLIMITTEXT, kMaxRuleName, 0);
    SetDlgItemTextW(Hwnd(), kRuleEditNameId, name.c_str());

    UpdateControls();
    m_initialising = false;

    DialogThemeOptions theme;
    theme.headingIds = {kRuleEditIfHeadingId, kRuleEditThenHeadingId};
    theme.mutedIds = {kRuleEditMatchId, kRuleEditValidationId};
    theme.accentButtonIds = {IDOK};
    ApplyDialogTheme(this, theme);
    // Notifications were ignored up to here, so this call gives the three lines and the OK button
    // their first state.
    UpdateMatches();
    return true;
}

// The list depends on m_form and m_simple, so both must be up to date before the call; OnReset
// calls it again after changing them.
void CRuleEditDlg::FillAgeList() {
    const EditChoice age = AgeChoice(m_form, m_simple);
    m_ageOptions = age.options;
    FillCombo(m_age, m_ageOptions, age.selected);
}

// Portal tabs are left out, so m_tabIndices maps a combo position to the tab's index in the area:
// with tab 1 of three a portal, entry 1 stands for tab 2. The early returns leave both lists
// empty, and BuildRule then passes tab 0.
void CRuleEditDlg::FillTabList() {
    m_tab.Clear();
    m_tabIndices.clear();
    const int selected = m_area.Selected();
    if (!ValidIndex(selected, m_areaIds.size()) || !m_env.config) return;
    const std::wstring& areaId = m_areaIds[static_cast<size_t>(selected)];
    // Looked up afresh: the engine may change the configuration meanwhile.
    const AreaCfg* area = m_env.config->FindArea(areaId);
    if (!area) return;
    int remembered = -1;
    for (size_t t = 0; t < area->tabs.size(); ++t) {
        if (!area->tabs[t].portal.empty()) continue;
        // Always the edited rule's target, so going back to its area finds its tab.
        if (areaId == m_rule.targetArea && static_cast<int>(t) == m_rule.targetTab)
            remembered = static_cast<int>(m_tabIndices.size());
        m_tabIndices.push_back(static_cast<int>(t));
        m_tab.Add(area->tabs[t].title);
    }
    if (!m_tabIndices.empty()) m_tab.Select(remembered >= 0 ? remembered : 0);
}

void CRuleEditDlg::ReadForm() {
    // The form controls do not describe an advanced condition, so nothing may be read from them.
    if (!m_simple) return;
    const int type = m_type.Selected();
    m_form.type = ValidIndex(type, m_typeOptions.size()) ? m_typeOptions[static_cast<size_t>(type)].value : L"";
    m_form.nameContains = fw::WindowText(Item(kRuleEditContainsId));
    const int age = m_age.Selected();
    // Without a valid selection the age stays as it was, whereas type and origin become empty.
    if (ValidIndex(age, m_ageOptions.size())) {
        const std::wstring& code = m_ageOptions[static_cast<size_t>(age)].value;
        if (!code.empty()) {
            ApplyAgeCode(m_form, code);
        } else {
            // The custom entry: the opened rule's own age survives every other edit.
            m_form.ageKind = m_initialForm.ageKind;
            m_form.ageDays = m_initialForm.ageDays;
            m_form.ageGroups = m_initialForm.ageGroups;
        }
    }
    const int origin = m_origin.Selected();
    m_form.sourceFolder =
        ValidIndex(origin, m_originOptions.size()) ? m_originOptions[static_cast<size_t>(origin)].value : L"";
}

// Takes the condition from m_form, not from the controls, so ReadForm must have run first. Each
// build starts from the opened rule in m_rule, so edits do not pile up from one build to the next.
RuleCfg CRuleEditDlg::BuildRule() const {
    EditControls c;
    c.name = fw::WindowText(Item(kRuleEditNameId));
    c.action = m_action.Selected();
    c.effect = m_effect.Selected();
    c.moveTo = fw::WindowText(Item(kRuleEditFolderId));
    const int area = m_area.Selected();
    if (ValidIndex(area, m_areaIds.size())) c.areaId = m_areaIds[static_cast<size_t>(area)];
    const int tab = m_tab.Selected();
    if (ValidIndex(tab, m_tabIndices.size())) c.tab = m_tabIndices[static_cast<size_t>(tab)];
    return BuildEditedRule(m_rule, m_simple, m_form, c);
}

void CRuleEditDlg::UpdateControls() {
    const int action = m_action.Selected();
    const bool move = action == 1;
    // BuildEditedRule makes a remove rule automatic in any case, so the effect has no say there.
    m_effect.Enable(action != 2);
    // Assign and remove both name an area and tab; only a move names a folder.
    m_area.Enable(!move && !m_areaIds.empty());
    m_tab.Enable(!move && !m_tabIndices.empty());
    fw::Control(Hwnd(), kRuleEditFolderId).Enable(move);
    fw::Control(Hwnd(), kRuleEditBrowseId).Enable(move);
    // An advanced condition locks the form fields until OnReset replaces it with an empty form.
    for (int id : {kRuleEditTypeId, kRuleEditContainsId, kRuleEditAgeId, kRuleEditOriginId})
        fw::Control(Hwnd(), id).Enable(m_simple);
    fw::Control(Hwnd(), kRuleEditResetId).Show(!m_simple);
}

// The order matters: the form is read first, new source folders are scanned before files are
// counted, and the automatic name is written before BuildRule reads it back from its control.
void CRuleEditDlg::UpdateMatches() {
    ReadForm();
    const RuleCond condition = m_simple ? ConditionFromForm(m_form) : m_rule.when;
    // Each named folder is read from disk once per dialog; its files stay.
    for (const std::wstring& folder : UnwatchedSourceFolders(condition, m_scannedFolders)) {
        ScanFolderFiles(folder, false, nullptr, m_inboxFiles, kMaxFolderListing);
        // Added whatever the scan found, so a folder that yields no files is not read again at the
        // next keystroke.
        m_scannedFolders.push_back(folder);
    }
    // Asked again against the inbox folders alone: a scanned folder has its files counted but is
    // still unwatched, so its warning must stay.
    m_unwatchedSources = UnwatchedSourceFolders(condition, m_inboxFolders);
    if (m_autoName && m_simple) {
        // Without the flag this write would reach OnNameChanged, which would end automatic naming
        // and call UpdateMatches from within itself.
        FlagScope quiet(m_initialising);
        SetDlgItemTextW(Hwnd(), kRuleEditNameId, AutoRuleName(m_form).c_str());
    }
    const RuleCfg r = BuildRule();
    static const Config kNoConfig;
    const Config& config = m_env.config ? *m_env.config : kNoConfig;

    SetDlgItemTextW(Hwnd(), kRuleEditSentenceId, EditSentenceText(config, r).c_str());

    MatchLineInput in;
    in.simple = m_simple;
    in.form = m_form;
    in.rule = r;
    in.now = NowUnixSeconds();
    in.unwatched = m_unwatchedSources;
    // The dialog cannot edit an advanced condition, only reset it, so one test is enough and later
    // refreshes reuse the answer.
    if (!m_simple && !m_complexityKnown) {
        m_tooComplex = ConditionTooComplex(config, condition, m_inboxFiles, in.now, kFormMatchLimit);
        m_complexityKnown = true;
    }
    // A simple form holds no pattern.
    in.tooComplex = !m_simple && m_tooComplex;
    // For an incomplete or advanced condition the file lists stay empty, and EditMatchText answers
    // before it looks at them.
    if (m_simple && IsFormComplete(m_form)) {
        if (r.action == RuleCfg::kRemove)
            in.tabFiles = ListTargetTabFiles(config, r, StatFileInfo);
        else
            in.files = &m_inboxFiles;
    }
    SetDlgItemTextW(Hwnd(), kRuleEditMatchId, EditMatchText(config, in).c_str());

    const int e = config.ValidateRule(r);
    SetDlgItemTextW(Hwnd(), kRuleEditValidationId, EditValidationText(e, m_simple, m_form).c_str());
    fw::Control(Hwnd(), IDOK).Enable(e == kRuleValid);
}

void CRuleEditDlg::OnFieldChanged() {
    if (m_initialising) return;
    UpdateMatches();
}

void CRuleEditDlg::OnAreaChanged() {
    if (m_initialising) return;
    // The tab list comes first, because UpdateControls enables the tab combo by its entries and
    // UpdateMatches reads its selection.
    FillTabList();
    UpdateControls();
    UpdateMatches();
}

void CRuleEditDlg::OnActionChanged() {
    if (m_initialising) return;
    UpdateControls();
    UpdateMatches();
}

void CRuleEditDlg::OnNameChanged() {
    if (m_initialising) return;
    // A name the user typed is never overwritten afterwards.
    m_autoName = false;
    UpdateMatches();
}

void CRuleEditDlg::OnBrowse() {
    const std::wstring current = fw::WindowText(Item(kRuleEditFolderId));
    // No value means no folder was chosen, and the edit keeps its text.
    const std::optional<std::wstring> folder = fw::ShowFolderDialog(Hwnd(), L"", current);
    // The edit's change notification refreshes the lines.
    if (folder) SetDlgItemTextW(Hwnd(), kRuleEditFolderId, folder->c_str());
}

void CRuleEditDlg::OnReset() {
    // Set before the rest because AgeChoice, UpdateControls and ReadForm all go by it.
    m_simple = true;
    {
        FlagScope quiet(m_initialising);
        m_form = SimpleRuleForm();
        // The opened rule's age goes too, or a custom age entry could bring it back.
        m_initialForm = m_form;
        // The type and origin lists are not refilled, so an entry added for the opened rule can
        // still be chosen.
        m_type.Select(0);
        SetDlgItemTextW(Hwnd(), kRuleEditContainsId, L"");
        FillAgeList();
        m_origin.Select(0);
    }
    UpdateControls();
    UpdateMatches();
    m_type.Focus();
}

void CRuleEditDlg::OnOK() {
    ReadForm();
    m_result = BuildRule();
    // OK is normally disabled then already; the validation line says why.
    if (!m_env.config || m_env.config->ValidateRule(m_result) != kRuleValid) return;
    End(IDOK);
}

// Controls also send codes such as focus changes; these break out of the switch and go to the base
// class, as do ids not listed here.
bool CRuleEditDlg::OnCommand(int id, int code, HWND control) {
    switch (id) {
        case kRuleEditTypeId:
        case kRuleEditAgeId:
        case kRuleEditOriginId:
        case kRuleEditEffectId:
        case kRuleEditTabId:
            if (code != CBN_SELCHANGE) break;
            OnFieldChanged();
            return true;
        case kRuleEditAreaId:
            if (code != CBN_SELCHANGE) break;
            OnAreaChanged();
            return true;
        case kRuleEditActionId:
            if (code != CBN_SELCHANGE) break;
            OnActionChanged();
            return true;
        case kRuleEditContainsId:
        case kRuleEditFolderId:
            if (code != EN_CHANGE) break;
            OnFieldChanged();
            return true;
        case kRuleEditNameId:
            if (code != EN_CHANGE) break;
            OnNameChanged();
            return true;
        case kRuleEditBrowseId:
            if (code != BN_CLICKED) break;
            OnBrowse();
            return true;
        case kRuleEditResetId:
            if (code != BN_CLICKED) break;
            OnReset();
            return true;
        default:
            break;
    }
    return fw::Dialog::OnCommand(id, code, control);
}

namespace RulesUi {

void OfferSourceFoldersToInbox(const RuleUiEnv& env, const RuleCfg& stored, HWND parent) {
    if (!env.host || !env.config) return;
    const std::vector<std::wstring> missing = UnwatchedSourceFolders(stored.when, env.host->InboxFolders(*env.config));
    if (missing.empty()) return;
    std::wstring list;
    for (const std::wstring& folder : missing) {
        if (!list.empty()) list += L", ";
        list += folder;
    }
    const std::wstring question = FillPlaceholders(Tr(1143), {list});
    if (fw::ShowMessageBox(parent, question, Tr(1066), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Folders are added and normalised on a copy, and only desktop and folders are written back,
    // so other fields of the stored input keep their values.
    RuleInput input = env.config->ruleInput;
    input.folders.insert(input.folders.end(), missing.begin(), missing.end());
    NormaliseRuleInput(input);
    env.config->ruleInput.desktop = input.desktop;
    env.config->ruleInput.folders = input.folders;
    // Without a save function the change stays in memory.
    if (env.save) env.save();
}

}  // namespace RulesUi
}  // namespace korv
