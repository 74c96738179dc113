/*
 * Fills in the page's two texts; it has no input to store, so the base Apply lets the wizard go
 * on.
 */
#include "dialogs/main/WizFinish.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"

namespace korv {

namespace {

constexpr int kPrivacyId = 1210;

}  // namespace

bool CWizFinish::OnInitDialog() {
    SetDlgItemTextW(Hwnd(), 1211, Tr(241));
    SetDlgItemTextW(Hwnd(), kPrivacyId, Tr(43));
    DialogThemeOptions theme;
    theme.mutedIds = {kPrivacyId};
    theme.footer = false;
    ApplyDialogTheme(this, theme);
    return false;
}

}  // namespace korv
