/*
 * Fills a tabbed settings dialog from m_values and writes the controls back once Accept has passed
 * its checks, so a refused or cancelled dialog leaves m_values as it was. Buttons either put a
 * default into a field, run a callback while the dialog stays open, or go through RunAfterClose,
 * which notes the action in m_pending and closes by way of Accept. Tables tie captions, tabs and
 * shortcut fields to control ids, and the orders of the shortcut and tab tables have to match the
 * code that indexes them.
 */
#include "dialogs/main/SettingsDlg.h"

#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/Looks.h"
#include "core/Texts.h"
#include "dialogs/main/ShortcutCheck.h"
#include "fw/Controls.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"

#include <utility>

namespace korv {

namespace {

// The five shortcut fields in the order of ShortcutCheck.
constexpr int kShortcutEditIds[kShortcutFieldCount] = {kSettingsPeekId, kSettingsSearchId, kSettingsFocusId,
                                                       kSettingsSnippetId, kSettingsNoteId};

// "Show the keyboard reading in every program?": asked when expansion is switched on.
constexpr int kExpandQuestion = 405;

// Pairs a control id with the number that Tr turns into its text.
struct Caption {
    int id;
    int text;
};

// The order does not matter here. A new control with a fixed text needs an entry here and, to
// belong to a tab, one in SettingsTabControls.
constexpr Caption kCaptions[] = {
    {1482, 38},
    {kSettingsAutostartId, 57},
    {1486, 40},
    {kSettingsPeekDefaultId, 247},
    {1488, 41},
    {1519, 575},
    {kSettingsSearchDefaultId, 1316},
    {1657, 584},
    {kSettingsFocusDefaultId, 1316},
    {1940, 399},
    {kSettingsSnippetDefaultId, 1316},
    {1946, 1222},
    {kSettingsNoteDefaultId, 1316},
    {kSettingsExpandId, 403},
    {1944, 404},
    {1489, 205},
    {kSettingsApplyLayoutId, 206},
    {1492, 207},
    {kSettingsNoHoverId, 307},
    {kSettingsSaveArrangementId, 208},
    {kSettingsLoadArrangementId, 209},
    {kSettingsResetId, 45},
    {kSettingsMissingIconsId, 27},
    {kSettingsWizardId, 29},
    {kSettingsRestartId, 28},
    {kSettingsOpenLogId, 210},
    {kSettingsStarterId, 497},
    {kSettingsPrivacyId, 43},
    {IDOK, 11},
    {IDCANCEL, 12},
};

// The stored list keeps "\n" between names; the edit shows lines.
std::wstring ExcludeListForEdit(const std::wstring& stored) {
    // A multi-line edit breaks lines at CR LF. Carriage returns already stored are dropped first,
    // so "a\nb" and "a\r\nb" both become "a\r\nb" and none is doubled.
    std::wstring shown;
    for (wchar_t c : stored) {
        if (c == L'\r') continue;
        if (c == L'\n') shown += L'\r';
        shown += c;
    }
    return shown;
}

// The way back from the edit to the stored form: "a\r\nb" becomes "a\nb".
std::wstring WithoutCarriageReturns(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text)
        if (c != L'\r') out += c;
    return out;
}

// Calling an empty std::function throws, so an action that was not supplied makes its button do
// nothing.
void Invoke(const std::function<void()>& action) {
    if (action) action();
}

}  // namespace

// The position in the array is the tab's index, so it has to follow the order in which
// OnInitDialog adds the tabs. Controls that are not listed, such as OK and Cancel, stay visible on
// every tab. The table is built at the first call and the reference stays valid afterwards.
const std::array<std::vector<int>, kSettingsTabCount>& SettingsTabControls() {
    static const std::array<std::vector<int>, kSettingsTabCount> tabs = {
        std::vector<int>{1482,
                         kSettingsLanguageId,
                         kSettingsAutostartId,
                         1486,
                         kSettingsPeekId,
                         kSettingsPeekDefaultId,
                         1488,
                         1519,
                         kSettingsSearchId,
                         kSettingsSearchDefaultId,
                         1657,
                         kSettingsFocusId,
                         kSettingsFocusDefaultId,
                         1940,
                         kSettingsSnippetId,
                         kSettingsSnippetDefaultId,
                         1946,
                         kSettingsNoteId,
                         kSettingsNoteDefaultId,
                         kSettingsExpandId,
                         1944,
                         kSettingsExcludeId},
        std::vector<int>{1489, kSettingsLayoutId, kSettingsApplyLayoutId, 1492, kSettingsNoHoverId},
        std::vector<int>{kSettingsSaveArrangementId, kSettingsLoadArrangementId, kSettingsResetId,
                         kSettingsMissingIconsId, kSettingsWizardId, kSettingsRestartId, kSettingsOpenLogId,
                         kSettingsStarterId, kSettingsDataFolderId},
        std::vector<int>{kSettingsVersionId, kSettingsPrivacyId},
    };
    return tabs;
}

CSettingsDlg::CSettingsDlg(SettingsValues values, SettingsActions actions, HWND parent)
    : fw::Dialog(fw::DialogTemplate::FromResource(kSettingsDialog)),
      m_parent(parent),
      m_values(std::move(values)),
      m_actions(std::move(actions)) {}

bool CSettingsDlg::OnInitDialog() {
    HWND d = Hwnd();
    SetWindowTextW(d, Tr(63));
    for (const Caption& c : kCaptions)
        SetDlgItemTextW(d, c.id, Tr(c.text));
    const fw::TabControl tabs(d, kSettingsTabsId);
    // Same order as the lists in SettingsTabControls, because ShowTab uses the index of the tab to
    // choose its controls.
    for (int text : {203, 192, 204, 138})
        tabs.Add(Tr(text));

    const fw::ComboBox language(d, kSettingsLanguageId);
    language.Add(L"Deutsch");
    language.Add(L"English");
    // Accept relies on these positions: 0 is German, 1 English. A stored value other than "en"
    // shows as Deutsch and is saved as "de".
    language.Select(m_values.language == L"en" ? 1 : 0);
    fw::CheckBox(d, kSettingsAutostartId).SetChecked(m_values.autostart);

    // Same order as kShortcutEditIds and as the assignments from shortcuts[0] to shortcuts[4] in
    // Accept. A swap in one place would store a shortcut under another function.
    const std::wstring* texts[kShortcutFieldCount] = {&m_values.peekHotkey, &m_values.searchHotkey,
                                                      &m_values.focusHotkey, &m_values.snippetHotkey,
                                                      &m_values.noteHotkey};
    for (size_t i = 0; i < kShortcutFieldCount; ++i) {
        m_hotkeys[i].Attach(d, kShortcutEditIds[i]);
        SetDlgItemTextW(d, kShortcutEditIds[i], texts[i]->c_str());
    }

    fw::CheckBox(d, kSettingsExpandId).SetChecked(m_values.snippetExpand);
    SetDlgItemTextW(d, kSettingsExcludeId, ExcludeListForEdit(m_values.snippetExpandExclude).c_str());

    const fw::ComboBox layouts(d, kSettingsLayoutId);
    // A stored layout id that matches none leaves the first layout selected, and accepting the
    // dialog then stores that one.
    int selected = 0;
    for (unsigned i = 0; i < LayoutCount(); ++i) {
        const Layout& layout = LayoutByIndex(i);
        layouts.Add(layout.DisplayName());
        if (m_values.defaultLayout == layout.id) selected = static_cast<int>(i);
    }
    layouts.Select(selected);
    // The box is worded as the opposite of the stored value, so it is inverted here and again in
    // Accept.
    fw::CheckBox(d, kSettingsNoHoverId).SetChecked(!m_values.itemsHover);

    SetDlgItemTextW(d, kSettingsDataFolderId, fw::FormatText(Tr(211), {m_actions.dataFolder}).c_str());
    SetDlgItemTextW(d, kSettingsVersionId, fw::FormatText(Tr(212), {m_actions.versionText}).c_str());

    ShowTab(m_startTab);
    DialogThemeOptions theme;
    theme.mutedIds = {1488, 1492, kSettingsDataFolderId, kSettingsPrivacyId};
    ApplyDialogTheme(this, theme);
    return true;
}

// Hides the controls of the other tabs as well as showing those of this one. The tab control is
// set last because OnInitDialog and Refuse also call this, without a click on a tab.
void CSettingsDlg::ShowTab(int tab) {
    const auto& table = SettingsTabControls();
    for (int t = 0; t < kSettingsTabCount; ++t)
        for (int id : table[static_cast<size_t>(t)])
            if (HWND control = Item(id)) ShowWindow(control, t == tab ? SW_SHOW : SW_HIDE);
    fw::TabControl(Hwnd(), kSettingsTabsId).Select(tab);
}

void CSettingsDlg::SetDefaultShortcut(int editId, const wchar_t* text) { SetDlgItemTextW(Hwnd(), editId, text); }

void CSettingsDlg::ApplyLayoutToAll() {
    const int selected = fw::ComboBox(Hwnd(), kSettingsLayoutId).Selected();
    // Selected is negative when nothing is chosen, which must not reach LayoutByIndex as an
    // unsigned number.
    if (selected < 0 || !m_actions.applyLayoutToAll) return;
    // Takes the layout now chosen in the box, accepted or not; m_values stays unchanged and the
    // dialog open.
    m_actions.applyLayoutToAll(LayoutByIndex(static_cast<unsigned>(selected)).id);
}

bool CSettingsDlg::OnCommand(int id, int code, HWND control) {
    // Other notifications, such as text changes in the edits, go to the base class before the ids
    // are looked at.
    if (code != BN_CLICKED) return fw::Dialog::OnCommand(id, code, control);
    switch (id) {
        case kSettingsPeekDefaultId:
            // Changes the field's text only. The shortcut is checked and stored in Accept, like
            // one typed by the user.
            SetDefaultShortcut(kSettingsPeekId, L"ctrl+alt+space");
            return true;
        case kSettingsSearchDefaultId:
            SetDefaultShortcut(kSettingsSearchId, L"ctrl+alt+f");
            return true;
        case kSettingsFocusDefaultId:
            SetDefaultShortcut(kSettingsFocusId, L"ctrl+alt+b");
            return true;
        case kSettingsSnippetDefaultId:
            SetDefaultShortcut(kSettingsSnippetId, L"ctrl+alt+t");
            return true;
        case kSettingsNoteDefaultId:
            SetDefaultShortcut(kSettingsNoteId, L"ctrl+alt+n");
            return true;
        case kSettingsApplyLayoutId:
            ApplyLayoutToAll();
            return true;
        case kSettingsSaveArrangementId:
            Invoke(m_actions.saveArrangement);
            return true;
        case kSettingsLoadArrangementId:
            Invoke(m_actions.loadArrangement);
            return true;
        case kSettingsMissingIconsId:
            Invoke(m_actions.checkMissingIcons);
            return true;
        case kSettingsOpenLogId:
            Invoke(m_actions.openLog);
            return true;
        case kSettingsResetId:
            // This and the three actions below close the dialog first, unlike the callbacks above.
            // If Accept refuses, the action is dropped.
            RunAfterClose(m_actions.resetEverything);
            return true;
        case kSettingsStarterId:
            RunAfterClose(m_actions.restoreStarterLayout);
            return true;
        case kSettingsWizardId:
            RunAfterClose(m_actions.runSetupWizard);
            return true;
        case kSettingsRestartId:
            RunAfterClose(m_actions.restart);
            return true;
        default:
            return fw::Dialog::OnCommand(id, code, control);
    }
}

INT_PTR CSettingsDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lp);
        // TCN_SELCHANGE arrives after the selection has moved, so Selected already gives the new
        // tab.
        if (header && header->idFrom == kSettingsTabsId && header->code == TCN_SELCHANGE) {
            ShowTab(fw::TabControl(Hwnd(), kSettingsTabsId).Selected());
            return TRUE;
        }
    }
    return fw::Dialog::OnMessage(msg, wp, lp);
}

void CSettingsDlg::RunAfterClose(const std::function<void()>& action) {
    // Set before Accept, which ends the dialog, so the action is in place by then. A refusal
    // clears it; otherwise a later plain OK would still carry it.
    m_pending = action;
    // The action runs only with the settings of the dialog saved first.
    if (!Accept()) m_pending = nullptr;
}

void CSettingsDlg::OnOK() { Accept(); }

void CSettingsDlg::Refuse(int textId, int focusId) {
    // The fields that can be refused lie on this tab, and a hidden control cannot take the focus.
    // The focus is set after the message box, once this window is active again.
    ShowTab(kSettingsTabGeneral);
    fw::ShowMessageBox(Hwnd(), Tr(textId), Tr(0), MB_ICONWARNING);
    if (HWND control = Item(focusId)) SetFocus(control);
}

// The checks come first and the writing to m_values after them, so a return of false leaves the
// values untouched and the dialog open. True means that End has been called.
bool CSettingsDlg::Accept() {
    HWND d = Hwnd();
    std::array<std::wstring, kShortcutFieldCount> shortcuts;
    // Trimmed before the check, so blanks around a shortcut do not count, and the trimmed text is
    // what gets stored.
    for (size_t i = 0; i < kShortcutFieldCount; ++i)
        shortcuts[i] = TrimSpaces(fw::Control(d, kShortcutEditIds[i]).Text());
    if (const std::optional<ShortcutRefusal> refusal = CheckShortcuts(shortcuts)) {
        Refuse(refusal->textId, kShortcutEditIds[refusal->field]);
        return false;
    }

    const fw::CheckBox expand(d, kSettingsExpandId);
    // Asks only when the option goes from off to on. m_values still holds the old state here, so
    // this has to stay above the assignments. Any answer but Yes takes the tick away and keeps the
    // dialog open; the next OK then passes without the question.
    if (expand.IsChecked() && !m_values.snippetExpand &&
        fw::ShowMessageBox(d, Tr(kExpandQuestion), Tr(0), MB_ICONQUESTION | MB_YESNO) != IDYES) {
        ShowTab(kSettingsTabGeneral);
        expand.SetChecked(false);
        return false;
    }

    m_values.snippetExpand = expand.IsChecked();
    m_values.snippetExpandExclude = WithoutCarriageReturns(fw::Control(d, kSettingsExcludeId).Text());
    m_values.peekHotkey = shortcuts[0];
    m_values.searchHotkey = shortcuts[1];
    m_values.focusHotkey = shortcuts[2];
    m_values.snippetHotkey = shortcuts[3];
    m_values.noteHotkey = shortcuts[4];
    m_values.language = fw::ComboBox(d, kSettingsLanguageId).Selected() == 1 ? L"en" : L"de";
    m_values.autostart = fw::CheckBox(d, kSettingsAutostartId).IsChecked();
    const int layout = fw::ComboBox(d, kSettingsLayoutId).Selected();
    // Without a selection the stored layout is kept.
    if (layout >= 0) m_values.defaultLayout = LayoutByIndex(static_cast<unsigned>(layout)).id;
    m_values.itemsHover = !fw::CheckBox(d, kSettingsNoHoverId).IsChecked();
    End(IDOK);
    return true;
}

}  // namespace korv
