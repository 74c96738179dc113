#include "dialogs/notes/SecretText.h"

namespace korv {

void WipeString(std::wstring& text) {
    if (text.capacity() > 0) SecureZeroMemory(text.data(), text.capacity() * sizeof(wchar_t));
    text.resize(0);
}

void SecretText::Wipe() { WipeString(m_text); }

void SecretText::ReadWindow(HWND window) {
    Wipe();
    const int length = window ? GetWindowTextLengthW(window) : 0;
    if (length <= 0) return;
    // Sized once: a buffer that grew would leave the old one unwiped.
    m_text.resize(static_cast<size_t>(length) + 1);
    const int got = GetWindowTextW(window, m_text.data(), length + 1);
    m_text.resize(static_cast<size_t>(got > 0 ? got : 0));
}

void ClearSecretEdit(HWND edit) {
    if (!edit) return;
    const int length = GetWindowTextLengthW(edit);
    // Text of the same length goes where the secret was.
    if (length > 0) SetWindowTextW(edit, std::wstring(static_cast<size_t>(length), L' ').c_str());
    SetWindowTextW(edit, L"");
    SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
}

}  // namespace korv
