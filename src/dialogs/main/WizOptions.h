// The wizard's second page: autostart, the peek shortcut and the Downloads
// folder view.
#pragma once

#include "dialogs/main/HotkeyEdit.h"
#include "dialogs/main/WizPage.h"
#include "res/Resource.h"

namespace korv {

constexpr int kWizAutostartId = 1205;
constexpr int kWizPeekId = 1207;
constexpr int kWizDownloadsId = 1209;
constexpr int kWizPeekDefaultId = 1561;

class CWizOptions : public CWizPage {
public:
    explicit CWizOptions(SetupWizardValues* values) : CWizPage(IDD_WIZ_OPTIONS, values) {}
    bool Apply() override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    CHotkeyEdit m_peek;
};

}  // namespace korv
