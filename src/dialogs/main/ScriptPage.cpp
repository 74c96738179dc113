/*
 * Fills the page's controls, keeps the source editor in step with the chosen language, and turns
 * the fields into a script file. InitControls has to run first: it builds m_languages in parallel
 * with the combo box, and SelectedLanguage uses the box's index to look up the row for samples and
 * for Create. m_lastSample remembers the text the page itself put into the editor, so that a
 * language change replaces only that and not the user's work. In edit mode the fields come from
 * the file, and Create writes back to the same path.
 */
#include "dialogs/main/ScriptPage.h"

#include "core/FileUtil.h"
#include "core/GroupFile.h"
#include "core/SafeFileName.h"
#include "core/ScriptFile.h"
#include "core/Texts.h"
#include "dialogs/main/NewEntryDlg.h"
#include "fw/CommonDialogs.h"
#include "fw/Dpi.h"
#include "fw/WindowText.h"

#include <commctrl.h>

#include <cmath>

namespace korv {

namespace {

// Together with the procedure this number identifies the subclass, so installing and removing it
// must use the same pair.
constexpr UINT_PTR kTabEditSubclassId = 0x4B560110;
constexpr size_t kMinIconPathLength = 5;  // "x.ico"

// Tab in the source editor: four blanks in place of the selection, undoable,
// instead of the next control.
LRESULT CALLBACK TabEditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR) noexcept {
    switch (msg) {
        case WM_GETDLGCODE:
            // Tells the dialog's keyboard handling to leave Tab to this control; the other flags
            // are those of the edit control itself.
            return DefSubclassProc(hwnd, msg, wp, lp) | DLGC_WANTTAB;
        case WM_KEYDOWN:
            // A multi-line edit inside a dialog moves the focus on by itself;
            // the character that follows does the typing.
            if (wp == VK_TAB) return 0;
            break;
        case WM_CHAR:
            if (wp != L'\t') break;
            SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kScriptTabText));
            return 0;
        case WM_NCDESTROY:
            // The subclass must be gone before the window is; the message still travels on to the
            // edit control below.
            RemoveWindowSubclass(hwnd, &TabEditProc, id);
            break;
        default:
            break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

bool EndsWithIco(const std::wstring& path) {
    // The size is tested first because size() - 4 would wrap around for a shorter text.
    return path.size() >= 4 && ToLower(path.substr(path.size() - 4)) == L".ico";
}

}  // namespace

bool IsUsableScriptIcon(const std::wstring& icon) {
    // The disk is asked last, only for a path that already has the right form. A bare ".ico" has
    // four characters and fails the minimum of five.
    return icon.empty() || (icon.size() >= kMinIconPathLength && EndsWithIco(icon) && PathExists(icon));
}

CScriptPage::CScriptPage() : m_title(Tr(321)) {}

CScriptPage::~CScriptPage() {
    // When the window was destroyed first, WM_NCDESTROY has already removed the subclass and
    // nothing is left to do.
    if (m_editor && IsWindow(m_editor)) RemoveWindowSubclass(m_editor, &TabEditProc, kTabEditSubclassId);
}

std::vector<int> CScriptPage::ControlIds() const {
    return {kScriptNameLabelId,   kScriptNameId,   kScriptIconLabelId, kScriptIconId,          kScriptIconBrowseId,
            kScriptDirLabelId,    kScriptDirId,    kScriptDirBrowseId, kScriptLanguageLabelId, kScriptLanguageId,
            kScriptSourceLabelId, kScriptSourceId, kScriptSampleId};
}

void CScriptPage::InitControls(CNewEntryDlg& dialog) {
    HWND hwnd = dialog.Hwnd();
    SetDlgItemTextW(hwnd, kScriptNameLabelId, Tr(322));
    SetDlgItemTextW(hwnd, kScriptIconLabelId, Tr(323));
    SetDlgItemTextW(hwnd, kScriptDirLabelId, Tr(324));
    SetDlgItemTextW(hwnd, kScriptLanguageLabelId, Tr(325));
    SetDlgItemTextW(hwnd, kScriptSourceLabelId, Tr(326));
    SetDlgItemTextW(hwnd, kScriptSampleId, Tr(332));

    std::wstring keptLanguage;
    // The script is read before the list is filled, because its language decides below whether a
    // row that cannot run here is offered anyway.
    if (dialog.EditMode()) {
        ScriptFile script;
        if (ReadScriptFile(dialog.ScriptPath(), script)) keptLanguage = script.language;
    }
    HWND combo = dialog.Item(kScriptLanguageId);
    m_languages.clear();
    int python = -1;
    for (const ScriptLanguage& language : ScriptLanguages()) {
        // A script written in Ruby can still be edited where ruby.exe is absent: its row stays in
        // the list, so saving does not switch it to another language.
        if (!IsLanguageAvailable(language) && (keptLanguage.empty() || language.id != keptLanguage)) continue;
        if (language.id == L"python") python = static_cast<int>(m_languages.size());
        // The row and its text are appended together: the combo box index is used directly as an
        // index into m_languages.
        m_languages.push_back(&language);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(language.displayName.c_str()));
    }
    // Index 0 always exists, since the batch row needs no interpreter and comes first in the
    // table.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(python >= 0 ? python : 0), 0);

    // Both branches need the filled list, and ApplySample also needs the selection made above.
    if (dialog.EditMode())
        LoadScript(dialog);
    else
        ApplySample(dialog);

    m_editor = dialog.Item(kScriptSourceId);
    // Zero lifts the edit control's default limit on typed text, which a longer script would
    // reach.
    SendMessageW(m_editor, EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(m_editor, &TabEditProc, kTabEditSubclassId, 0);
}

void CScriptPage::LoadScript(CNewEntryDlg& dialog) {
    ScriptFile script;
    if (!ReadScriptFile(dialog.ScriptPath(), script)) return;
    HWND hwnd = dialog.Hwnd();
    SetDlgItemTextW(hwnd, kScriptNameId, ScriptDisplayName(dialog.ScriptPath()).c_str());
    // In edit mode Create ignores this field and writes to the existing path. The text stays in it
    // because CanCreate still requires a name.
    EnableWindow(dialog.Item(kScriptNameId), FALSE);
    SetDlgItemTextW(hwnd, kScriptIconId, script.icon.c_str());
    SetDlgItemTextW(hwnd, kScriptDirId, script.dir.c_str());
    // Setting the selection from code sends no CBN_SELCHANGE, so no sample is applied here. A
    // language missing from the list leaves the selection from InitControls.
    for (size_t i = 0; i < m_languages.size(); ++i) {
        if (m_languages[i]->id != script.language) continue;
        SendDlgItemMessageW(hwnd, kScriptLanguageId, CB_SETCURSEL, i, 0);
        break;
    }
    // A multi-line edit control breaks lines only at CR LF.
    SetDlgItemTextW(hwnd, kScriptSourceId, ConvertToCrLf(script.body).c_str());
}

const ScriptLanguage* CScriptPage::SelectedLanguage(CNewEntryDlg& dialog) const {
    const LRESULT at = SendDlgItemMessageW(dialog.Hwnd(), kScriptLanguageId, CB_GETCURSEL, 0, 0);
    // Without a selection the box answers CB_ERR, which is -1, so the sign is tested before the
    // cast to an unsigned index.
    return at >= 0 && static_cast<size_t>(at) < m_languages.size() ? m_languages[static_cast<size_t>(at)] : nullptr;
}

std::wstring CScriptPage::SampleText(CNewEntryDlg& dialog) const {
    const ScriptLanguage* language = SelectedLanguage(dialog);
    return language ? ConvertToCrLf(language->sample) : std::wstring();
}

void CScriptPage::ApplySample(CNewEntryDlg& dialog) {
    if (!SelectedLanguage(dialog)) return;
    const std::wstring current = fw::WindowText(dialog.Item(kScriptSourceId));
    // With the untouched Perl sample in the editor, switching to Ruby replaces it; after one
    // changed character it stays. A loaded script stays as well, because m_lastSample is empty
    // then.
    if (!current.empty() && current != m_lastSample) return;
    m_lastSample = SampleText(dialog);
    SetDlgItemTextW(dialog.Hwnd(), kScriptSourceId, m_lastSample.c_str());
}

void CScriptPage::OnShow(CNewEntryDlg& dialog) {
    HWND editor = dialog.Item(kScriptSourceId);
    // Created on the first show and owned by the page, as the control does not take over a font it
    // is given.
    if (!m_editorFont) {
        // Ten points as a character height, which is what the negative sign means: at 96 DPI, 10 *
        // 96 / 72 rounds to 13, so the height is -13.
        const int height = -static_cast<int>(std::lround(10.0 * fw::DpiOf(dialog.Hwnd()) / 72.0));
        m_editorFont.Reset(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                       FIXED_PITCH | FF_MODERN, L"Consolas"));
        SendMessageW(editor, WM_SETFONT, reinterpret_cast<WPARAM>(m_editorFont.Get()), TRUE);
    }
    // The name field is disabled in edit mode and could not take the focus.
    SetFocus(dialog.EditMode() ? editor : dialog.Item(kScriptNameId));
}

void CScriptPage::OnSampleButton(CNewEntryDlg& dialog) {
    HWND editor = dialog.Item(kScriptSourceId);
    const std::wstring sample = SampleText(dialog);
    if (!editor || sample.empty()) return;
    // The button replaces whatever is there, the user's own text included. Going through the
    // selection with the undo flag set lets an undo bring that text back, which setting the window
    // text would not.
    SendMessageW(editor, EM_SETSEL, 0, -1);
    SendMessageW(editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(sample.c_str()));
    // Remembered so that a later language change may replace this sample too.
    m_lastSample = sample;
    SetFocus(editor);
}

void CScriptPage::OnChooseIcon(CNewEntryDlg& dialog) {
    fw::FileDialogOptions options;
    options.filter = Tr(327);
    options.defaultExtension = L"ico";
    const std::vector<std::wstring> chosen = fw::ShowOpenFileDialog(dialog.Hwnd(), options);
    if (!chosen.empty()) SetDlgItemTextW(dialog.Hwnd(), kScriptIconId, chosen.front().c_str());
}

void CScriptPage::OnChooseFolder(CNewEntryDlg& dialog) {
    const std::optional<std::wstring> folder =
        fw::ShowFolderDialog(dialog.Hwnd(), Tr(328), TrimSpaces(fw::WindowText(dialog.Item(kScriptDirId))));
    // The folder is not checked here or in CanCreate; when the script runs, StartFolder falls back
    // to the profile if it does not exist.
    if (folder) SetDlgItemTextW(dialog.Hwnd(), kScriptDirId, folder->c_str());
}

bool CScriptPage::OnCommand(CNewEntryDlg& dialog, int id, int code) {
    // These are the two fields CanCreate reads, so only their changes can alter the Add button.
    if ((id == kScriptNameId || id == kScriptIconId) && code == EN_CHANGE) {
        dialog.UpdateAddButton();
        return true;
    }
    if (id == kScriptLanguageId) {
        if (code != CBN_SELCHANGE) return false;
        ApplySample(dialog);
        return true;
    }
    if (code != BN_CLICKED) return false;
    switch (id) {
        case kScriptSampleId:
            OnSampleButton(dialog);
            return true;
        case kScriptIconBrowseId:
            OnChooseIcon(dialog);
            return true;
        case kScriptDirBrowseId:
            OnChooseFolder(dialog);
            return true;
        default:
            return false;
    }
}

bool CScriptPage::CanCreate(CNewEntryDlg& dialog) {
    return !TrimSpaces(fw::WindowText(dialog.Item(kScriptNameId))).empty() &&
           IsUsableScriptIcon(TrimSpaces(fw::WindowText(dialog.Item(kScriptIconId))));
}

bool CScriptPage::Create(CNewEntryDlg& dialog, std::vector<std::wstring>& created) {
    const ScriptLanguage* language = SelectedLanguage(dialog);
    // Returning false keeps the dialog open.
    if (!language) return false;
    ScriptFile script;
    script.language = language->id;
    script.icon = TrimSpaces(fw::WindowText(dialog.Item(kScriptIconId)));
    script.dir = TrimSpaces(fw::WindowText(dialog.Item(kScriptDirId)));
    script.body = fw::WindowText(dialog.Item(kScriptSourceId));
    // A new script gets a free name in the target folder, an edited one overwrites its own file.
    // An empty result is passed on, and WritePageFile logs and reports the failure.
    const std::wstring path =
        dialog.EditMode()
            ? dialog.ScriptPath()
            : UniqueLinkPath(dialog.TargetFolder(),
                             SanitizeFileName(TrimSpaces(fw::WindowText(dialog.Item(kScriptNameId)))), L".korvscript");
    return WritePageFile(
        path, dialog.TargetFolder(), L"Script", [&script](const std::wstring& p) { return WriteScriptFile(p, script); },
        created);
}

}  // namespace korv
