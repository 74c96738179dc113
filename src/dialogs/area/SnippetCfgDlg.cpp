/*
 * Edits an area's snippets on a working list: OnInitDialog parses the record's snippet text into
 * m_snippets, the controls show the entry at m_current, and Apply writes the result back.
 * StoreEditorFields carries the controls into the current snippet, ShowCurrentSnippet carries a
 * snippet into the controls. While code fills controls, m_filling is raised so that the
 * notifications this causes are not taken for edits. A row and its vector entry share one index,
 * so operations that add, remove or reorder entries call FillSnippetList and then SelectSnippet.
 */
#include "dialogs/area/SnippetCfgDlg.h"

#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "dialogs/area/SnippetCfgText.h"
#include "fw/CommonDialogs.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "fw/PopupMenu.h"
#include "fw/WindowText.h"
#include "snippets/SnippetFiles.h"
#include "snippets/SnippetInsertion.h"
#include "snippets/SnippetMerge.h"

#include <algorithm>
#include <utility>

namespace korv {

// The size also stands in the header's extern declaration, so adding an entry means changing both.
const wchar_t* const kSnippetPlaceholders[13] = {
    L"{Datum}",         L"{Datum:+7d}",         L"{Datum:TT.MM.JJJJ}", L"{Uhrzeit}", L"{Wochentag}",
    L"{Benutzer}",      L"{Computer}",          L"{Zwischenablage}",   L"{Cursor}",  L"{?Name}",
    L"{?Name=Vorgabe}", L"{?Anrede|Herr|Frau}", L"{??Notiz}",
};

namespace {

// Display only: RowText puts it before the title in the list, the stored title stays without it.
constexpr wchar_t kFavoriteMark[] = L"\u2605 ";
constexpr wchar_t kExportFileName[] = L"Textbausteine";
// Indexed by the row of the mode box, so the order must match ModeIndex and the texts 352 to 354
// added in OnInitDialog.
constexpr const wchar_t* kModes[] = {L"copy", L"paste", L"type"};

// The ids that work only while a snippet is shown.
constexpr int kSnippetFieldIds[] = {kSnippetCfgTitleId,       kSnippetCfgGroupId,     kSnippetCfgShortcutId,
                                    kSnippetCfgFavoriteId,    kSnippetCfgProtectedId, kSnippetCfgTextId,
                                    kSnippetCfgPlaceholderId, kSnippetCfgDuplicateId, kSnippetCfgDeleteId,
                                    kSnippetCfgHtmlId,        kSnippetCfgKeywordsId};

// "&" in a menu entry would underline the next character.
std::wstring MenuText(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        // A doubled "&" is drawn as a single one: "R&D" becomes "R&&D" and reads "R&D" in the
        // menu.
        if (c == L'&') out += L'&';
        out += c;
    }
    return out;
}

// Anything but "paste" and "type", an empty mode included, falls back to row 0, "copy".
int ModeIndex(const std::wstring& mode) { return mode == L"paste" ? 1 : mode == L"type" ? 2 : 0; }

}  // namespace

// The page keeps a reference to the record, not a copy, so the record must outlive the page.
CSnippetCfgDlg::CSnippetCfgDlg(AreaCfg& record)
    : CAreaPage(fw::DialogTemplate::FromResource(kSnippetCfgDialog)), m_record(record) {}

std::wstring CSnippetCfgDlg::RowText(const Snippet& snippet) {
    return (snippet.favorite ? kFavoriteMark : L"") + snippet.title;
}

HWND CSnippetCfgDlg::Owner() const {
    HWND parent = GetParent(Hwnd());
    return parent ? parent : Hwnd();
}

// The point is in screen coordinates, as GetWindowRect reports them.
POINT CSnippetCfgDlg::BelowButton(int id) const {
    RECT r{};
    GetWindowRect(Item(id), &r);
    return {r.left, r.bottom};
}

// The controls have to be attached and the list parsed before FillSnippetList and SelectSnippet
// run, as both work on them.
bool CSnippetCfgDlg::OnInitDialog() {
    CAreaPage::OnInitDialog();
    const std::pair<int, int> texts[] = {
        {kSnippetCfgListLabelId, 348},
        {kSnippetCfgNewId, 358},
        {kSnippetCfgDuplicateId, 359},
        {kSnippetCfgDeleteId, 360},
        {kSnippetCfgFileId, 380},
        {kSnippetCfgUpId, 361},
        {kSnippetCfgDownId, 362},
        {kSnippetCfgModeLabelId, 351},
        {kSnippetCfgClearLabelId, 395},
        {kSnippetCfgTitleLabelId, 363},
        {kSnippetCfgGroupLabelId, 364},
        {kSnippetCfgShortcutLabelId, 365},
        {kSnippetCfgFavoriteId, 366},
        {kSnippetCfgProtectedId, 367},
        {kSnippetCfgTextLabelId, 368},
        {kSnippetCfgHtmlId, 402},
        {kSnippetCfgPlaceholderId, 369},
        {kSnippetCfgKeywordsLabelId, 406},
        {kSnippetCfgPreviewLabelId, 370},
        {IDOK, 11},
        {IDCANCEL, 12},
    };
    for (const auto& [id, text] : texts)
        SetDlgItemTextW(Hwnd(), id, Tr(text));
    SetDlgItemTextW(Hwnd(), kSnippetCfgBoldId, L"B");
    SetDlgItemTextW(Hwnd(), kSnippetCfgItalicId, L"I");
    SetDlgItemTextW(Hwnd(), kSnippetCfgUnderlineId, L"U");
    // A negative delay in the record is shown as 0.
    SetDlgItemTextW(Hwnd(), kSnippetCfgClearId, std::to_wstring(std::max(0, m_record.snippetClearSec)).c_str());

    m_modes.Attach(Hwnd(), kSnippetCfgModeId);
    for (int text : {352, 353, 354})
        m_modes.Add(Tr(text));
    m_modes.Select(ModeIndex(m_record.snippetMode));

    m_snippets = ParseSnippetText(m_record.snippetText);

    m_list.Attach(Hwnd(), kSnippetCfgListId);
    m_list.SetExtendedStyle(LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
    RECT client{};
    GetClientRect(m_list.Hwnd(), &client);
    // Room for a vertical scroll bar is left from the start, so that its appearance does not make
    // the column wider than the view: 200 pixels with a 17 pixel bar give 183.
    m_list.AddColumn(L"", client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
    m_groups.Attach(Hwnd(), kSnippetCfgGroupId);
    m_text.Attach(Hwnd(), kSnippetCfgTextId);
    for (int id : {kSnippetCfgTitleId, kSnippetCfgShortcutId, kSnippetCfgKeywordsId})
        fw::EditBox(Hwnd(), id).SetLimit(kSnippetFieldChars);
    m_text.SetLimit(static_cast<int>(kMaxSnippetTextChars));

    FillSnippetList();
    // Index -1 stands for no snippet and leaves the fields blank and disabled.
    SelectSnippet(m_snippets.empty() ? -1 : 0);

    DialogThemeOptions theme;
    theme.mutedIds = {kSnippetCfgPreviewLabelId};
    theme.footer = false;
    ApplyDialogTheme(this, theme);
    return false;  // the area dialog keeps the focus
}

// Rebuilds the rows in vector order, which makes row i stand for m_snippets[i] again. It loses the
// selection and leaves m_current as it was, so callers follow it with SelectSnippet.
void CSnippetCfgDlg::FillSnippetList() {
    // The former value is restored at the end instead of false, so a call made during an outer
    // fill would leave the flag raised.
    const bool filling = std::exchange(m_filling, true);
    SendMessageW(m_list.Hwnd(), WM_SETREDRAW, FALSE, 0);
    m_list.Clear();
    for (const Snippet& s : m_snippets)
        m_list.AddItem(RowText(s));
    SendMessageW(m_list.Hwnd(), WM_SETREDRAW, TRUE, 0);
    // Nothing was painted while redrawing was off, so the whole list has to be painted anew.
    InvalidateRect(m_list.Hwnd(), nullptr, TRUE);
    m_filling = filling;
}

// Does not save the fields of the snippet being left; callers that must keep them run
// StoreEditorFields first, while m_current still names that snippet.
void CSnippetCfgDlg::SelectSnippet(int index) {
    const bool filling = std::exchange(m_filling, true);
    LVITEMW clear{};
    clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Item index -1 addresses all rows at once, and the zero state under the mask takes selection
    // and focus from them.
    SendMessageW(m_list.Hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    if (index >= 0) {
        LVITEMW on{};
        on.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        on.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(m_list.Hwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&on));
        SendMessageW(m_list.Hwnd(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
    }
    m_filling = filling;
    // Set here by hand because OnSelectSnippet ignored the list's notification while m_filling was
    // raised.
    m_current = index;
    ShowCurrentSnippet();
}

void CSnippetCfgDlg::ShowCurrentSnippet() {
    // Setting an edit's text sends EN_CHANGE. Without the flag, filling the title would run
    // StoreEditorFields and write the previous snippet's shortcut, still in its field, into this
    // one.
    const bool filling = std::exchange(m_filling, true);
    const bool current = HasCurrent();
    for (int id : kSnippetFieldIds)
        EnableWindow(Item(id), current);
    // The first snippet cannot go up, the last not down: of three, index 0 has only Down enabled
    // and index 2 only Up, since 2 + 1 is not below 3.
    EnableWindow(Item(kSnippetCfgUpId), current && m_current >= 1);
    EnableWindow(Item(kSnippetCfgDownId), current && static_cast<size_t>(m_current) + 1 < m_snippets.size());

    // Collected again whenever a snippet is shown, so a group typed for one snippet is offered for
    // the next. Clearing must come before the group's text is set below.
    m_groups.Clear();
    for (const std::wstring& group : SnippetGroupsInUse(m_snippets))
        m_groups.Add(group);

    // With no current snippet a default one supplies the blank field values.
    const Snippet empty;
    const Snippet& s = current ? Current() : empty;
    SetDlgItemTextW(Hwnd(), kSnippetCfgTitleId, s.title.c_str());
    m_groups.SetText(s.group);
    SetDlgItemTextW(Hwnd(), kSnippetCfgShortcutId, s.shortcut.c_str());
    SetDlgItemTextW(Hwnd(), kSnippetCfgKeywordsId, s.keywords.c_str());
    CheckDlgButton(Hwnd(), kSnippetCfgFavoriteId, current && s.favorite ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(Hwnd(), kSnippetCfgProtectedId, current && s.isProtected ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(Hwnd(), kSnippetCfgHtmlId, current && s.format == L"html" ? BST_CHECKED : BST_UNCHECKED);
    m_text.SetText(ConvertToCrLf(s.text));
    m_filling = filling;
    // Reads the HTML check box, so it has to come after the box was set above.
    UpdateTagButtons();
    UpdatePreview();
}

// Takes over all fields at once, whichever one changed, and does nothing without a current
// snippet. It relies on the controls showing the snippet at m_current.
void CSnippetCfgDlg::StoreEditorFields(bool groupFromList) {
    if (!HasCurrent()) return;
    Snippet& s = Current();
    s.title = fw::WindowText(Item(kSnippetCfgTitleId));
    const int chosen = m_groups.Selected();
    // Otherwise the box's own text counts, so a new group can be typed that is not in the list.
    s.group = groupFromList && chosen >= 0 ? m_groups.ItemText(chosen) : m_groups.Text();
    s.shortcut = fw::WindowText(Item(kSnippetCfgShortcutId));
    // Removes blanks and control characters inside the shortcut too: "m f g" is stored as "mfg".
    // The field keeps what was typed until the snippet is shown again.
    std::erase_if(s.shortcut, [](wchar_t c) { return c <= L' '; });
    s.keywords = NormalizeKeywords(fw::WindowText(Item(kSnippetCfgKeywordsId)));
    s.favorite = IsDlgButtonChecked(Hwnd(), kSnippetCfgFavoriteId) == BST_CHECKED;
    s.isProtected = IsDlgButtonChecked(Hwnd(), kSnippetCfgProtectedId) == BST_CHECKED;
    s.format = IsDlgButtonChecked(Hwnd(), kSnippetCfgHtmlId) == BST_CHECKED ? L"html" : L"text";
    s.text = m_text.Text();
    // The edit control breaks lines with CR LF, the snippet keeps LF alone; ShowCurrentSnippet
    // converts back.
    std::erase(s.text, L'\r');
    // The row shows title and favorite mark, so it follows the edit. The flag keeps the list's own
    // change notification from being handled.
    const bool filling = std::exchange(m_filling, true);
    m_list.SetItemText(m_current, 0, RowText(s));
    m_filling = filling;
}

void CSnippetCfgDlg::UpdateTagButtons() {
    const bool on = HasCurrent() && IsDlgButtonChecked(Hwnd(), kSnippetCfgHtmlId) == BST_CHECKED;
    for (int id : {kSnippetCfgBoldId, kSnippetCfgItalicId, kSnippetCfgUnderlineId})
        EnableWindow(Item(id), on);
}

void CSnippetCfgDlg::UpdatePreview() {
    // Built from the stored snippet, not from the controls, so StoreEditorFields has to run before
    // it after an edit.
    const std::wstring text = HasCurrent() ? SnippetPreviewText(Current(), MakeSnippetVarContext()) : std::wstring();
    SetDlgItemTextW(Hwnd(), kSnippetCfgPreviewId, text.c_str());
}

void CSnippetCfgDlg::OnFieldChange() {
    if (m_filling) return;
    StoreEditorFields();
    UpdatePreview();
}

void CSnippetCfgDlg::OnGroupSelChange() {
    if (m_filling) return;
    // The preview is left alone because it does not depend on the group.
    StoreEditorFields(true);
}

void CSnippetCfgDlg::OnHtmlToggle() {
    if (m_filling) return;
    StoreEditorFields();
    UpdateTagButtons();
    UpdatePreview();
}

void CSnippetCfgDlg::OnSelectSnippet(const NMLISTVIEW& change) {
    // A change of selection also notifies for the row that loses it. Just the row that gains it
    // passes this test.
    if (m_filling || !(change.uChanged & LVIF_STATE) || !(change.uNewState & LVIS_SELECTED)) return;
    if (change.iItem < 0 || change.iItem == m_current || static_cast<size_t>(change.iItem) >= m_snippets.size()) return;
    // Must run before m_current changes; afterwards the old snippet's fields would overwrite the
    // newly chosen one.
    StoreEditorFields();
    m_current = change.iItem;
    ShowCurrentSnippet();
}

void CSnippetCfgDlg::OnNewSnippet() {
    // The area's snippet text keeps at most that many: another would be lost.
    if (m_snippets.size() >= kMaxSnippets) return;
    StoreEditorFields();
    Snippet s;
    s.title = Tr(373);
    // Read before the insertion, which moves the entries behind it and can reallocate the vector.
    if (HasCurrent()) s.group = Current().group;
    // The new snippet goes right behind the current one, at index 3 when 2 is current, or to the
    // end when there is none.
    const int index = HasCurrent() ? m_current + 1 : static_cast<int>(m_snippets.size());
    m_snippets.insert(m_snippets.begin() + index, std::move(s));
    FillSnippetList();
    SelectSnippet(index);
    fw::EditBox title(Hwnd(), kSnippetCfgTitleId);
    // Title selected and focused, so that typing replaces the default title at once.
    title.Focus();
    title.SelectAll();
    SendMessageW(title.Hwnd(), EM_SCROLLCARET, 0, 0);
}

void CSnippetCfgDlg::OnDuplicateSnippet() {
    if (!HasCurrent() || m_snippets.size() >= kMaxSnippets) return;
    StoreEditorFields();
    // A copy by value, since a reference into the vector would not survive the insertion below.
    Snippet copy = Current();
    // Two snippets with the same shortcut would make Apply refuse the list.
    copy.shortcut.clear();
    const int index = m_current + 1;
    m_snippets.insert(m_snippets.begin() + index, std::move(copy));
    FillSnippetList();
    SelectSnippet(index);
}

// The fields are not stored first, as they belong to the snippet that goes.
void CSnippetCfgDlg::OnDeleteSnippet() {
    if (!HasCurrent()) return;
    const int old = m_current;
    m_snippets.erase(m_snippets.begin() + old);
    FillSnippetList();
    // The snippet that moved up into the gap becomes current, or the new last one: deleting index
    // 2 of three gives min(2, 1) = 1.
    SelectSnippet(m_snippets.empty() ? -1 : std::min(old, static_cast<int>(m_snippets.size()) - 1));
}

// Exchanges two entries, which equals a move just for neighbours; the callers pass -1 and 1.
void CSnippetCfgDlg::MoveSnippet(int step) {
    if (!HasCurrent()) return;
    // The edits must be in the entry before the swap, because SelectSnippet then fills the fields
    // from the list.
    StoreEditorFields();
    const int target = m_current + step;
    if (target < 0 || static_cast<size_t>(target) >= m_snippets.size()) return;
    std::swap(m_snippets[static_cast<size_t>(m_current)], m_snippets[static_cast<size_t>(target)]);
    FillSnippetList();
    SelectSnippet(target);
}

void CSnippetCfgDlg::FocusText() {
    DWORD start = 0;
    DWORD end = 0;
    // Read before the focus moves, as the selection to restore would be gone afterwards.
    SendMessageW(m_text.Hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The dialog manager selects an edit's whole text when it moves the focus there.
    m_text.Focus();
    m_text.Select(static_cast<int>(start), static_cast<int>(end));
}

// Replaces the selection by itself between the tags: with "Welt" selected in "Hallo Welt", offsets
// 6 to 10, the bold button gives "Hallo <b>Welt</b>".
void CSnippetCfgDlg::WrapSelectionInTag(const wchar_t* open, const wchar_t* close) {
    if (!HasCurrent()) return;
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(m_text.Hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The offsets count the control's own text with its CR LF. Current().text has no CR, so there
    // they would be off by one for each line before.
    const std::wstring whole = m_text.Text();
    // Keeps start <= end <= length, which substr needs: it throws when the start lies behind the
    // end of the text.
    start = std::min<DWORD>(start, static_cast<DWORD>(whole.size()));
    end = std::clamp<DWORD>(end, start, static_cast<DWORD>(whole.size()));
    const std::wstring opening = open;
    FocusText();
    const std::wstring wrapped = opening + whole.substr(start, end - start) + close;
    // TRUE makes the replacement undoable. The resulting EN_CHANGE leads to OnFieldChange, which
    // stores the text and refreshes the preview.
    SendMessageW(m_text.Hwnd(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wrapped.c_str()));
    // Without a selection the caret goes between the tags, ready for typing: at offset 6, "<b>"
    // puts it at 9.
    if (start == end) {
        const int caret = static_cast<int>(start + opening.size());
        m_text.Select(caret, caret);
        SendMessageW(m_text.Hwnd(), EM_SCROLLCARET, 0, 0);
    }
}

void CSnippetCfgDlg::OnPlaceholderMenu() {
    if (!HasCurrent()) return;
    fw::PopupMenu menu;
    // Command ids start at 1 because 0 means that the menu was closed without a choice.
    for (UINT i = 0; i < std::size(kSnippetPlaceholders); ++i)
        menu.AddItem(i + 1, kSnippetPlaceholders[i]);
    const UINT chosen = menu.TrackCommand(Hwnd(), BelowButton(kSnippetCfgPlaceholderId),
                                          TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON);
    if (chosen < 1 || chosen > std::size(kSnippetPlaceholders)) return;
    FocusText();
    SendMessageW(m_text.Hwnd(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kSnippetPlaceholders[chosen - 1]));
}

void CSnippetCfgDlg::OnFileMenu() {
    // The group entry and both exports read m_snippets, so the fields have to be in it first.
    StoreEditorFields();
    fw::PopupMenu menu;
    menu.AddItem(kSnippetFileImport, Tr(381));
    menu.AddItem(kSnippetFileExportAll, Tr(382), m_snippets.empty(), false);
    if (HasCurrent() && !Current().group.empty())
        menu.AddItem(kSnippetFileExportGroup, MenuText(fw::FormatText(Tr(383), {Current().group})));
    switch (menu.TrackCommand(Hwnd(), BelowButton(kSnippetCfgFileId), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON)) {
        case kSnippetFileImport:
            ImportSnippets();
            break;
        case kSnippetFileExportAll:
            ExportSnippets(false);
            break;
        case kSnippetFileExportGroup:
            ExportSnippets(true);
            break;
        default:
            break;
    }
}

// Writes the working list as it stands, whether applied or not; the checks of Apply do not run
// here.
void CSnippetCfgDlg::ExportSnippets(bool groupOnly) {
    const std::vector<Snippet> snippets =
        groupOnly && HasCurrent() ? SnippetsOfGroup(m_snippets, Current().group) : m_snippets;
    if (snippets.empty()) return;
    fw::FileDialogOptions options;
    options.defaultExtension = L"json";
    options.fileName = kExportFileName;
    options.filter = Tr(385);
    options.overwritePrompt = true;
    const std::optional<std::wstring> chosen = fw::ShowSaveFileDialog(Owner(), options);
    if (!chosen) return;
    // May add an extension: "liste.xml" becomes "liste.xml.json".
    const std::wstring path = SnippetExportPath(*chosen);
    // The save dialog asked about replacing the name the user gave, not this one.
    if (path != *chosen && PathExists(path) &&
        fw::ShowMessageBox(Owner(), fw::FormatText(Tr(487), {path}), Tr(0),
                           MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    if (WriteFileAtomic(path, SnippetExportText(path, snippets))) {
        fw::ShowMessageBox(Owner(), fw::FormatText(Tr(393), {snippets.size()}), Tr(0), MB_OK | MB_ICONINFORMATION);
    } else {
        fw::ShowMessageBox(Owner(), Tr(394), Tr(0), MB_OK | MB_ICONWARNING);
    }
}

// Merges a file into the working list. Up to the answer about duplicates, each way out leaves the
// list unchanged, and the record follows only with Apply.
void CSnippetCfgDlg::ImportSnippets() {
    fw::FileDialogOptions options;
    options.filter = Tr(384);
    options.fileMustExist = true;
    const std::vector<std::wstring> chosen = fw::ShowOpenFileDialog(Owner(), options);
    if (chosen.empty()) return;
    const std::wstring& path = chosen.front();
    std::wstring text;
    if (!ReadUtf8File(path, text)) {
        fw::ShowMessageBox(Owner(), Tr(386), Tr(0), MB_OK | MB_ICONWARNING);
        return;
    }
    std::vector<Snippet> imported;
    std::wstring reason;
    if (!ImportSnippetsFile(path, text, imported, reason)) {
        fw::ShowMessageBox(Owner(), Tr(387), Tr(0), MB_OK | MB_ICONWARNING);
        return;
    }
    // Duplicates are counted against the working list, so snippets added on this page but not yet
    // applied count too.
    const int mode = AskImportMode(static_cast<int>(imported.size()), CountDuplicateSnippets(m_snippets, imported));
    if (mode < 0) return;
    const MergeResult merged = MergeImportedSnippets(m_snippets, imported, mode);
    FillSnippetList();
    if (m_snippets.empty()) {
        SelectSnippet(-1);
    } else if (merged.added + merged.retitled >= 1) {
        SelectSnippet(static_cast<int>(m_snippets.size()) - 1);
    } else {
        // With replacements or skips alone the selection stays. The clamp turns -1, no snippet
        // before, into 0.
        SelectSnippet(std::clamp(m_current, 0, static_cast<int>(m_snippets.size()) - 1));
    }
    fw::ShowMessageBox(Owner(),
                       fw::FormatText(Tr(392), {merged.added, merged.replaced, merged.skipped, merged.retitled}), Tr(0),
                       MB_OK | MB_ICONINFORMATION);
}

int CSnippetCfgDlg::AskImportMode(int found, int duplicates) {
    const std::wstring message = fw::FormatText(Tr(388), {found, duplicates});
    // With no duplicates the merge modes need no choice, so a plain confirmation is enough.
    if (duplicates == 0)
        return fw::ShowMessageBox(Owner(), message, Tr(0), MB_OKCANCEL | MB_ICONQUESTION) == IDOK ? kMergeSkipDuplicates
                                                                                                  : -1;
    fw::TaskDialogOptions task;
    task.title = Tr(63);
    task.content = message;
    task.commonButtons = TDCBF_CANCEL_BUTTON;
    task.buttons = {{kSnippetImportReplace, Tr(389)}, {kSnippetImportSkip, Tr(390)}, {kSnippetImportKeepBoth, Tr(391)}};
    task.commandLinks = true;
    const fw::TaskDialogResult answer = fw::ShowTaskDialog(Owner(), task);
    if (answer.hr == E_NOINTERFACE) {
        // Without task dialogs: Yes and No stand for the two ways of keeping the imported snippets.
        const std::wstring question = message + L"\n" + Tr(389) + L" = Ja, " + Tr(391) + L" = Nein";
        switch (fw::ShowMessageBox(Owner(), question, Tr(0), MB_YESNOCANCEL | MB_ICONQUESTION)) {
            case IDYES:
                return kMergeReplaceExisting;
            case IDNO:
                return kMergeKeepBoth;
            default:
                return -1;
        }
    }
    // Any other failure to show the dialog counts as a cancel, so nothing is imported unasked.
    if (FAILED(answer.hr)) return -1;
    switch (answer.button) {
        case kSnippetImportReplace:
            return kMergeReplaceExisting;
        case kSnippetImportSkip:
            return kMergeSkipDuplicates;
        case kSnippetImportKeepBoth:
            return kMergeKeepBoth;
        default:
            return -1;
    }
}

bool CSnippetCfgDlg::Apply() {
    StoreEditorFields();
    // Checked before anything is written, so a refused list leaves the record as it was.
    const SnippetRefusal refusal = FindSnippetRefusal(m_snippets);
    if (refusal.index >= 0) {
        SelectSnippet(refusal.index);
        // Text 371 takes the clashing shortcut as its argument, the other text needs none.
        const std::wstring message =
            refusal.textId == 371 ? fw::FormatText(Tr(371), {m_snippets[static_cast<size_t>(refusal.index)].shortcut})
                                  : std::wstring(Tr(refusal.textId));
        fw::ShowMessageBox(Owner(), message, Tr(0), MB_OK | MB_ICONWARNING);
        return false;
    }
    // Has to follow the check: it fills an empty text with the title, which is known to be
    // non-empty by then.
    PrepareSnippetsForText(m_snippets);
    m_record.snippetText = SnippetsToText(m_snippets);
    const int mode = m_modes.Selected();
    // No chosen row counts as row 0, "copy".
    m_record.snippetMode = kModes[mode >= 0 && mode < 3 ? mode : 0];
    m_record.snippetClearSec = static_cast<int>(ParseClearSeconds(fw::WindowText(Item(kSnippetCfgClearId))));
    return true;
}

// Edit and combo box notifications are sorted out first, button clicks after them. The id is
// tested before the code because the meaning of a code depends on the kind of control.
bool CSnippetCfgDlg::OnCommand(int id, int code, HWND control) {
    switch (id) {
        case kSnippetCfgTitleId:
        case kSnippetCfgShortcutId:
        case kSnippetCfgKeywordsId:
        case kSnippetCfgTextId:
            if (code != EN_CHANGE) break;
            OnFieldChange();
            return true;
        case kSnippetCfgGroupId:
            if (code == CBN_EDITCHANGE) {
                OnFieldChange();
                return true;
            }
            if (code == CBN_SELCHANGE) {
                OnGroupSelChange();
                return true;
            }
            break;
        default:
            break;
    }
    // Other codes of the edit and group fields, such as a focus change, end up here too and go to
    // the base class.
    if (code != BN_CLICKED) return CAreaPage::OnCommand(id, code, control);
    switch (id) {
        case kSnippetCfgFavoriteId:
        case kSnippetCfgProtectedId:
            OnFieldChange();
            return true;
        case kSnippetCfgHtmlId:
            OnHtmlToggle();
            return true;
        case kSnippetCfgNewId:
            OnNewSnippet();
            return true;
        case kSnippetCfgDuplicateId:
            OnDuplicateSnippet();
            return true;
        case kSnippetCfgDeleteId:
            OnDeleteSnippet();
            return true;
        case kSnippetCfgUpId:
            MoveSnippet(-1);
            return true;
        case kSnippetCfgDownId:
            MoveSnippet(1);
            return true;
        case kSnippetCfgPlaceholderId:
            OnPlaceholderMenu();
            return true;
        case kSnippetCfgFileId:
            OnFileMenu();
            return true;
        case kSnippetCfgBoldId:
            WrapSelectionInTag(L"<b>", L"</b>");
            return true;
        case kSnippetCfgItalicId:
            WrapSelectionInTag(L"<i>", L"</i>");
            return true;
        case kSnippetCfgUnderlineId:
            WrapSelectionInTag(L"<u>", L"</u>");
            return true;
        default:
            return CAreaPage::OnCommand(id, code, control);
    }
}

INT_PTR CSnippetCfgDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && lp) {
        const auto& header = *reinterpret_cast<const NMHDR*>(lp);
        if (header.idFrom == kSnippetCfgListId && header.code == LVN_ITEMCHANGED) {
            // The cast holds because LVN_ITEMCHANGED comes with an NMLISTVIEW, whose first member
            // is the NMHDR tested above.
            OnSelectSnippet(*reinterpret_cast<const NMLISTVIEW*>(lp));
            return TRUE;
        }
    }
    return CAreaPage::OnMessage(msg, wp, lp);
}

ContentPage CreateSnippetsPage(AreaCfg& record) {
    auto page = std::make_unique<CSnippetCfgDlg>(record);
    // Taken before the move empties the pointer. The page object itself stays where it is, so the
    // callback works as long as the page lives and must not be called later.
    CSnippetCfgDlg* raw = page.get();
    return {std::move(page), [raw] { return raw->Apply(); }};
}

}  // namespace korv
