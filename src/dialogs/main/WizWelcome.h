// The wizard's first page: a welcome and the language.
#pragma once

#include "dialogs/main/WizPage.h"
#include "res/Resource.h"

namespace korv {

constexpr int kWizGermanId = 1203;
constexpr int kWizEnglishId = 1204;

class CWizWelcome : public CWizPage {
public:
    explicit CWizWelcome(SetupWizardValues* values) : CWizPage(IDD_WIZ_WELCOME, values) {}
    bool Apply() override;

protected:
    bool OnInitDialog() override;
};

}  // namespace korv
