/*
 * Swaps a label between its saved caption and a warning and switches the OK button to match.
 */
#include "dialogs/area/InputHint.h"

#include "fw/WindowText.h"

namespace korv {

void InputHint::Init(HWND dialog, int labelId, bool embedded) {
    m_dialog = dialog;
    m_labelId = labelId;
    m_embedded = embedded;
    m_caption = fw::WindowText(GetDlgItem(dialog, labelId));
    m_initialised = true;
}

void InputHint::Show(const std::wstring& message) {
    if (!m_initialised) return;
    m_error = !message.empty();
    const std::wstring text = m_error ? L"\u26A0 " + message : m_caption;
    SetDlgItemTextW(m_dialog, m_labelId, text.c_str());
    // An embedded page's own OK button is hidden, so the one to switch is its parent's.
    HWND owner = m_embedded ? GetParent(m_dialog) : m_dialog;
    EnableWindow(GetDlgItem(owner, IDOK), m_error ? FALSE : TRUE);
}

}  // namespace korv
