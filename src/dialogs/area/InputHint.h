// The hint line above a checked field: the label shows the problem behind a
// warning sign while the input is wrong, its own caption otherwise, and the
// OK button (of the dialog, or of the dialog a page sits in) is enabled only
// while there is no problem.
#pragma once

#include "fw/Win32.h"

#include <string>

namespace korv {

class InputHint {
public:
    // Remembers the label's caption as it is now.
    void Init(HWND dialog, int labelId, bool embedded);
    // Empty: the input is valid. Nothing happens before Init.
    void Show(const std::wstring& message);

    bool HasError() const { return m_error; }
    bool IsAttached() const { return m_initialised; }

private:
    HWND m_dialog = nullptr;
    int m_labelId = 0;
    bool m_embedded = false;
    std::wstring m_caption;
    bool m_initialised = false;
    bool m_error = false;
};

}  // namespace korv
