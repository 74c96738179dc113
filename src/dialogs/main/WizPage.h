// One page of the setup wizard: a child dialog inside the wizard that checks
// and stores its part of the values when the user goes on. Enter and Esc in a
// page act on the wizard.
#pragma once

#include "dialogs/main/SetupWizardValues.h"
#include "fw/Dialog.h"

namespace korv {

constexpr int kWizardBackId = 1212;
constexpr int kWizardNextId = 1213;

class CWizPage : public fw::Dialog {
public:
    CWizPage(int templateId, SetupWizardValues* values);

    int TemplateId() const { return m_templateId; }
    // Checks the page's input and stores it into the values; false keeps the
    // wizard on this page. The base stores nothing.
    virtual bool Apply();

protected:
    void OnOK() override;
    void OnCancel() override;

    SetupWizardValues* m_values;

private:
    int m_templateId;
};

}  // namespace korv
