/*
 * Filters a snapshot of the index by the typed words and turns selected rows into files or
 * references. InitControls must run first: it takes the snapshot and sizes the icon cache to it.
 * Refill then maps visible rows to snapshot positions in m_rows, and drawing, icon lookup and
 * Create all go through that mapping. The page holds on to its snapshot, so an index published
 * later does not shift the positions under an open page.
 */
#include "dialogs/main/FindEntryPage.h"

#include "core/Log.h"
#include "core/Texts.h"
#include "dialogs/main/EntryFiles.h"
#include "dialogs/main/EntryMatch.h"
#include "dialogs/main/NewEntryDlg.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "fw/ShellIcon.h"
#include "fw/WindowText.h"

#include <shellapi.h>

#include <algorithm>

namespace korv {

namespace {

// Kept apart from -1, which records a lookup that found no icon and is not to be repeated.
constexpr int kIconNotLookedUp = -2;

// The small system icon of a shell item named by its parsing name.
int ShellNameIconIndex(const std::wstring& name) {
    PIDLIST_ABSOLUTE items = ParseShellName(name);
    if (!items) return -1;
    SHFILEINFOW info{};
    // SHGFI_PIDL makes the function read its first argument as an item list instead of a path,
    // hence the cast.
    const DWORD_PTR found = SHGetFileInfoW(reinterpret_cast<LPCWSTR>(items), 0, &info, sizeof(info),
                                           SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    CoTaskMemFree(items);
    return found ? info.iIcon : -1;
}

}  // namespace

std::wstring CFindEntryPage::Title() const { return Tr(311); }

std::vector<int> CFindEntryPage::ControlIds() const {
    return {kFindLabelId, kFindQueryId, kFindListId, kFindCountId, kFindOwnShortcutId};
}

void CFindEntryPage::InitControls(CNewEntryDlg& dialog) {
    SetDlgItemTextW(dialog.Hwnd(), kFindLabelId, Tr(312));
    SetDlgItemTextW(dialog.Hwnd(), kFindOwnShortcutId, Tr(314));
    m_list.Attach(dialog.Hwnd(), kFindListId);
    m_list.SetExtendedStyle(LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
    // The template marks the list's image lists as shared: it never destroys the system's.
    SendMessageW(m_list.Hwnd(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(fw::SmallSystemImageList()));
    // FillRowInfo picks its text by column number, so the order here must stay name, source, path.
    m_list.AddColumn(Tr(13), 0);
    m_list.AddColumn(Tr(313), 0);
    m_list.AddColumn(Tr(305), 0);
    m_list.SizeColumnsToClient({45, 22, 33});

    if (const EntrySnapshotSource& source = EntrySnapshotSeam::Current()) {
        m_snapshot = source();
    } else {
        // The build has to be started before the snapshot is taken: until a first list is
        // published, Snapshot waits only for a running build and otherwise returns an empty list.
        EntryIndex::Instance().StartRebuild();
        m_snapshot = EntryIndex::Instance().Snapshot();
    }
    // A source may return null, while the code below dereferences the pointer without a check.
    if (!m_snapshot) m_snapshot = std::make_shared<const EntryList>();
    // Indexed by snapshot position, not by row, so icons already looked up stay valid when the
    // rows change.
    m_icons.assign(m_snapshot->size(), kIconNotLookedUp);
    Refill(dialog);
}

void CFindEntryPage::OnShow(CNewEntryDlg& dialog) { SetFocus(dialog.Item(kFindQueryId)); }

void CFindEntryPage::Refill(CNewEntryDlg& dialog) {
    const std::vector<std::wstring> words = SearchWords(fw::WindowText(dialog.Item(kFindQueryId)));
    m_rows.clear();
    size_t matches = 0;
    for (size_t i = 0; i < m_snapshot->size(); ++i) {
        // Both sides are in lower case already: searchText through de-duplication, the words
        // through SearchWords.
        if (!ContainsAllWords((*m_snapshot)[i].searchText, words)) continue;
        // Counting goes on past the row limit. With 1200 matches, m_rows stops at 500 and the
        // count line reports 1200, followed by " (500)".
        ++matches;
        if (m_rows.size() < kMaxFindRows) m_rows.push_back(i);
    }
    // The list holds no rows of its own (owner data): it asks for the texts
    // and the icon of each row it draws, so a refill inserts nothing.
    m_list.ResetVirtualRows(static_cast<int>(m_rows.size()));

    std::wstring count = fw::FormatText(Tr(306), {matches});
    if (matches > m_rows.size()) count += L" (" + std::to_wstring(m_rows.size()) + L")";
    SetDlgItemTextW(dialog.Hwnd(), kFindCountId, count.c_str());
    dialog.UpdateAddButton();
}

bool CFindEntryPage::OnCommand(CNewEntryDlg& dialog, int id, int code) {
    if (id != kFindQueryId || code != EN_CHANGE) return false;
    Refill(dialog);
    return true;
}

int CFindEntryPage::IconOfRow(int row) {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return I_IMAGENONE;
    const size_t index = m_rows[static_cast<size_t>(row)];
    // A reference, so the lookup below is stored in the cache.
    int& icon = m_icons[index];
    if (icon == kIconNotLookedUp) {
        const FoundEntry& entry = (*m_snapshot)[index];
        icon = entry.shellTarget.empty() ? fw::SmallSystemIconIndex(entry.path) : ShellNameIconIndex(entry.shellTarget);
        // Folds other negative results into -1; a -2 would equal kIconNotLookedUp and start the
        // lookup again at each drawing.
        if (icon < 0) icon = -1;
    }
    return icon >= 0 ? icon : I_IMAGENONE;
}

void CFindEntryPage::FillRowInfo(LVITEMW& item) {
    if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= m_rows.size()) return;
    // The icon is looked up only when the list asks for an image, which spares the cost for rows
    // that are not drawn.
    if (item.mask & LVIF_IMAGE) item.iImage = item.iSubItem == 0 ? IconOfRow(item.iItem) : I_IMAGENONE;
    const FoundEntry& entry = (*m_snapshot)[m_rows[static_cast<size_t>(item.iItem)]];
    fw::ListView::FillDispText(item, item.iSubItem == 0 ? entry.name : item.iSubItem == 1 ? entry.source : entry.path);
}

bool CFindEntryPage::OnNotify(CNewEntryDlg& dialog, const NMHDR& header, LRESULT& result) {
    if (header.idFrom != static_cast<UINT_PTR>(kFindListId)) return false;
    switch (header.code) {
        case NM_DBLCLK:
            result = 0;
            dialog.OnOK();
            return true;
        // An owner-data list reports a state change over a range of rows with LVN_ODSTATECHANGED,
        // so both codes must refresh the button.
        case LVN_ITEMCHANGED:
        case LVN_ODSTATECHANGED:
            result = 0;
            dialog.UpdateAddButton();
            return true;
        case LVN_GETDISPINFOW:
            result = 0;
            // The list reads its answer from this same structure, so it has to be written although
            // the header arrives as const.
            FillRowInfo(const_cast<LVITEMW&>(reinterpret_cast<const NMLVDISPINFOW&>(header).item));
            return true;
        default:
            return false;
    }
}

bool CFindEntryPage::CanCreate(CNewEntryDlg&) { return m_list.Selected() >= 0; }

// Rows are handled independently: if the second of three fails, a message names it, the other two
// are still added and the result is true.
bool CFindEntryPage::Create(CNewEntryDlg& dialog, std::vector<std::wstring>& created) {
    const bool ownShortcut = IsDlgButtonChecked(dialog.Hwnd(), kFindOwnShortcutId) == BST_CHECKED;
    for (int row : m_list.SelectedItems()) {
        if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) continue;
        const FoundEntry& entry = (*m_snapshot)[m_rows[static_cast<size_t>(row)]];
        // Without a need for its own file, the entry's existing path is handed over as it is and
        // nothing is written.
        if (!NeedsOwnFile(entry, ownShortcut)) {
            created.push_back(entry.path);
            continue;
        }
        const std::wstring path = CreateEntryFile(entry, dialog.TargetFolder());
        if (!path.empty()) {
            Log::Write(Log::kInfo, L"Verknüpfung angelegt: " + path);
            created.push_back(path);
            continue;
        }
        Log::Write(Log::kWarn, L"Verknüpfung nicht anlegbar: " + entry.path);
        fw::ShowMessageBox(dialog.Hwnd(), fw::FormatText(Tr(316), {entry.name}), fw::WindowText(dialog.Hwnd()),
                           MB_OK | MB_ICONWARNING);
    }
    return !created.empty();
}

}  // namespace korv
