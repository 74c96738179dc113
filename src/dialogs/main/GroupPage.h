// The new-entry dialog's page that creates a group file from a name and the
// web addresses typed one per line.
#pragma once

#include "dialogs/main/NewEntryPage.h"

#include <string>
#include <vector>

namespace korv {

constexpr int kGroupNameLabelId = 1602;
constexpr int kGroupNameId = 1603;
constexpr int kGroupUrlsLabelId = 1617;
constexpr int kGroupUrlsId = 1618;

// The lines of the text, trimmed, that are web addresses, each exact text once.
std::vector<std::wstring> GroupUrlLines(const std::wstring& text);

class CGroupPage : public INewEntryPage {
public:
    CGroupPage();

    std::wstring Title() const override { return m_title; }
    std::vector<int> ControlIds() const override;
    void InitControls(CNewEntryDlg& dialog) override;
    void OnShow(CNewEntryDlg& dialog) override;
    bool OnCommand(CNewEntryDlg& dialog, int id, int code) override;
    bool CanCreate(CNewEntryDlg& dialog) override;
    bool Create(CNewEntryDlg& dialog, std::vector<std::wstring>& created) override;

private:
    std::wstring m_title;
};

}  // namespace korv
