// Asks what a virtual desktop seen for the first time shows: a new
// configuration named after the desktop, or one of the existing ones. The
// desktop's name can be changed on the way.
#pragma once

#include "core/config/Config.h"
#include "fw/Dialog.h"
#include "res/Resource.h"

#include <string>
#include <vector>

namespace korv {

constexpr int kNewDesktopDialog = IDD_NEW_DESKTOP;
constexpr int kNewDesktopLabelId = 2190;
constexpr int kNewDesktopNameId = 2191;
constexpr int kNewDesktopCreateId = 2192;
constexpr int kNewDesktopExistingId = 2193;
constexpr int kNewDesktopListId = 2194;
constexpr int kNewDesktopNameMaxChars = 60;

class CNewDesktopDlg : public fw::Dialog {
public:
    // `profiles` must outlive the dialog.
    CNewDesktopDlg(HWND parent, std::wstring name, std::wstring chosenId, const std::vector<Profile>* profiles);

    // IDOK or IDCANCEL.
    INT_PTR Run() { return DoModal(m_parent); }
    const std::wstring& Name() const { return m_name; }
    const std::wstring& ChosenId() const { return m_chosenId; }
    bool CreateNew() const { return m_createNew; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    void EnableList() const;

    HWND m_parent;
    std::wstring m_name;
    std::wstring m_chosenId;
    bool m_createNew = true;
    const std::vector<Profile>* m_profiles;
};

}  // namespace korv
