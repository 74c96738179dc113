// A text that holds a secret (a password): its characters are overwritten
// with zeros when it is wiped or goes, and reading it from a window leaves no
// other copy behind.
#pragma once

#include "fw/Win32.h"

#include <string>

namespace korv {

class SecretText {
public:
    SecretText() = default;
    ~SecretText() { Wipe(); }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    // Wipes first, then takes the window's text.
    void ReadWindow(HWND window);
    // Every character of the buffer, the unused room included, becomes zero.
    void Wipe();

    const std::wstring& Text() const { return m_text; }
    size_t Size() const { return m_text.size(); }
    bool Empty() const { return m_text.empty(); }

private:
    std::wstring m_text;
};

// Every character of the text's buffer, the unused room included, becomes
// zero; the text is then empty.
void WipeString(std::wstring& text);

// Overwrites what an edit control holds, then empties it and its undo, so
// the text stays neither on screen nor in the control's memory.
void ClearSecretEdit(HWND edit);

}  // namespace korv
