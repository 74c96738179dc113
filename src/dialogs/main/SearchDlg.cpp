#include "dialogs/main/SearchDlg.h"

#include "core/DialogTheme.h"
#include "core/Log.h"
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

constexpr int kIconUnknown = -3;

void SetRowState(HWND list, int row, UINT state) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = state;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

int LookUpIcon(const std::wstring& path) {
    const int index = fw::SmallSystemIconIndex(path);
    return index >= 0 ? index : I_IMAGENONE;
}

}  // namespace

CSearchDlg::CSearchDlg(std::vector<SearchItem> items, SearchShowArea showArea, HWND parent,
                       SearchMoreResults moreResults)
    : fw::Dialog(fw::DialogTemplate::FromResource(kSearchDialog)),
      m_parent(parent),
      m_results(std::move(items)),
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
    SendMessageW(m_list.Hwnd(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(fw::SmallSystemImageList()));
    m_list.AddColumn(Tr(13), 0);
    m_list.AddColumn(Tr(304), 0);
    m_list.AddColumn(Tr(305), 0);
    Search();
    DialogThemeOptions theme;
    theme.titleIds = {kSearchQueryLabelId};
    theme.mutedIds = {kSearchCountId};
    ApplyDialogTheme(this, theme);
    // Once the theme has drawn the list's frame: the widths share its final
    // client width.
    SizeColumns();
    if (HWND query = Item(kSearchQueryId)) SetFocus(query);
    return false;
}

void CSearchDlg::SizeColumns() const {
    RECT client{};
    GetClientRect(m_list.Hwnd(), &client);
    const int w = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL);
    m_list.SetColumnWidth(0, w * 36 / 100);
    m_list.SetColumnWidth(1, w * 24 / 100);
    m_list.SetColumnWidth(2, w * 40 / 100);
}

void CSearchDlg::Search() {
    m_query = fw::WindowText(Item(kSearchQueryId));
    m_results.Search(m_query, m_moreResults);
    m_noteIcons.assign(m_results.NoteResults().size(), kIconUnknown);
    FillList();
    std::wstring count = fw::FormatText(Tr(306), {m_results.Matches()});
    if (m_results.ShownCount() < m_results.Matches()) count += L" (" + std::to_wstring(m_results.ShownCount()) + L")";
    SetDlgItemTextW(Hwnd(), kSearchCountId, count.c_str());
    UpdateButtons();
}

void CSearchDlg::FillList() const {
    HWND list = m_list.Hwnd();
    if (!list) return;
    // The list holds no rows of its own: it asks for the texts and icons of
    // those it draws, so a refill costs the same for 5 rows as for 500, and
    // there is nothing to hold its redrawing back for. The selection is
    // cleared row by row: a change for all rows at once goes through every one.
    for (int row : m_list.SelectedItems())
        SetRowState(list, row, 0);
    // Setting the count redoes the scroll bars even when it stays (often at 500).
    const int count = static_cast<int>(m_results.ShownCount());
    if (m_list.Count() != count) SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOSCROLL);
    if (m_results.ShownCount() > 0) {
        SetRowState(list, 0, LVIS_SELECTED | LVIS_FOCUSED);
        SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
    }
    InvalidateRect(list, nullptr, TRUE);
}

int CSearchDlg::FirstSelectedRow() const {
    const int row = m_list.Selected();
    return row >= 0 && static_cast<size_t>(row) < m_results.ShownCount() ? row : -1;
}

void CSearchDlg::UpdateButtons() const {
    const int row = FirstSelectedRow();
    const bool selected = row >= 0;
    EnableWindow(Item(IDOK), selected);
    EnableWindow(Item(kSearchOpenFolderId), selected);
    EnableWindow(Item(kSearchShowAreaId), selected && !m_results.Shown(static_cast<size_t>(row)).areaId.empty());
}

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
        if (!ShellOpen({Hwnd(), L"open", item.path})) Log::Write(Log::kWarn, L"Öffnen fehlgeschlagen: " + item.path);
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
    int& cached = m_results.IsItemRow(row) ? m_itemIcons[index] : m_noteIcons[index - m_results.Items().size()];
    if (cached == kIconUnknown) cached = LookUpIcon(m_results.Shown(row).path);
    return cached;
}

void CSearchDlg::FillRowInfo(LVITEMW& item) {
    if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= m_results.ShownCount()) return;
    const size_t row = static_cast<size_t>(item.iItem);
    if (item.mask & LVIF_IMAGE) item.iImage = item.iSubItem == 0 ? IconOfRow(row) : I_IMAGENONE;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const SearchItem& shown = m_results.Shown(row);
        const std::wstring& location = shown.location.empty() ? shown.path : shown.location;
        const std::wstring& text = item.iSubItem == 0 ? shown.name : item.iSubItem == 1 ? shown.areaTitle : location;
        const size_t n = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
        text.copy(item.pszText, n);
        item.pszText[n] = L'\0';
    }
}

INT_PTR CSearchDlg::OnNotify(const NMHDR& header) {
    if (header.idFrom != kSearchListId) return FALSE;
    switch (header.code) {
        case LVN_GETDISPINFOW:
            FillRowInfo(const_cast<LVITEMW&>(reinterpret_cast<const NMLVDISPINFOW&>(header).item));
            return TRUE;
        case LVN_ITEMCHANGED:
        case LVN_ODSTATECHANGED:
            UpdateButtons();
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
    return fw::Dialog::OnMessage(msg, wp, lp);
}

}  // namespace korv
