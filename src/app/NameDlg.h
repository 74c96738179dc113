// Asks for a name: the configuration names of the main window. The caller's
// caption replaces the template's; the name goes in and comes out trimmed.
#pragma once

#include "fw/Dialog.h"
#include "res/Resource.h"

#include <string>

namespace korv {

constexpr int kNameDialog = IDD_NAME;
constexpr int kNameLabelId = 1580;
constexpr int kNameEditId = 1581;
constexpr int kNameMaxChars = 60;

class CNameDlg : public fw::Dialog {
public:
    CNameDlg(HWND parent, std::wstring caption, std::wstring name);

    // IDOK with a name that is not blank, or IDCANCEL.
    INT_PTR Run() { return DoModal(m_parent); }
    const std::wstring& Name() const { return m_name; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    HWND m_parent;
    std::wstring m_caption;
    std::wstring m_name;
};

}  // namespace korv
