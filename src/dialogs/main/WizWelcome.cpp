/*
 * Shows the stored language as two radio buttons and writes the choice back when the user goes on.
 */
#include "dialogs/main/WizWelcome.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "fw/Controls.h"

namespace korv {

namespace {

constexpr int kLanguageHeadingId = 1202;

}  // namespace

bool CWizWelcome::OnInitDialog() {
    SetDlgItemTextW(Hwnd(), 1201, Tr(37));
    SetDlgItemTextW(Hwnd(), kLanguageHeadingId, Tr(38));
    // Anything but "en" counts as German, so an empty or unknown language still checks one button,
    // and Apply then stores "de".
    const bool english = m_values->language == L"en";
    fw::RadioButton(Hwnd(), kWizGermanId).SetChecked(!english);
    fw::RadioButton(Hwnd(), kWizEnglishId).SetChecked(english);
    DialogThemeOptions theme;
    theme.headingIds = {kLanguageHeadingId};
    theme.footer = false;
    ApplyDialogTheme(this, theme);
    return false;
}

bool CWizWelcome::Apply() {
    m_values->language = fw::RadioButton(Hwnd(), kWizEnglishId).IsChecked() ? L"en" : L"de";
    return true;
}

}  // namespace korv
