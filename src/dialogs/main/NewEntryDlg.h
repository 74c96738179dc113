// The new-entry dialog: new items for an area tab (shortcuts to programs found
// on the computer, a group, a script) written into a target folder, or, with a
// script path, that script edited on its own page. The created paths are read
// by the caller after OK.
#pragma once

#include "dialogs/main/NewEntryPage.h"
#include "fw/Dialog.h"
#include "res/Resource.h"

#include <memory>
#include <string>
#include <vector>

namespace korv {

constexpr int kNewEntryDialog = IDD_NEW_ENTRY;
constexpr int kNewEntryPageListId = 1596;
// The width of the page list's column, taken away in edit mode.
constexpr int kNewEntryListColumnDlu = 120;

class CNewEntryDlg : public fw::Dialog {
public:
    // An empty script path: new-entry mode with all pages; otherwise edit
    // mode for that script file.
    CNewEntryDlg(std::wstring targetFolder, HWND parent, std::wstring scriptPath);
    ~CNewEntryDlg() override;

    // IDOK when a page created something.
    INT_PTR Run() { return DoModal(m_parent); }
    const std::vector<std::wstring>& CreatedPaths() const { return m_created; }

    const std::wstring& TargetFolder() const { return m_targetFolder; }
    const std::wstring& ScriptPath() const { return m_scriptPath; }
    bool EditMode() const { return !m_scriptPath.empty(); }

    size_t PageCount() const { return m_pages.size(); }
    INewEntryPage* Page(size_t index) const { return index < m_pages.size() ? m_pages[index].get() : nullptr; }
    int CurrentPage() const { return m_current; }

    // Called by the pages through the dialog they are given.
    void SelectPage(int index);
    void UpdateAddButton();
    // Add: the current page creates; the dialog ends with OK when it did.
    void OnOK() override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void NarrowToPage(const INewEntryPage& page);

    std::vector<std::wstring> m_created;
    std::wstring m_targetFolder;
    std::wstring m_scriptPath;
    std::vector<std::unique_ptr<INewEntryPage>> m_pages;
    int m_current = -1;
    HWND m_parent;
};

}  // namespace korv
