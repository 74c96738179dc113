/*
 * Shows the areas that the list callback delivers, filtered, and turns clicks into a callback or
 * the end of the dialog. The shared state is m_rows: RefreshList rebuilds it together with the
 * list control, and the selection, the column widths and the button states are read from it. Area
 * actions run through ActOnSelection or OnDelete, which refresh the list afterwards. A kind
 * button, the settings button and a menu command store their result first and then end the dialog.
 * The list must be attached and have its columns before the first refresh.
 */
#include "dialogs/main/HubDlg.h"

#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "dialogs/main/NewAreaTypeDlg.h"
#include "fw/Dpi.h"
#include "fw/WindowText.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace korv {

namespace {

constexpr int kMinNameColumnWidth = 60;  // pixels
// A cell's margins around its text (the header's are 8 on either side), at 96 dpi.
constexpr int kCellPadding = 16;

// Wide enough for each of the texts with the cell's margins.
int FittedWidth(const fw::ListView& list, const std::vector<std::wstring>& texts, UINT dpi) {
    // Starting at 0, an empty set of texts gives 0. A text 50 pixels wide needs 66 at 96 dpi; at
    // 144 dpi the margin grows from 16 to 24.
    int width = 0;
    for (const std::wstring& text : texts)
        width = std::max(width, list.StringWidth(text) + fw::ScaleForDpi(kCellPadding, dpi));
    return width;
}

bool PassesFilter(const HubItem& item, const std::wstring& filter) {
    if (filter.empty()) return true;
    // The filter has to arrive in lower case, as just the row's text is lowered here. The line
    // breaks keep a filter from matching across the end of the title and the start of the kind.
    const std::wstring text = ToLower(item.title + L"\n" + KindDisplayName(item.kind) + L"\n" + HubStatusText(item));
    return text.find(filter) != std::wstring::npos;
}

}  // namespace

std::wstring HubStatusText(const HubItem& item) {
    // Hidden is tested first, so an item with both flags set reads as hidden.
    if (item.hidden) return Tr(559);
    return Tr(item.offScreen ? 558 : 557);
}

CHubDlg::CHubDlg(ListItems listItems, AreaAction show, DeleteAction deleteArea, HWND parent)
    : fw::Dialog(fw::DialogTemplate::FromResource(kHubDialog)),
      m_parent(parent),
      m_listItems(std::move(listItems)),
      m_show(std::move(show)),
      m_deleteArea(std::move(deleteArea)) {}

bool CHubDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), Tr(0));
    SetDlgItemTextW(Hwnd(), kHubNewAreaTitleId, Tr(182));
    CaptionKindButtons(Hwnd());
    SetDlgItemTextW(Hwnd(), kHubListTitleId, Tr(197));
    SetDlgItemTextW(Hwnd(), kHubFilterLabelId, Tr(555));
    SetDlgItemTextW(Hwnd(), kHubHintId, Tr(201));
    SetDlgItemTextW(Hwnd(), kHubShowId, Tr(198));
    SetDlgItemTextW(Hwnd(), kHubBringToPointerId, Tr(560));
    SetDlgItemTextW(Hwnd(), kHubResetPositionId, Tr(561));
    SetDlgItemTextW(Hwnd(), kHubHideId, Tr(268));
    SetDlgItemTextW(Hwnd(), kHubDeleteId, Tr(10));
    SetDlgItemTextW(Hwnd(), kHubMoreId, Tr(554));
    SetDlgItemTextW(Hwnd(), kHubSettingsId, Tr(213));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(199));
    m_list.Attach(Hwnd(), kHubListId);
    m_list.SetExtendedStyle(LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
    // The zero widths are placeholders until SizeColumns measures the texts.
    m_list.AddColumn(Tr(13), 0);
    m_list.AddColumn(Tr(200), 0);
    m_list.AddColumn(Tr(556), 0);
    RefreshList();
    DialogThemeOptions theme;
    theme.titleIds = {kHubNewAreaTitleId, kHubListTitleId};
    theme.headingIds = {kKindHeadingFirstId, kKindHeadingFirstId + 1, kKindHeadingLastId};
    theme.mutedIds = {kHubHintId, kHubFilterLabelId};
    ApplyDialogTheme(this, theme);
    // Once the theme has drawn the list's frame: the name column takes the
    // rest of its final client width.
    SizeColumns();
    return true;
}

void CHubDlg::SizeColumns() const {
    const UINT dpi = fw::DpiOf(Hwnd());
    // Each set starts with the column's heading, so the headings count in the measuring and an
    // empty list still gets usable widths.
    std::vector<std::wstring> names{Tr(13)};
    std::vector<std::wstring> types{Tr(200)};
    std::vector<std::wstring> states{Tr(556)};
    for (const HubItem& row : m_rows) {
        names.push_back(row.title);
        types.push_back(KindDisplayName(row.kind));
        states.push_back(HubStatusText(row));
    }
    RECT client{};
    GetClientRect(m_list.Hwnd(), &client);
    // Room for the vertical scroll bar is set aside whether or not it shows, so the columns still
    // fit once the list grows long enough to need it.
    const int width = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL);
    // Type and status show whole beside the name as far as the row has room;
    // where it has too little the name keeps up to a third of it and the two
    // share the rest by what they need.
    int type = FittedWidth(m_list, types, dpi);
    int status = FittedWidth(m_list, states, dpi);
    const int name = std::min(FittedWidth(m_list, names, dpi), width / 3);
    const int rest = width - name;
    // Example: width 300 and a name needing 200 give name 100 and rest 200. If type needs 150 and
    // status 100, type gets 200 * 150 / 250 = 120 and status the remaining 80. Taking status as
    // the remainder loses no pixel to rounding. The second test matters when width is negative:
    // rest is then negative too, and a sum of 0 would be the divisor.
    if (type + status > rest && type + status > 0) {
        const int shared = std::max(0, rest);
        type = MulDiv(shared, type, type + status);
        status = shared - type;
    }
    m_list.SetColumnWidth(0, std::max(kMinNameColumnWidth, width - type - status));
    m_list.SetColumnWidth(1, type);
    m_list.SetColumnWidth(2, status);
}

void CHubDlg::RefreshList() {
    const HubItem* selected = SelectedRow();
    // The id is copied because the pointer leads into m_rows, which is replaced further down.
    const std::wstring keep = selected ? selected->id : std::wstring();
    const std::wstring filter = ToLower(fw::WindowText(Item(kHubFilterId)));
    std::vector<HubItem> items = m_listItems ? m_listItems() : std::vector<HubItem>();
    std::vector<HubItem> rows;
    for (HubItem& item : items)
        if (PassesFilter(item, filter)) rows.push_back(std::move(item));
    // Emptied before the rows change: while it refills, list row i is always
    // element i of the rows that the notifications read.
    m_list.Clear();
    m_rows = std::move(rows);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int at = m_list.InsertItem(static_cast<int>(i), m_rows[i].title);
        m_list.SetItemText(at, 1, KindDisplayName(m_rows[i].kind));
        m_list.SetItemText(at, 2, HubStatusText(m_rows[i]));
    }
    if (!m_rows.empty()) {
        const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const HubItem& r) { return r.id == keep; });
        // An area that was deleted or filtered out is not found, and the selection falls to the
        // first row.
        m_list.Select(found == m_rows.end() ? 0 : static_cast<int>(found - m_rows.begin()));
    }
    SizeColumns();
    UpdateButtons();
}

const HubItem* CHubDlg::SelectedRow() const {
    const int row = m_list.Selected();
    // The pointer is good until m_rows is next replaced, so callers that run a callback copy the
    // id first.
    return row >= 0 && static_cast<size_t>(row) < m_rows.size() ? &m_rows[static_cast<size_t>(row)] : nullptr;
}

void CHubDlg::UpdateButtons() const {
    const HubItem* row = SelectedRow();
    // A hidden area can be shown or deleted; hiding, fetching and repositioning need one that is
    // shown.
    const bool shown = row && !row->hidden;
    EnableWindow(Item(kHubShowId), row != nullptr);
    EnableWindow(Item(kHubDeleteId), row != nullptr);
    EnableWindow(Item(kHubHideId), shown);
    EnableWindow(Item(kHubBringToPointerId), shown);
    EnableWindow(Item(kHubResetPositionId), shown);
}

void CHubDlg::ActOnSelection(const AreaAction& action) {
    const HubItem* row = SelectedRow();
    if (!row || row->id.empty() || !action) return;
    const std::wstring id = row->id;  // the action may refill the rows
    action(id);
    // The action reports nothing back, so the list is read again in any case; OnDelete refreshes
    // just when its callback returns true.
    RefreshList();
}

void CHubDlg::OnDelete() {
    const HubItem* row = SelectedRow();
    if (!row || row->id.empty() || !m_deleteArea) return;
    const std::wstring id = row->id;
    if (m_deleteArea(id)) RefreshList();
}

void CHubDlg::OnMore() {
    if (!moreMenu) return;
    const UINT command = moreMenu(Hwnd());
    // Zero leaves the hub open. Any other command is stored before the dialog ends, with IDCANCEL
    // because IDOK stands for a chosen kind.
    if (command == 0) return;
    m_moreCommand = command;
    End(IDCANCEL);
}

bool CHubDlg::OnCommand(int id, int code, HWND control) {
    if (id == kHubFilterId && code == EN_CHANGE) {
        // Text changes that come before OnInitDialog has attached the list have nothing to refill.
        if (m_list) RefreshList();
        return true;
    }
    if (code != BN_CLICKED) return fw::Dialog::OnCommand(id, code, control);
    if (const std::wstring kind = KindOfButton(id); !kind.empty()) {
        m_kind = kind;
        End(IDOK);
        return true;
    }
    switch (id) {
        case kHubShowId:
            ActOnSelection(m_show);
            return true;
        case kHubBringToPointerId:
            ActOnSelection(bringToPointer);
            return true;
        case kHubResetPositionId:
            ActOnSelection(resetPosition);
            return true;
        case kHubHideId:
            ActOnSelection(hide);
            return true;
        case kHubDeleteId:
            OnDelete();
            return true;
        case kHubMoreId:
            OnMore();
            return true;
        case kHubSettingsId:
            m_settingsRequested = true;
            End(IDCANCEL);
            return true;
        default:
            return fw::Dialog::OnCommand(id, code, control);
    }
}

INT_PTR CHubDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && lp) {
        const auto& header = *reinterpret_cast<const NMHDR*>(lp);
        // Selection changes made by code arrive here as well as those made by the user.
        if (header.idFrom == kHubListId && header.code == LVN_ITEMCHANGED) {
            UpdateButtons();
            return TRUE;
        }
        if (header.idFrom == kHubListId && header.code == NM_DBLCLK) {
            // The index is -1 for a double click on empty space, which must not act on the row
            // that is still selected.
            if (reinterpret_cast<const NMITEMACTIVATE*>(lp)->iItem >= 0) ActOnSelection(m_show);
            return TRUE;
        }
    }
    return fw::Dialog::OnMessage(msg, wp, lp);
}

}  // namespace korv
