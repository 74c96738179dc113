/*
 * Turns OK and Cancel in a page into button clicks sent to the parent wizard, so Enter takes the
 * same path through Apply as the mouse.
 */
#include "dialogs/main/WizPage.h"

namespace korv {

CWizPage::CWizPage(int templateId, SetupWizardValues* values)
    : fw::Dialog(fw::DialogTemplate::FromResource(templateId)), m_values(values), m_templateId(templateId) {}

bool CWizPage::Apply() { return true; }

void CWizPage::OnOK() {
    if (HWND wizard = GetParent(Hwnd())) SendMessageW(wizard, WM_COMMAND, MAKEWPARAM(kWizardNextId, BN_CLICKED), 0);
}

void CWizPage::OnCancel() {
    if (HWND wizard = GetParent(Hwnd())) SendMessageW(wizard, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

}  // namespace korv
