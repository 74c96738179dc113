/*
 * Shows the pair text for editing and parses it on OK, closing with IDOK only when the parser
 * names no bad line.
 */
#include "mirror/ui/MirrorTextDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "fw/WindowText.h"
#include "mirror/engine/PairListText.h"

#include <utility>

namespace korv {

CMirrorTextDlg::CMirrorTextDlg(std::wstring pairsText, HWND parent)
    : fw::Dialog(fw::DialogTemplate::FromResource(kMirrorTextDialog)),
      m_pairsText(std::move(pairsText)),
      m_parent(parent) {}

bool CMirrorTextDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), Tr(773));
    SetDlgItemTextW(Hwnd(), kMirrorTextHintId, Tr(774));
    SetDlgItemTextW(Hwnd(), kMirrorTextEditId, m_pairsText.c_str());
    SetDlgItemTextW(Hwnd(), IDOK, Tr(11));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(12));
    DialogThemeOptions theme;
    theme.mutedIds = {kMirrorTextHintId};
    ApplyDialogTheme(this, theme);
    return true;
}

void CMirrorTextDlg::OnOK() {
    // A result below 1 means the text was accepted. Any other value is the line number for the
    // message, and the dialog stays open with the text untouched. m_parsedPairs is handed to the
    // parser at each attempt, so it counts only after IDOK.
    const int line = ParsePairsText(fw::WindowText(Item(kMirrorTextEditId)), m_parsedPairs);
    if (line < 1) {
        End(IDOK);
        return;
    }
    fw::ShowMessageBox(Hwnd(), fw::FormatText(Tr(158), {line}), Tr(773), MB_ICONWARNING | MB_OK);
    SetFocus(Item(kMirrorTextEditId));
}

}  // namespace korv
