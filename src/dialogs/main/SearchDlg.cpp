/*
 * Drives a search window over a virtual list. Changing the query edit runs Search, which has
 * m_results compute the matches; ShowResults then resets the icon cache of the notes, the list's
 * row count, the count line and the buttons. While drawing, the list asks back through WM_NOTIFY,
 * and FillRowInfo answers from m_results, so the results and the caches indexed by them have to
 * change together. Icons come in small rounds, the next one started by a posted message. Opening
 * starts files at once, queues notes as requests and ends the dialog.
 */
#include "dialogs/main/SearchDlg.h"

#include "core/DialogTheme.h"
#include "core/Log.h"
#include "core/Popups.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/ShellIcon.h"
#include "fw/WindowText.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace korv {

namespace {

// Must differ from whatever LookUpIcon returns: indexes from 0 up, or I_IMAGENONE, which is -2. A
// failed lookup is thus cached like a found icon and not repeated at the next drawing.
constexpr int kIconUnknown = -3;
constexpr int kOpenFailedToastMs = 6000;

int LookUpIcon(const std::wstring& path) {
    const int index = fw::SmallSystemIconIndex(path);
    return index >= 0 ? index : I_IMAGENONE;
}

}  // namespace

CSearchDlg::CSearchDlg(std::vector<SearchItem> items, SearchShowArea showArea, HWND parent,
                       SearchMoreResults moreResults)
    : CSearchDlg(MakeSearchRowSet(std::move(items)), std::move(showArea), parent, std::move(moreResults)) {}

// m_itemIcons takes its size from m_results, as rows has been moved away by then. This relies on
// m_results being declared before m_itemIcons in the class, since members are initialised in that
// order.
CSearchDlg::CSearchDlg(std::shared_ptr<const SearchRowSet> rows, SearchShowArea showArea, HWND parent,
                       SearchMoreResults moreResults)
    : fw::Dialog(fw::DialogTemplate::FromResource(kSearchDialog)),
      m_parent(parent),
      m_results(std::move(rows)),
      m_showArea(std::move(showArea)),
      m_moreResults(std::move(moreResults)),
      m_itemIcons(m_results.Items().size(), kIconUnknown) {}

bool CSearchDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), Tr(299));
    SetDlgItemTextW(Hwnd(), kSearchQueryLabelId, Tr(300));
    SetDlgItemTextW(Hwnd(), IDOK, Tr(301));
    SetDlgItemTextW(Hwnd(), kSearchShowAreaId, Tr(302));
    SetDlgItemTextW(Hwnd(), kSearchOpenFolderId, Tr(303));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(199));
    m_list.Attach(Hwnd(), kSearchListId);
    m_list.SetExtendedStyle(LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
    // LookUpIcon yields positions in the system's image list, so the rows show the right icons
    // only with that same list attached here.
    SendMessageW(m_list.Hwnd(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(fw::SmallSystemImageList()));
    m_list.AddColumn(Tr(13), 0);
    m_list.AddColumn(Tr(304), 0);
    m_list.AddColumn(Tr(305), 0);
    // Needs the attached list and its columns. It fills the window before the user types: with an
    // empty query edit the rows are listed up to the limit of m_results.
    Search();
    DialogThemeOptions theme;
    theme.titleIds = {kSearchQueryLabelId};
    theme.mutedIds = {kSearchCountId};
    ApplyDialogTheme(this, theme);
    // Once the theme has drawn the list's frame: the widths share its final
    // client width.
    m_list.SizeColumnsToClient({36, 24, 40});
    if (HWND query = Item(kSearchQueryId)) SetFocus(query);
    // False keeps the focus just given to the query edit; true would let the dialog manager set
    // its default focus.
    return false;
}

void CSearchDlg::Search() {
    // Kept beyond this call: MoreResultsChanged repeats the search with it, and OnOK hands it on
    // with the opened notes.
    m_query = fw::WindowText(Item(kSearchQueryId));
    m_results.Search(m_query, m_moreResults);
    ShowResults();
}

void CSearchDlg::ShowResults() {
    // Must come before FillList, whose refill can make the list ask for icons by note index. The
    // notes are new after a search, so their old icons no longer fit; those of the items stay
    // valid until JoinRows.
    m_noteIcons.assign(m_results.NoteResults().size(), kIconUnknown);
    FillList();
    std::wstring count = fw::FormatText(Tr(306), {m_results.Matches()});
    // With 1200 matches and 500 rows shown, " (500)" follows the count text.
    if (m_results.ShownCount() < m_results.Matches()) count += L" (" + std::to_wstring(m_results.ShownCount()) + L")";
    SetDlgItemTextW(Hwnd(), kSearchCountId, count.c_str());
    UpdateButtons();
}

// New rows shift the meaning of the item indexes, so the icon cache starts afresh. Before the
// window exists the rows are just stored, and OnInitDialog searches them.
void CSearchDlg::JoinRows(std::shared_ptr<const SearchRowSet> rows) {
    m_results.SetRows(std::move(rows));
    m_itemIcons.assign(m_results.Items().size(), kIconUnknown);
    if (Hwnd()) Search();
}

std::vector<std::wstring> CSearchDlg::ShownKeys() const {
    std::vector<std::wstring> keys;
    keys.reserve(m_results.ShownCount());
    for (size_t row = 0; row < m_results.ShownCount(); ++row) {
        const SearchItem& item = m_results.Shown(row);
        keys.push_back(item.path + L"\n" + item.noteId + L"\n" + item.location);
    }
    return keys;
}

std::vector<std::wstring> CSearchDlg::ShownLooks(size_t rows) const {
    std::vector<std::wstring> looks;
    rows = std::min(rows, m_results.ShownCount());
    looks.reserve(rows);
    for (size_t row = 0; row < rows; ++row) {
        const SearchItem& item = m_results.Shown(row);
        looks.push_back(item.name + L"\n" + item.areaTitle + L"\n" + item.location + L"\n" + item.path);
    }
    return looks;
}

void CSearchDlg::MoreResultsChanged() {
    if (!Hwnd()) return;
    // Taken before the search, which overwrites the results. The match count is compared too,
    // because above the row limit it can change while the shown rows stay equal. If neither
    // differs, m_noteIcons may stay: the same items match, so there are as many notes as before,
    // and equal keys mean equal paths for the shown ones.
    const std::vector<std::wstring> before = ShownKeys();
    const size_t matches = m_results.Matches();
    m_results.Search(m_query, m_moreResults);
    if (ShownKeys() != before || m_results.Matches() != matches) ShowResults();
}

void CSearchDlg::FillList() {
    // The list holds no rows of its own: it asks for the texts and icons of
    // those it draws, so a refill costs the same for 5 rows as for 500, and
    // there is nothing to hold its redrawing back for. The buttons follow
    // once, after it.
    m_refilling = true;
    // A new result starts with a full round of lookups, whatever the last drawing used up.
    m_iconBudget = kIconsPerPass;
    const LRESULT page = SendMessageW(m_list.Hwnd(), LVM_GETCOUNTPERPAGE, 0, 0);
    // The page counts rows that fit in full; two more cover a row partly in view. A page of 12
    // compares rows 0 to 13.
    std::vector<std::wstring> topRows = ShownLooks(static_cast<size_t>(std::max<LRESULT>(page, 0)) + 2);
    // Has to be read before ResetVirtualRows sets the new count. Equal top rows with another total
    // still need a redraw.
    const bool same = topRows == m_topRows && m_list.Count() == static_cast<int>(m_results.ShownCount());
    m_topRows = std::move(topRows);
    m_list.ResetVirtualRows(static_cast<int>(m_results.ShownCount()), !same);
    m_refilling = false;
}

int CSearchDlg::FirstSelectedRow() const {
    const int row = m_list.Selected();
    // The list keeps its old row count until the refill, so its row may lie beyond the current
    // results. After this check a result other than -1 can go straight to Shown.
    return row >= 0 && static_cast<size_t>(row) < m_results.ShownCount() ? row : -1;
}

void CSearchDlg::UpdateButtons() const {
    const int row = FirstSelectedRow();
    const bool selected = row >= 0;
    EnableWindow(Item(IDOK), selected);
    EnableWindow(Item(kSearchOpenFolderId), selected);
    // The test of selected comes first, as row -1 would turn into a huge index.
    EnableWindow(Item(kSearchShowAreaId), selected && !m_results.Shown(static_cast<size_t>(row)).areaId.empty());
}

// Also reached by a double click on the list. Without a valid selected row the dialog stays open.
// A file that fails to open is reported in a toast and does not stop the rest.
void CSearchDlg::OnOK() {
    std::vector<size_t> rows;
    for (int row : m_list.SelectedItems())
        if (row >= 0 && static_cast<size_t>(row) < m_results.ShownCount()) rows.push_back(static_cast<size_t>(row));
    if (rows.empty()) return;
    for (size_t row : rows) {
        const SearchItem& item = m_results.Shown(row);
        if (!item.noteId.empty()) {
            m_noteRequests.push_back(NoteOpenRequest{item.areaId, item.noteId, m_query});
            continue;
        }
        if (!ShellOpen({Hwnd(), L"open", item.path})) {
            // Read at once, since writing the log may replace the thread's last error.
            const DWORD error = GetLastError();
            Log::Write(Log::kWarn, L"Öffnen fehlgeschlagen: " + item.path);
            ShowToast(OpenFailureText(item.name, error), L"", {}, kOpenFailedToastMs);
        }
    }
    End(IDOK);
}

void CSearchDlg::OnShowArea() const {
    const int row = FirstSelectedRow();
    if (row < 0 || !m_showArea) return;
    const std::wstring& areaId = m_results.Shown(static_cast<size_t>(row)).areaId;
    if (!areaId.empty()) m_showArea(areaId);
}

void CSearchDlg::OnOpenFolder() const {
    const int row = FirstSelectedRow();
    if (row < 0) return;
    ShellOpen({Hwnd(), kShellVerbSelect, m_results.Shown(static_cast<size_t>(row)).path});
}

bool CSearchDlg::OnCommand(int id, int code, HWND control) {
    if (id == kSearchQueryId && code == EN_CHANGE) {
        Search();
        return true;
    }
    if (code == BN_CLICKED && id == kSearchShowAreaId) {
        OnShowArea();
        return true;
    }
    if (code == BN_CLICKED && id == kSearchOpenFolderId) {
        OnOpenFolder();
        return true;
    }
    return fw::Dialog::OnCommand(id, code, control);
}

int CSearchDlg::IconOfRow(size_t row) {
    if (row >= m_results.ShownCount()) return I_IMAGENONE;
    const size_t index = m_results.ShownIndex(row);
    // Items and notes have separate caches. With 40 items, index 42 means entry 2 of m_noteIcons.
    int& cached = m_results.IsItemRow(row) ? m_itemIcons[index] : m_noteIcons[index - m_results.Items().size()];
    if (cached != kIconUnknown) return cached;
    // The row stays kIconUnknown in the cache, so it is looked up when asked for again. The flag
    // keeps several waiting rows down to one message; if posting fails it stays false and the next
    // row tries again.
    if (m_iconBudget <= 0) {
        // The rest of the rows in view get theirs in the next round.
        if (!m_moreIconsPosted && Hwnd()) m_moreIconsPosted = PostMessageW(Hwnd(), kMsgMoreIcons, 0, 0) != FALSE;
        return I_IMAGENONE;
    }
    --m_iconBudget;
    cached = LookUpIcon(m_results.Shown(row).path);
    return cached;
}

void CSearchDlg::FillRowInfo(LVITEMW& item) {
    if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= m_results.ShownCount()) return;
    const size_t row = static_cast<size_t>(item.iItem);
    // The lookup runs only when the list wants an image for the first column, so requests for text
    // use up no budget.
    if (item.mask & LVIF_IMAGE) item.iImage = item.iSubItem == 0 ? IconOfRow(row) : I_IMAGENONE;
    const SearchItem& shown = m_results.Shown(row);
    const std::wstring& location = shown.location.empty() ? shown.path : shown.location;
    fw::ListView::FillDispText(item, item.iSubItem == 0 ? shown.name : item.iSubItem == 1 ? shown.areaTitle : location);
}

INT_PTR CSearchDlg::OnNotify(const NMHDR& header) {
    if (header.idFrom != kSearchListId) return FALSE;
    switch (header.code) {
        case LVN_GETDISPINFOW:
            // The list reads the answer from its own structure, so the const of the header has to
            // be cast away to write into it.
            FillRowInfo(const_cast<LVITEMW&>(reinterpret_cast<const NMLVDISPINFOW&>(header).item));
            return TRUE;
        case LVN_ITEMCHANGED:
        // A virtual list reports a change over a range of rows, such as a Shift selection, with
        // this code.
        case LVN_ODSTATECHANGED:
            if (!m_refilling) UpdateButtons();
            return TRUE;
        case NM_DBLCLK:
            OnOK();
            return TRUE;
        default:
            return FALSE;
    }
}

INT_PTR CSearchDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && lp) return OnNotify(*reinterpret_cast<const NMHDR*>(lp));
    if (msg == kMsgMoreIcons) {
        // Cleared before the redraw, so that rows still without an icon can post the next round.
        // With 14 new rows in view, the first drawing looks up 6, this round 6 and the next 2.
        m_moreIconsPosted = false;
        m_iconBudget = kIconsPerPass;
        // The rows in view ask for their icons again.
        const int top = static_cast<int>(SendMessageW(m_list.Hwnd(), LVM_GETTOPINDEX, 0, 0));
        const int page = static_cast<int>(SendMessageW(m_list.Hwnd(), LVM_GETCOUNTPERPAGE, 0, 0));
        SendMessageW(m_list.Hwnd(), LVM_REDRAWITEMS, top, top + page);
        return TRUE;
    }
    return fw::Dialog::OnMessage(msg, wp, lp);
}

}  // namespace korv
