// The wizard's last page: what comes next, and the privacy note.
#pragma once

#include "dialogs/main/WizPage.h"
#include "res/Resource.h"

namespace korv {

class CWizFinish : public CWizPage {
public:
    explicit CWizFinish(SetupWizardValues* values) : CWizPage(IDD_WIZ_FINISH, values) {}

protected:
    bool OnInitDialog() override;
};

}  // namespace korv
