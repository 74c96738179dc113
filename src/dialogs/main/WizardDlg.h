// The setup wizard: welcome and language, options, finish, one page at a
// time. It edits the values it is given; RunSetupWizard hands it a copy and
// takes the copy back only on Finish.
#pragma once

#include "dialogs/main/SetupWizardValues.h"
#include "dialogs/main/WizPage.h"
#include "fw/Dialog.h"
#include "res/Resource.h"

#include <memory>
#include <vector>

namespace korv {

constexpr int kWizardDialog = IDD_WIZARD;

// Switches the UI language to the values' language first, so that the wizard
// speaks it; a cancelled wizard leaves the values alone (but not the language).
bool RunSetupWizard(SetupWizardValues& values, HWND parent);

class CWizardDlg : public fw::Dialog {
public:
    // The pages are made here, their windows when they are first shown.
    CWizardDlg(SetupWizardValues* values, HWND parent);

    INT_PTR Run() { return DoModal(m_parent); }
    int CurrentPage() const { return m_current; }
    void ShowPage(int index);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    void Next();
    void Back();

    HWND m_parent;
    SetupWizardValues* m_values;
    std::vector<std::unique_ptr<CWizPage>> m_pages;
    int m_current = 0;
};

}  // namespace korv
