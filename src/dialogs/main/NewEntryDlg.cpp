/*
 * Hosts pages in one dialog and shows one at a time beside a list of their titles. OnInitDialog
 * creates the pages, lets each set up its controls and selects the first. From then on m_current
 * decides which page gets commands and notifications, whether OK is enabled and who creates the
 * entry. A negative m_current means no page, and messages then go to the base class. In edit mode
 * the script page is the sole page and the dialog is narrowed to it.
 */
#include "dialogs/main/NewEntryDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "dialogs/main/FindEntryPage.h"
#include "dialogs/main/GroupPage.h"
#include "dialogs/main/ScriptPage.h"
#include "fw/Controls.h"

#include <algorithm>
#include <utility>

namespace korv {

CNewEntryDlg::CNewEntryDlg(std::wstring targetFolder, HWND parent, std::wstring scriptPath)
    : fw::Dialog(fw::DialogTemplate::FromResource(kNewEntryDialog)),
      m_targetFolder(std::move(targetFolder)),
      m_scriptPath(std::move(scriptPath)),
      m_parent(parent) {}

// The pages own fonts and subclasses of the dialog's controls: the window goes first.
CNewEntryDlg::~CNewEntryDlg() { Destroy(); }

bool CNewEntryDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), Tr(EditMode() ? 331 : 310));
    SetDlgItemTextW(Hwnd(), IDOK, Tr(EditMode() ? 11 : 315));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(12));

    if (!EditMode()) {
        m_pages.push_back(std::make_unique<CFindEntryPage>());
        m_pages.push_back(std::make_unique<CGroupPage>());
    }
    m_pages.push_back(std::make_unique<CScriptPage>());
    const fw::ListBox list(Hwnd(), kNewEntryPageListId);
    // The list is filled in the order of m_pages, so a list index is also a page index.
    for (const auto& page : m_pages) {
        page->InitControls(*this);
        list.Add(page->Title());
    }
    if (EditMode()) NarrowToPage(*m_pages.front());

    DialogThemeOptions theme;
    theme.mutedIds = {kFindCountId};
    ApplyDialogTheme(this, theme);

    SelectPage(0);
    list.Select(0);
    return false;
}

void CNewEntryDlg::NarrowToPage(const INewEntryPage& page) {
    const std::vector<int> ids = page.ControlIds();
    HWND list = Item(kNewEntryPageListId);
    ShowWindow(list, SW_HIDE);
    RECT column{0, 0, kNewEntryListColumnDlu, 0};
    // Dialog units depend on the dialog's font, so the column's width is turned into pixels before
    // anything is moved.
    MapDialogRect(Hwnd(), &column);
    const int width = column.right;
    for (HWND child = GetWindow(Hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if (id != IDOK && id != IDCANCEL && std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ShowWindow(child, SW_HIDE);
            // Hiding alone would leave a control's access key working.
            EnableWindow(child, FALSE);
        }
        if (child == list) continue;
        RECT r{};
        GetWindowRect(child, &r);
        // Child positions are relative to the dialog's client area, while GetWindowRect gives
        // screen coordinates. With a column of 120 pixels, a control at 200 moves to 80.
        MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(child, nullptr, r.left - width, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT frame{};
    GetWindowRect(Hwnd(), &frame);
    // The window loses the same width that the controls moved by, so the right margin stays as it
    // was.
    SetWindowPos(Hwnd(), nullptr, 0, 0, frame.right - frame.left - width, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CNewEntryDlg::SelectPage(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_pages.size()) return;
    m_current = index;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const int show = static_cast<int>(i) == index ? SW_SHOW : SW_HIDE;
        for (int id : m_pages[i]->ControlIds())
            ShowWindow(Item(id), show);
    }
    // Called after the loop, so what the page itself shows or hides is not undone by it.
    m_pages[static_cast<size_t>(index)]->OnShow(*this);
    UpdateAddButton();
}

void CNewEntryDlg::UpdateAddButton() {
    HWND add = Item(IDOK);
    if (m_current < 0 || !add) return;
    EnableWindow(add, m_pages[static_cast<size_t>(m_current)]->CanCreate(*this));
}

void CNewEntryDlg::OnOK() {
    if (m_current < 0) return;
    std::vector<std::wstring> created;
    // When the page returns false the dialog stays open and m_created keeps its old value.
    if (!m_pages[static_cast<size_t>(m_current)]->Create(*this, created)) return;
    m_created = std::move(created);
    End(IDOK);
}

bool CNewEntryDlg::OnCommand(int id, int code, HWND control) {
    if (id == kNewEntryPageListId && code == LBN_SELCHANGE) {
        // With no list selection the index is out of range, and SelectPage keeps the current page.
        SelectPage(fw::ListBox(Hwnd(), kNewEntryPageListId).Selected());
        return true;
    }
    if (m_current >= 0 && m_pages[static_cast<size_t>(m_current)]->OnCommand(*this, id, code)) return true;
    return fw::Dialog::OnCommand(id, code, control);
}

INT_PTR CNewEntryDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && lp && m_current >= 0) {
        LRESULT result = 0;
        if (m_pages[static_cast<size_t>(m_current)]->OnNotify(*this, *reinterpret_cast<const NMHDR*>(lp), result))
            return SetResult(result);
    }
    return fw::Dialog::OnMessage(msg, wp, lp);
}

}  // namespace korv
