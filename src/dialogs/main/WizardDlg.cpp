/*
 * Runs the pages inside one modal dialog over a shared values object. The constructor hands the
 * same pointer to the three pages, and Next lets the current page store its part through Apply
 * before the following page is shown or the dialog ends with IDOK. Page windows are hidden rather
 * than destroyed on a change, so going back finds the controls as they were left.
 */
#include "dialogs/main/WizardDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "dialogs/main/WizFinish.h"
#include "dialogs/main/WizOptions.h"
#include "dialogs/main/WizWelcome.h"

namespace korv {

namespace {

// The pages end this far above the buttons.
constexpr int kPageGapDialogUnits = 9;

// Looks at direct children only. A null page counts as having no stop, which sends the focus to
// the wizard's Next button.
bool HasTabStop(HWND page) {
    if (!page) return false;
    for (HWND w = GetWindow(page, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        const LONG style = GetWindowLongW(w, GWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return true;
    }
    return false;
}

}  // namespace

bool RunSetupWizard(SetupWizardValues& values, HWND parent) {
    SetupWizardValues copy = values;
    SetUiLanguage(copy.language);
    // The wizard and its pages keep this pointer, so the copy has to outlive them.
    CWizardDlg wizard(&copy, parent);
    if (wizard.Run() != IDOK) return false;
    values = copy;
    return true;
}

CWizardDlg::CWizardDlg(SetupWizardValues* values, HWND parent)
    : fw::Dialog(fw::DialogTemplate::FromResource(kWizardDialog)), m_parent(parent), m_values(values) {
    // The order here is the page order; ShowPage and Next work by index and take the last element
    // as the final page.
    m_pages.push_back(std::make_unique<CWizWelcome>(values));
    m_pages.push_back(std::make_unique<CWizOptions>(values));
    m_pages.push_back(std::make_unique<CWizFinish>(values));
}

bool CWizardDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), Tr(36));
    SetDlgItemTextW(Hwnd(), kWizardBackId, Tr(265));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(12));
    DialogThemeOptions theme;
    theme.accentButtonIds = {kWizardNextId};
    ApplyDialogTheme(this, theme);
    ShowPage(0);
    return false;
}

void CWizardDlg::ShowPage(int index) {
    if (index < 0 || index >= static_cast<int>(m_pages.size())) return;
    CWizPage& page = *m_pages[static_cast<size_t>(index)];
    if (!page.Hwnd() && page.Create(Hwnd())) {
        RECT client{};
        GetClientRect(Hwnd(), &client);
        RECT next{};
        GetWindowRect(Item(kWizardNextId), &next);
        // The button's rectangle comes in screen coordinates and must be in client ones to serve
        // as a height. With its top at 300 and a gap of 15 pixels, the page becomes 285 high.
        MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&next), 2);
        RECT gap{0, 0, 0, kPageGapDialogUnits};
        MapDialogRect(Hwnd(), &gap);
        SetWindowPos(page.Hwnd(), nullptr, 0, 0, client.right, next.top - gap.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Pages not shown yet have no window and are passed over.
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (HWND w = m_pages[i]->Hwnd()) ShowWindow(w, static_cast<int>(i) == index ? SW_SHOW : SW_HIDE);
    m_current = index;
    EnableWindow(Item(kWizardBackId), index > 0);
    const bool last = index + 1 == static_cast<int>(m_pages.size());
    SetDlgItemTextW(Hwnd(), kWizardNextId, Tr(last ? 267 : 266));

    // A radio group's stop is its checked button, which carries no tab-stop style.
    HWND focus = HasTabStop(page.Hwnd()) ? GetNextDlgTabItem(page.Hwnd(), nullptr, FALSE) : nullptr;
    if (!focus || !IsChild(page.Hwnd(), focus)) focus = Item(kWizardNextId);
    // Unlike SetFocus, this message also updates the default button. It takes the focus off Back
    // too, which has just been disabled when the first page is reached.
    SendMessageW(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
}

void CWizardDlg::Next() {
    if (!m_pages[static_cast<size_t>(m_current)]->Apply()) return;
    if (m_current + 1 < static_cast<int>(m_pages.size())) {
        ShowPage(m_current + 1);
    } else {
        End(IDOK);
    }
}

void CWizardDlg::Back() {
    if (m_current > 0) ShowPage(m_current - 1);
}

// Enter must not end the dialog directly, or the current page's Apply would be skipped.
void CWizardDlg::OnOK() { Next(); }

bool CWizardDlg::OnCommand(int id, int code, HWND control) {
    if (code == BN_CLICKED && id == kWizardNextId) {
        Next();
        return true;
    }
    if (code == BN_CLICKED && id == kWizardBackId) {
        Back();
        return true;
    }
    return fw::Dialog::OnCommand(id, code, control);
}

}  // namespace korv
